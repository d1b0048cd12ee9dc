// The wait pointer for the length of an operation, restored on every path out of it.
#pragma once

#include "vbrt/edge/App.h"

namespace qv {

struct WaitPointer {
  WaitPointer() { vb::Screen().MousePointer = vb::vbHourglass; }
  ~WaitPointer() { vb::Screen().MousePointer = vb::vbDefault; }
  WaitPointer(const WaitPointer&) = delete;
  WaitPointer& operator=(const WaitPointer&) = delete;
};

}  // namespace qv

// The smallest size a resizable tool window keeps, for its Resize handler.
#pragma once

#include "forms/Form.h"
#include "vbrt/runtime/ErrorConvention.h"

namespace qv {

// Grows the window back to the minimum where it is smaller, each side on its own. False while it
// is minimised: then there is nothing to lay out.
inline bool KeepMinimumSize(vb::Form& window, long minWidth, long minHeight) {
  if (window.WindowState() == vb::vbMinimized) return false;
  vb::Try([&] {
    if (window.Width() < minWidth) window.Width(minWidth);
  });
  vb::Try([&] {
    if (window.Height() < minHeight) window.Height(minHeight);
  });
  return true;
}

}  // namespace qv

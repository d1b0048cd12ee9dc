// The VB error number a statement raises, or 0 when it runs clean; with a description pointer,
// also the error's text.
#pragma once

#include <string>

#include "vbrt/errors/VbError.h"

namespace qvtest {

template <class Body>
long ErrorOf(Body&& body, std::string* description = nullptr) {
  try {
    body();
  } catch (const vb::VbError& e) {
    if (description) *description = e.Description;
    return e.Number;
  }
  return 0;
}

}  // namespace qvtest

// Using an object reference as VB does: one that names nothing raises error 91 (object variable
// not set), never a crash, so "On Error Resume Next" code skips the statement as VB would.
#pragma once

#include <memory>

#include "vbrt/errors/VbError.h"

namespace vb {

template <class T>
T& Obj(T* object) {
  if (!object) Raise(vbErrObjectNotSet);
  return *object;
}
template <class T>
T& Obj(const std::shared_ptr<T>& object) {
  if (!object) Raise(vbErrObjectNotSet);
  return *object;
}

}  // namespace vb

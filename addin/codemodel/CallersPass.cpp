#include "codemodel/CallersPass.h"

namespace qv {

namespace {
int gDepth = 0;
CallersPass::Ending gEnding = nullptr;
}  // namespace

CallersPass::CallersPass() { ++gDepth; }

CallersPass::~CallersPass() {
  if (--gDepth > 0 || !gEnding) return;
  // Closing a window asks nothing of the person; a pass left by an error still ends here, and
  // nothing may escape a destructor then.
  try {
    gEnding();
  } catch (...) {
  }
}

bool CallersPass::Open() { return gDepth > 0; }

void CallersPass::SetEnding(Ending ending) { gEnding = ending; }

}  // namespace qv

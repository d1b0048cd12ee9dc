// A code page set for one test's scope, put back to the environment's when it ends, passed or failed.
#pragma once

#include "vbrt/text/CodePage.h"

namespace qvtest {

struct CodePageInForce {
  explicit CodePageInForce(unsigned codePage) { vb::SetCodePage(codePage); }
  ~CodePageInForce() { vb::SetCodePage(0); }
  CodePageInForce(const CodePageInForce&) = delete;
  CodePageInForce& operator=(const CodePageInForce&) = delete;
};

}  // namespace qvtest

// The statements of a command-bar build, run one by one and numbered for the error report. An
// unspecified failure of the command bars (E_FAIL) is tried again after a pause, a few times per
// build; any other failure, or one too many, goes up to the builder's own error report.
#pragma once

#include "office/CommandBars.h"
#include "vbrt/clock/Clock.h"
#include "vbrt/errors/VbError.h"

namespace qv {

class CommandBarSteps {
 public:
  template <class Body>
  auto operator()(Body&& body) -> decltype(body()) {
    ++line_;
    for (;;) {
      try {
        return body();
      } catch (const vb::VbError& e) {
        if (e.Number != office::E_FAIL_NUMBER || retries_ >= kRetries) throw;
        ++retries_;
        vb::Sleep(kPauseMs);
      }
    }
  }
  // The number of the statement that ran last.
  int Line() const { return line_; }

 private:
  static constexpr int kRetries = 3;
  static constexpr long long kPauseMs = 500;
  int line_ = 0;
  int retries_ = 0;
};

}  // namespace qv

#include "vbrt/runtime/ErrorConvention.h"

#include <string>
#include <utility>

#include "vbrt/edge/UserDriver.h"

namespace vb {

namespace {

ErrorReporter& Reporter() {
  // Until the add-in installs its error window, a report is at least never silent.
  static ErrorReporter reporter = TranscriptError;
  return reporter;
}

}  // namespace

void TranscriptError(const VbError& e) {
  TranscriptLine("error " + std::to_string(e.Number) + " " + e.Source + ": " + e.Description);
}

ErrorReporter SetErrorReporter(ErrorReporter reporter) {
  if (!reporter) reporter = TranscriptError;
  return std::exchange(Reporter(), std::move(reporter));
}

void ReportError(VbError error, std::string_view module, std::string_view procedure) {
  error.Source.append(".").append(module).append(".").append(procedure);
  Reporter()(error);
}

}  // namespace vb

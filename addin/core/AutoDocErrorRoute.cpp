/*
 * Sends a documentor error to the installed window, or to the common error window while none is
 * installed. The reporter and the count are shared state, and reports on both ways are counted.
 */
#include "core/AutoDocErrorRoute.h"

namespace qv {

namespace {

// A static inside the function is built on first use, so a reporter can be installed even while
// other files' globals are still being set up.
AutoDocErrorReporter& Installed() {
  static AutoDocErrorReporter reporter;
  return reporter;
}

long reportCount = 0;

}  // namespace

long AutoDocReportCount() { return reportCount; }

AutoDocErrorReporter SetAutoDocErrorReporter(AutoDocErrorReporter reporter) {
  return std::exchange(Installed(), std::move(reporter));
}

void ReportToAutoDoc(vb::VbError error, std::string_view module, std::string_view procedure,
                     const AutoDocErrorData& data) {
  // Counted before the route is chosen, so an AutoDocReportWatch notices a report that fell back
  // to the common window too.
  ++reportCount;
  if (!Installed()) {
    vb::ReportError(std::move(error), module, procedure);
    return;
  }
  // Only this branch extends the source, for example "A" with module "B" and procedure "C" becomes
  // "A.B.C"; the fallback hands the two names to vb::ReportError instead.
  error.Source.append(".").append(module).append(".").append(procedure);
  const AutoDocErrorReporter reporter = Installed();  // the window may reinstall itself while shown
  reporter(error, data);
}

}  // namespace qv

// The second way a procedure reports an error: to the Auto Documentor's own error window, which
// shows, besides the error, the code and the parameters the documentor was working on. The
// procedures the documentor calls take a last Boolean that picks this route; the module parser
// takes it always. The window belongs to the Auto Documentor, which installs it here; until then
// a report on this route goes to the common error window, so it is never lost.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "vbrt/runtime/ErrorConvention.h"

namespace qv {

// The four texts of frmAutoDocError.ErrorData, in its order.
struct AutoDocErrorData {
  std::string ProcCode;
  std::string ModCode;
  std::string LineNumber;
  std::string Parameters;
};

// Shows the window modally with the error and the data, and returns when it is closed.
using AutoDocErrorReporter = std::function<void(const vb::VbError&, const AutoDocErrorData&)>;

// Installs the documentor's window; an empty reporter puts the fallback back. Returns the previous one.
AutoDocErrorReporter SetAutoDocErrorReporter(AutoDocErrorReporter reporter);

// The route itself: the source grows exactly as on the common route, then the window is shown.
void ReportToAutoDoc(vb::VbError error, std::string_view module, std::string_view procedure,
                     const AutoDocErrorData& data);

// How many errors this route has reported since the add-in was loaded.
long AutoDocReportCount();

// Tells whether the route has reported an error since it was made: a documentation step that
// reported one is a failure, whatever it returned.
class AutoDocReportWatch {
 public:
  bool Reported() const { return AutoDocReportCount() != mark_; }

 private:
  long mark_ = AutoDocReportCount();
};

// vb::Guard with the route chosen by the caller's documentor flag. makeData builds the window's
// four texts only when an error is reported.
template <class T, class MakeData, class Body>
T GuardRouted(std::string_view module, std::string_view procedure, bool autoDocumentor, T fallback,
              MakeData&& makeData, Body&& body) {
  try {
    return body();
  } catch (const vb::DriverStop&) {
    throw;
  } catch (...) {
    vb::VbError error = vb::CurrentError(std::current_exception());
    if (autoDocumentor) ReportToAutoDoc(std::move(error), module, procedure, makeData());
    else vb::ReportError(std::move(error), module, procedure);
    return fallback;
  }
}

}  // namespace qv

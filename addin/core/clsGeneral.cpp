#include "core/clsGeneral.h"

#include <algorithm>

#include "core/InetControl.h"
#include "core/Mailto.h"
#include "core/MakerAddresses.h"
#include "core/frmAbout.h"
#include "vbrt/edge/App.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/Shell.h"

namespace qv {

namespace {

constexpr std::string_view kClass = "clsGeneral";
constexpr std::string_view kVersionTag = "<META NAME=\"Version\" CONTENT=\"";
constexpr size_t kMaxVersionLength = 32;

}  // namespace

std::string VersionFromPage(std::string_view page) {
  const size_t open = page.find(kVersionTag);
  if (open == std::string_view::npos) return {};
  const size_t close = page.find("\">", open + 1);
  if (close == std::string_view::npos) return {};
  const size_t from = open + kVersionTag.size();
  if (close < from) return {};
  // Only a version number's characters, and no more than a version number holds: whatever else
  // the page carries there must not reach a message box or the settings store.
  std::string_view text = page.substr(from, std::min(close - from, kMaxVersionLength));
  text = text.substr(0, text.find_first_not_of("0123456789."));
  while (!text.empty() && text.back() == '.') text.remove_suffix(1);
  return std::string(text);
}

std::string clsGeneral::GetLatestVersionDesc(std::string_view strURL, bool& blnOK, std::string_view strFileName) {
  blnOK = false;
  if (strURL != VersionCallerKey) return {};
  std::string version;
  try {
    // The About box's transfer control, loading the box (hidden) when it is not loaded. It reads
    // no more than the page's first megabyte: the tag is looked for there, and a page whose
    // beginning holds none is a page without it.
    InetControl& inet = vb::FormInstance<frmAbout>().Inet1;
    version = VersionFromPage(inet.OpenURL(ReadAddress(MakerWebSite) + std::string(strFileName)));
    blnOK = true;
  } catch (const vb::VbError& e) {
    if (e.Number == icTimeout)
      vb::MsgBox("Can't connect to the internet at the present time!", vb::vbExclamation);
    else if (e.Number != icExecuting)
      vb::ReportError(e, kClass, "GetLatestVersionDesc");
  } catch (const vb::DriverStop&) {
    throw;
  } catch (...) {
    vb::ReportError(vb::CurrentError(std::current_exception()), kClass, "GetLatestVersionDesc");
  }
  return version;
}

void clsGeneral::SendEmail(std::string_view callerKey, long, std::string_view strTo, std::string_view strSubject,
                           std::string_view strBody) {
  if (callerKey != EmailCallerKey) return;
  long result = 0;
  vb::Try([&] {
    result = OpenWebAddress(MailtoAddress(strTo, "subject", strSubject, strBody));
  });
  if (result <= 32)
    vb::MsgBox("Error occurred, can't send email!", vb::vbExclamation, "EMail disabled or not installed");
}

}  // namespace qv

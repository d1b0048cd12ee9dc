// clsGeneral: the two operations of the About box that reach outside the add-in, reading the
// published version from the maker's web site and starting an e-mail. Each method runs only for
// the caller that passes its key.
#pragma once

#include <string>
#include <string_view>

namespace qv {

class clsGeneral {
 public:
  static constexpr std::string_view VersionCallerKey = "frmAbout.Version";
  static constexpr std::string_view EmailCallerKey = "frmAbout.Email";

  // The version text of the page strFileName on the maker's web site ("" when the page has no
  // version tag); blnOK false when the key does not match or the page could not be read.
  std::string GetLatestVersionDesc(std::string_view strURL, bool& blnOK, std::string_view strFileName);
  // Opens a new mail to strTo in the user's mail program.
  void SendEmail(std::string_view callerKey, long lngHWnd, std::string_view strTo, std::string_view strSubject,
                 std::string_view strBody);
};

// The version text of a page: the version number (digits and dots, at most 32 characters, no
// trailing dot) at the start of what stands between <META NAME="Version" CONTENT=" and the next
// double quote directly followed by ">"; "" when either is missing.
std::string VersionFromPage(std::string_view page);

}  // namespace qv

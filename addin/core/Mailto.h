// Addresses the add-in hands to the desktop: the maker's web pages and mailto: addresses for
// e-mail. Every part of a mailto: address is percent-encoded (RFC 6068: UTF-8, then every byte
// outside the unreserved set as %XX), so that an "&", "?", "#" or line break in a stored address,
// an error text or the user's words stays text and cannot add fields or recipients.
#pragma once

#include <string>
#include <string_view>

namespace qv {

// Windows-1252 text as percent-encoded UTF-8.
std::string PercentEncode(std::string_view text);

// "mailto:" + the address + "?" + subjectField + "=" + subject + "&body=" + body, each part
// encoded; the address keeps its "@".
std::string MailtoAddress(std::string_view to, std::string_view subjectField, std::string_view subject,
                          std::string_view body);

// True for the addresses the add-in opens: http, https and mailto (the scheme in any case).
bool IsWebAddress(std::string_view address);

// Opens a web or mailto: address in the desktop's browser or mail client, as one argument (never
// through a shell). Addresses come from the settings, so anything that is not a web or mailto:
// address (a local program or file) is not opened: the user is told and nothing starts. Returns
// ShellExecute's code, above 32 on success, 0 when the address was refused.
long OpenWebAddress(std::string_view address);

}  // namespace qv

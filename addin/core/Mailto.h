// Text put into a mailto: address. Subject and body are percent-encoded (RFC 6068: UTF-8, then
// every byte outside the unreserved set as %XX), so that an "&", "?", "#" or line break in an
// error text or the user's words stays text and cannot change the address.
#pragma once

#include <string>
#include <string_view>

namespace qv {

// Windows-1252 text as percent-encoded UTF-8.
std::string PercentEncode(std::string_view text);

// Hands the address to the desktop's opener as one argument (never through a shell); returns
// ShellExecute's code, above 32 on success.
long OpenMailto(const std::string& address);

}  // namespace qv

// Passwords of the database tools in the settings store (section "Options"): enciphered with the
// settings cipher and marked, so that a password an older version stored as typed still reads.
#pragma once

#include <string>
#include <string_view>

namespace qv {

std::string ReadStoredPassword(std::string_view key);
void WriteStoredPassword(std::string_view key, std::string_view password);

}  // namespace qv

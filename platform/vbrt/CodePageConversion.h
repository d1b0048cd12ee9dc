// Text of one code page in another: for what was written under a code page other than the one in
// force (a setting a session of another language stored). Its code is CodePage.cpp's, beside the
// tables it reads.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vb {

// Text written in code page `from`, in the code page in force, character by character; none when
// a character has no spelling there (`missing` then names it). Text of the page in force, of a
// page this machine has no converter for, or of ASCII alone is returned as it is.
std::optional<std::string> FromCodePage(std::string_view text, unsigned from, char32_t* missing = nullptr);

}  // namespace vb

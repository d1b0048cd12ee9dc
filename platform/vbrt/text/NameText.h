// The tools' reading of a VB name's parts and of a path's last step: the prefix before its first capital, its words between
// "_", and the capital after each "_". A second byte of a double-byte character can be "A" to "Z",
// "_" or "\" (カ is 83 4A, ダ 83 5F, 表 95 5C in 932), so every step here is a character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vb {

// Where the name's first capital A to Z stands (a byte offset); npos when it holds none.
std::size_t FirstCapital(std::string_view name);
// Where the first "_" at or after `from` stands that is a character of its own; npos when none.
std::size_t FindUnderscore(std::string_view name, std::size_t from = 0);
// The name with the character after each "_" in upper case (the code page's letters, by character).
std::string CapitalAfterUnderscores(std::string_view name);
// The name with its first character in upper case.
std::string CapitalFirst(std::string_view name);
// The last "\" or "/" of a Windows path in the code page that separates its steps; npos when none.
std::size_t LastPathSeparator(std::string_view path);
// Whether the path ends in a "\\" or "/" that separates (a folder "abc\表" ends in the second byte
// of 表, 95 5C in 932, and no separator).
bool EndsInPathSeparator(std::string_view path);

}  // namespace vb

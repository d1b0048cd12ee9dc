// Where SQL text is quoted: '...' literals, "..." and [...] names. The SQL Formatter recases and
// colours only what stands outside them, so a pasted query keeps comparing the same values and
// naming the same tables.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// For each character of the SQL, whether it is quoted text, its marks included. A mark doubled
// inside ('', "" or ]]) stays inside; a quote left open runs to the end of the text.
std::vector<bool> SqlQuotedChars(std::string_view sql);
// The same for VB code that builds SQL in string literals, as the SQL Formatter writes it: the SQL
// is read across the literals (a quote opened in one piece goes on in the next), "" inside a
// literal standing for one double quote; the code between the literals is never quoted.
std::vector<bool> SqlQuotedCharsInCode(std::string_view code);
// The text with `edit` applied to each stretch of characters that are not quoted; quoted ones
// stay as they are.
std::string EditUnquoted(std::string_view text, const std::vector<bool>& quoted,
                         const std::function<std::string(std::string)>& edit);

}  // namespace qv

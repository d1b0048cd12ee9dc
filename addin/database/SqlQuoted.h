// Where SQL text is quoted or commented: '...' literals, "..." and [...] names, PostgreSQL's
// $$...$$ / $tag$...$tag$ and E'...' text (a backslash escaping the character after it), -- and
// /* */ comments. The SQL Formatter recases and colours only what stands outside them, so a pasted
// query keeps comparing the same values, naming the same tables and saying the same remarks.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// For each character of the SQL, whether it is quoted text or a comment, its marks included. A
// mark doubled inside ('', "" or ]]) stays inside; a quote or comment left open runs to the end of
// the text. A -- comment ends before the CR or LF that ends its line.
std::vector<bool> SqlQuotedChars(std::string_view sql);
// The same for VB code that builds SQL in string literals, as the SQL Formatter writes it: the SQL
// is read across the literals (a quote opened in one piece goes on in the next), "" inside a
// literal standing for one double quote and vbCrLf, vbTab ... between them for their characters;
// the code between the literals is never quoted.
std::vector<bool> SqlQuotedCharsInCode(std::string_view code);
// The text with `edit` applied to each stretch of characters that are not quoted; quoted ones
// stay as they are.
std::string EditUnquoted(std::string_view text, const std::vector<bool>& quoted,
                         const std::function<std::string(std::string)>& edit);

// SQL typed over several lines as one statement on one line: a tab or line break becomes a blank,
// except inside quoted text, which keeps its characters, and at the end of a -- comment, whose line
// break stays so that the comment does not take in the lines below it. With `doubleToSingle` the
// double quotes that delimit text become single quotes, the text inside read again as such ("" is
// one ", a ' is doubled); a " inside '...', [...] or a comment is left alone.
std::string SqlOnOneLine(std::string_view text, bool doubleToSingle);

}  // namespace qv

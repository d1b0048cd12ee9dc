// Keywords in SQL text as the SQL Formatter recases and colours them: whole words only, never the
// letters of a longer name ("IN " of "login ", "NOT " of "cannot ").
#pragma once

#include <string>
#include <string_view>

namespace qv {

// The text with every occurrence of `find` (compared without regard to case) that stands as whole
// words replaced: where `find` begins or ends with a name's character, the text must have none
// right before or after it.
std::string ReplaceSqlWords(std::string_view text, std::string_view find, std::string_view replacement);

}  // namespace qv

// qvide scripts: one action a line; "#" starts a comment; words separated by blanks; a quoted
// argument uses double quotes, with "" for a quote inside.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qvide {

struct ScriptLine {
  int Number = 0;                   // 1-based line in the script
  std::vector<std::string> Words;   // the action first
  std::string Text;                 // the line as written, for messages
};

// Splits the script into its action lines (blank and comment lines dropped). A script that starts
// with a UTF-8 byte-order mark is read as UTF-8 (the mark dropped), any script as the terminal's
// text when `fromTerminal` says it is converted (vbrt/edge/HostEdge.h), each word into the code page;
// any other is taken byte for byte. A line with an unterminated quote, bytes that are no whole
// character or a character the code page lacks throw std::runtime_error naming the line.
std::vector<ScriptLine> ParseScript(std::string_view text, bool fromTerminal = false);

// One line's words; throws std::runtime_error on an unterminated quote.
std::vector<std::string> SplitWords(std::string_view line);

}  // namespace qvide

// The statements of a data script as a client reads them: one a line, where the line ends outside
// quotes, so a text or a name holding a line break keeps it; empty lines hold none, and a line that
// starts with "--" is a comment (a quote in it opens nothing).
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace qvtest {

inline std::vector<std::string> ScriptStatements(std::string_view script) {
  std::vector<std::string> statements;
  std::string statement;
  char quote = 0;  // the quote a text (') or a name (") is open in; a doubled one closes and opens
  for (size_t i = 0; i < script.size(); ++i) {
    const char c = script[i];
    if (quote == 0 && statement.empty() && script.compare(i, 2, "--") == 0) {
      i = std::min(script.find('\n', i), script.size());
      continue;
    }
    if (quote == 0 && (c == '\'' || c == '"')) {
      quote = c;
    } else if (c == quote) {
      quote = 0;
    }
    const bool lineEnd = c == '\n' || (c == '\r' && i + 1 < script.size() && script[i + 1] == '\n');
    if (quote != 0 || !lineEnd) {
      statement += c;
      continue;
    }
    if (c == '\r') ++i;
    if (!statement.empty()) statements.push_back(statement);
    statement.clear();
  }
  if (!statement.empty()) statements.push_back(statement);
  return statements;
}

}  // namespace qvtest

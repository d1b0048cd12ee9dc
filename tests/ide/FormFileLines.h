// Reading a saved form file in an end-to-end test: its lines, and the file without the lines of
// some properties, to show that a tool changed nothing else.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "support/CrLfLines.h"

namespace qvide::testing {

// The text without every line that sets one of the properties (name, then blanks, then "=").
inline std::string WithoutProperties(const std::string& text, std::initializer_list<const char*> properties) {
  std::string out;
  for (const std::string& line : CrLfLines(text)) {
    const std::string trimmed = line.substr(std::min(line.find_first_not_of(' '), line.size()));
    bool drop = false;
    for (const char* property : properties) {
      const std::string name(property);
      if (trimmed.rfind(name, 0) == 0 && trimmed.size() > name.size() &&
          trimmed.find_first_not_of(' ', name.size()) == trimmed.find('='))
        drop = true;
    }
    if (!drop) out += line + "\n";
  }
  return out;
}

// The value a control's own lines give a property: searched from the first line holding `begin`
// (its Begin line) to the first End; "<none>" when it has no such line.
inline std::string PropertyOf(const std::string& text, const std::string& begin, const std::string& property) {
  const std::size_t at = text.find(begin);
  if (at == std::string::npos) return "<no " + begin + ">";
  for (const std::string& line : CrLfLines(text.substr(at))) {
    const std::string trimmed = line.substr(std::min(line.find_first_not_of(' '), line.size()));
    if (trimmed == "End") break;
    if (trimmed.rfind(property + " ", 0) == 0) return trimmed.substr(trimmed.find('=') + 4);
  }
  return "<none>";
}

}  // namespace qvide::testing

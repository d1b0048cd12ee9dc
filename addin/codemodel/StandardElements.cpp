#include "codemodel/StandardElements.h"

#include <vector>

#include "vbide/Statements.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/StringLiteral.h"

namespace qv {

namespace {

std::vector<std::string_view> LinesOfValue(std::string_view value) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = value.find_first_of("\r\n", start);
    lines.push_back(value.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return lines;
    start = end + (value.substr(end, 2) == "\r\n" ? 2 : 1);
  }
}

// How the value goes in where the element stands in `line`, `at` bytes in: the text its lines are
// joined with, and whether it stands in a string literal (where its quotes are doubled).
struct Place {
  std::string joiner;
  bool literal = false;
};

Place PlaceAt(std::string_view line, std::size_t at) {
  const vbide::code::CodeLine read = vbide::code::ReadCodeLine(line);
  if (at >= read.comment) {
    const std::size_t text = line.find_first_not_of(" \t");
    return {"\r\n" + std::string(line.substr(0, text == std::string_view::npos ? line.size() : text)) + "' "};
  }
  for (const auto& [begin, end] : read.literals)
    if (at > begin && at < end && line[begin] == '"') return {"\" & vbCrLf & \"", true};
  return {" "};
}

}  // namespace

std::string FillElement(std::string_view code, std::string_view element, std::string_view value) {
  if (value.find_first_of("\r\n\"") == std::string_view::npos) return vb::Replace(code, element, value);
  const std::vector<std::string_view> lines = LinesOfValue(value);
  std::string out;
  std::size_t from = 0;
  // The code's lines as the module parts them when they are inserted (a CR inside a literal ends
  // none), each a view into the code; `line` is the one holding the element found.
  const std::vector<std::string_view> codeLines = vbide::code::InsertedLines(code);
  std::size_t line = 0;
  const auto startOf = [&](std::size_t i) { return static_cast<std::size_t>(codeLines[i].data() - code.data()); };
  // An element begins with "<", which is never the second byte of a double-byte character: a
  // byte search finds only whole ones.
  for (std::size_t at; (at = code.find(element, from)) != std::string_view::npos; from = at + element.size()) {
    out.append(code.substr(from, at - from));
    while (line + 1 < codeLines.size() && startOf(line + 1) <= at) ++line;
    const Place place = PlaceAt(codeLines[line], at - startOf(line));
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i) out += place.joiner;
      // A quote of the value in a literal would end it and write the rest as code; doubled, VB
      // reads it as one quote of the text.
      out += place.literal ? vb::DoubledQuotes(lines[i]) : std::string(lines[i]);
    }
  }
  out.append(code.substr(from));
  return out;
}

}  // namespace qv

#include "codemodel/LineKind.h"

#include "codemodel/modVBIDEFunctionsLineKinds.h"
#include "vbide/Statements.h"
#include "vbrt/Strings.h"
#include "vbrt/Text.h"

namespace qv {

LineKind LineKindOf(std::string_view line) {
  const std::string_view trimmed = vb::TrimView(line);
  if (trimmed.empty()) return LineKind::Blank;
  if (trimmed.front() == '\'') return LineKind::Comment;
  if (trimmed.front() == '#') return LineKind::Directive;
  if (vb::IStartsWith(trimmed, "CASE ")) return LineKind::Case;
  // A title is read from its first words, before the label, which needs the whole line read.
  vbide::code::Title title;
  if (vbide::code::ReadTitle(trimmed, title)) return LineKind::Title;
  if (Starts_With_Label(line)) return LineKind::Label;
  // A line number alone on its line ("8", a GoTo target) is a label as "8:" is: it carries its
  // number already, and a number written in front of it would make VB read 8 as a statement.
  if (const vbide::code::CodeLine read = vbide::code::ReadCodeLine(line); read.lineNumber && read.statements.empty())
    return LineKind::Label;
  return LineKind::Code;
}

bool NumberPlaces::Takes(std::string_view line, LineKind kind) {
  const bool betweenSelectAndCase = awaitingCase_;
  if (kind == LineKind::Title) awaitingCase_ = false;
  if (kind == LineKind::Code || kind == LineKind::Label || kind == LineKind::Case) {
    // Each statement of the line, as "Select Case x: Case 1" opens and meets its Case at once.
    const vbide::code::CodeLine read = vbide::code::ReadCodeLine(line);
    for (const vbide::code::Span& span : read.statements) {
      const std::string_view statement = line.substr(span.first, span.second - span.first);
      std::size_t after = 0;
      const std::string word = vb::FirstWordUpper(statement, &after);
      const std::string next = vb::FirstWordUpper(statement.substr(after));
      if (word == "SELECT" && next == "CASE") awaitingCase_ = true;
      else if (word == "CASE" || (word == "END" && next == "SELECT")) awaitingCase_ = false;
    }
  }
  return kind == LineKind::Code && !betweenSelectAndCase;
}

}  // namespace qv

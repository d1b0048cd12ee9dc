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
  // A line that starts with a line number carries its number already, however it is written ("8"
  // alone, a GoTo target; "  10 x = 1"; a tab after it): a number written in front of it would make
  // VB read the first as the line's number and the second as a statement.
  if (vbide::code::ReadCodeLine(line).lineNumber) return LineKind::Label;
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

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
  return LineKind::Code;
}

}  // namespace qv

// The selection-case commands of the code window: upper, lower and proper case of the selected
// text, over several lines too.
#include <algorithm>
#include <vector>

#include "codemodel/modVBIDEFunctions.h"
#include "commands/modVBIDEFunctionsRecoder.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/ObjectRef.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/Column.h"
#include "vbrt/text/Text.h"

namespace qv {

namespace {

constexpr std::string_view kModule = "modVBIDEFunctions";

}  // namespace

void MakeSelectionCase(vbide::CodePane& pane, std::string_view caseType) {
  vbide::CodeModule& cm = vb::Obj(pane.CodeModule());
  GuardWrite(kModule, &cm, "MakeSelectionCase", [&] {
    long startLine = 0, endLine = 0;
    vb::Column startColumn, endColumn;
    pane.GetSelection(startLine, startColumn, endLine, endColumn);
    if (startLine == endLine && startColumn == endColumn) return;
    const long count = endLine - startLine + 1;
    std::string text = cm.Lines(startLine, count);
    // Where a column of one of the lines stands in their text: a column counts the characters of
    // its line, so a cut there never splits one.
    auto offset = [&](long line, vb::Column column) {
      std::size_t start = 0;
      for (long i = startLine; i < line && start != std::string::npos; ++i) {
        start = text.find("\r\n", start);
        if (start != std::string::npos) start += 2;
      }
      if (start == std::string::npos) return text.size();
      const std::string_view rest = std::string_view(text).substr(start, text.find("\r\n", start) - start);
      return start + vb::ByteOfColumn(rest, column);
    };
    const std::size_t from = offset(startLine, startColumn), to = std::max(from, offset(endLine, endColumn));
    const std::string before = text.substr(0, from), after = text.substr(to);
    std::string selected = text.substr(from, to - from);
    const std::string kind = vb::UCase(caseType);
    if (kind == "UCASE") selected = vb::UCase(selected);
    else if (kind == "LCASE") selected = vb::LCase(selected);
    else if (kind == "PROPER") selected = vb::ProperCase(selected);
    // Line by line in place: a procedure title among them keeps its attribute lines.
    const std::vector<std::string> lines = vb::Split(before + selected + after, "\r\n");
    if (static_cast<long>(lines.size()) == count) {
      for (long i = 0; i < count; ++i)
        if (cm.Line(startLine + i) != lines[static_cast<std::size_t>(i)])
          cm.ReplaceLine(startLine + i, lines[static_cast<std::size_t>(i)]);
    } else {
      cm.DeleteLines(startLine, count);
      cm.InsertLines(startLine, before + selected + after);
    }
    pane.SetSelection(startLine, startColumn, endLine, endColumn);
  });
}

std::string ExtractStringFromMultiLineString(std::string_view text, long lineIndex, long column, bool toEnd,
                                             long start) {
  return vb::Guard(kModule, "ExtractStringFromMultiLineString", std::string(), [&]() -> std::string {
    std::vector<std::string> lines = vb::Split(text, "\r\n");
    long position = 0;
    if (lineIndex >= 2) {
      if (lineIndex > static_cast<long>(lines.size())) vb::Raise(vb::vbErrSubscriptOutOfRange);
      for (long i = 0; i < lineIndex; ++i) position += vb::Len(lines[static_cast<std::size_t>(i)]) + 2;
    } else {
      position = vb::Len(lines[0]) + 2;
    }
    position += column;
    if (toEnd) return vb::Mid(text, position);
    if (position > 1) return vb::Mid(text, start, position - start);
    return "";
  });
}

}  // namespace qv

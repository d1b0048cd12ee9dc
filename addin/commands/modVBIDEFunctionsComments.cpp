// The comment-block commands of the code window.
#include <vector>

#include "codemodel/ProcedureHeader.h"
#include "codemodel/VbLimits.h"
#include "vbrt/text/CodePage.h"
#include "codemodel/modVBIDEFunctions.h"
#include "codemodel/modVBIDEFunctionsLineKinds.h"
#include "commands/modVBIDEFunctionsRecoder.h"
#include "core/modSettings.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/Text.h"

namespace qv {

namespace {

constexpr std::string_view kModule = "modVBIDEFunctions";
// The rule of a block: an apostrophe and 67 comment characters, whatever the header rule length.
constexpr long kRuleLength = 67;
// The passes the indentation search may take below the cursor line before giving up.
constexpr int kIndentPasses = 21;

vbide::CodeModule& ModuleOf(vbide::CodePane& pane) {
  auto cm = pane.CodeModule();
  if (!cm) vb::Raise(vb::vbErrObjectNotSet);
  return *cm;
}

// The indentation a block at the line takes: that of the line itself, or of the first non-empty
// line below it; 0 when a procedure's end (or the module's end) comes first; that of the nearest
// non-empty line above when an Exit statement comes first. False when nothing settles it.
bool BlockIndentation(vbide::CodeModule& cm, long line, long& indentation) {
  long r = line;
  for (int pass = 1; pass <= kIndentPasses; ++pass) {
    if (r <= cm.CountOfLines() && !vb::IsBlankText(cm.Line(r))) {
      indentation = White_Space(cm.Line(r));
      return true;
    }
    ++r;
    if (r > cm.CountOfLines() || At_Procedure_End(cm, r)) {
      indentation = 0;
      return true;
    }
    if (vb::Left(vb::UCase(vb::Trim(cm.Line(r))), 4) == "EXIT") {
      indentation = 0;
      for (long above = std::min(line, cm.CountOfLines() + 1) - 1; above >= 1; --above)
        if (!vb::IsBlankText(cm.Line(above))) {
          indentation = White_Space(cm.Line(above));
          break;
        }
      return true;
    }
  }
  return false;
}

// Writes a framed block of middleLines at the line, set off by one-blank lines from code above
// and below, and puts the cursor after the comment character of its second line.
void WriteBlock(vbide::CodeModule& cm, long line, int middleLines, std::string_view middleGap,
                std::string_view procedure) {
  GuardWrite(kModule, &cm, procedure, [&] {
    // A block at a line that continues a statement goes above the statement: a comment line
    // inside it would end it there.
    while (line > 1 && line <= cm.CountOfLines() + 1 && Is_Continued_Line(cm.Line(line - 1))) --line;
    long indentation = 0;
    if (!BlockIndentation(cm, line, indentation)) return;
    std::string comment = HeaderCommentCharacter();
    if (comment.empty()) vb::Raise(vb::vbErrInvalidProcedureCall);
    const std::string indent(static_cast<std::size_t>(indentation), ' ');
    const std::string rule = indent + "'" + std::string(kRuleLength, comment[0]);
    std::vector<std::string> block{rule};
    for (int i = 0; i < middleLines; ++i) block.push_back(indent + "'" + comment + std::string(middleGap));
    block.push_back(rule);
    // The comment blocks hand the IDE lines separated by a carriage return alone.
    cm.InsertLines(line, vb::Join(block, "\r"));
    // Line 1 has nothing above it: no separator there.
    long offset = 0;
    if (line > 1 && !vb::IsBlankText(cm.Line(line - 1))) {
      cm.InsertLines(line, " ");
      offset = 1;
    }
    long below = line + static_cast<long>(block.size()) + offset;
    if (below <= cm.CountOfLines() && !vb::IsBlankText(cm.Line(below))) cm.InsertLines(below, " ");
    long cursor = line + 1 + offset;
    // Behind the apostrophe and the comment character, past the indentation's blanks.
    const vb::Column column(indentation + 3);
    cm.CodePane()->SetSelection(cursor, column, cursor, column);
  });
}

// The selection's whole lines, clipped to the module.
bool SelectedLines(vbide::CodePane& pane, long& first, long& last) {
  vb::Column startColumn, endColumn;
  pane.GetSelection(first, startColumn, last, endColumn);
  last = std::min(last, ModuleOf(pane).CountOfLines());
  return first <= last;
}

// Puts the lines in place of lines first to first + size - 1 and the cursor at the first. Line by
// line in place: the attribute lines hidden under a procedure's title stay where they are while
// the title is commented out, so uncommenting it gives the procedure back whole.
void RewriteLines(vbide::CodePane& pane, long first, const std::vector<std::string>& lines, std::string_view command) {
  vbide::CodeModule& cm = ModuleOf(pane);
  // An apostrophe more can take a line past what VB loads: then no line is changed.
  if (const std::string breach = VbLimitBreach(lines); !breach.empty()) return ShowVbLimitRefusal(command, breach);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const long line = first + static_cast<long>(i);
    if (cm.Line(line) != lines[i]) cm.ReplaceLine(line, lines[i]);
  }
  pane.SetSelection(first, 1, first, 1);
}

}  // namespace

long White_Space(std::string_view text) {
  return vb::Guard(kModule, "White_Space", 0L, [&] {
    long count = 0;
    while (count < static_cast<long>(text.size()) && text[static_cast<std::size_t>(count)] == ' ') ++count;
    return count;
  });
}

void Write_3Line_Comment_Block(vbide::CodeModule& cm, long line) {
  WriteBlock(cm, line, 1, "       ", "Write_3Line_Comment_Block");
}

void Write_5Line_Comment_Block(vbide::CodeModule& cm, long line) {
  WriteBlock(cm, line, 3, "   ", "Write_5Line_Comment_Block");
}

void Write_Comment_Block(vbide::CodePane& pane) {
  vbide::CodeModule& cm = ModuleOf(pane);
  GuardWrite(kModule, &cm, "Write_Comment_Block", [&] {
    long first = 0, last = 0;
    if (!SelectedLines(pane, first, last)) return;
    std::vector<std::string> lines;
    for (long i = first; i <= last; ++i) lines.push_back("'" + std::string(cm.Line(i)));
    RewriteLines(pane, first, lines, "Comment Block");
  });
}

void Write_Uncomment_Block(vbide::CodePane& pane) {
  vbide::CodeModule& cm = ModuleOf(pane);
  GuardWrite(kModule, &cm, "Write_Uncomment_Block", [&] {
    long first = 0, last = 0;
    if (!SelectedLines(pane, first, last)) return;
    std::vector<std::string> lines;
    if (first == last) {
      // One line may carry its apostrophe behind blanks: that apostrophe goes, the blanks stay.
      const std::string_view text = cm.Line(first);
      if (vb::IsBlankText(text)) return;
      std::size_t at = text.find_first_not_of(' ');
      if (text[at] != '\'') return;
      lines.push_back(std::string(text.substr(0, at)).append(text.substr(at + 1)));
    } else {
      for (long i = first; i <= last; ++i) {
        const std::string_view text = cm.Line(i);
        if (vb::Left(text, 1) == "'") lines.emplace_back(text.substr(1));
        else if (i == last && vb::IsBlankText(text)) lines.emplace_back(text);
        else return;
      }
    }
    RewriteLines(pane, first, lines, "Uncomment Block");
  });
}

}  // namespace qv

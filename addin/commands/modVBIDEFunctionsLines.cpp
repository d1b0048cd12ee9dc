// The recoder commands that rewrite selected lines: Auto With, Sort Lines, Add and Remove Line
// Numbers, Reverse String.
#include <vector>

#include "codemodel/KeptAttributes.h"
#include "codemodel/modCodeMaintainance.h"
#include "codemodel/modGeneral.h"
#include "codemodel/modVBIDEFunctions.h"
#include "commands/modVBIDEFunctionsRecoder.h"
#include "core/modGeneral.h"
#include "vbrt/Conversions.h"
#include "vbrt/ErrorConvention.h"
#include "vbrt/Strings.h"
#include "vbrt/Text.h"

namespace qv {

namespace {

constexpr std::string_view kModule = "modVBIDEFunctions";
// The field a line number stands in, left-aligned: numbers up to 9999 fit.
constexpr long kNumberField = 4;

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }
bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

long ComponentType(const vbide::CodeModule& cm) {
  if (!cm.Parent()) vb::Raise(vb::vbErrObjectNotSet);
  return cm.Parent()->Type();
}

// Removes up to count blanks from the start of the text.
std::string DropBlanks(std::string_view text, long count) {
  std::size_t n = 0;
  while (n < text.size() && static_cast<long>(n) < count && text[n] == ' ') ++n;
  return std::string(text.substr(n));
}

}  // namespace

void Auto_With(vbide::CodeModule& cm, long firstLine, long lastLine) {
  GuardWrite(kModule, cm.Name(), "Auto_With", [&] {
    const long count = lastLine - firstLine + 1;
    std::vector<std::string> lines = vb::Split(cm.Lines(firstLine, count), "\r\n");
    const std::string indent(static_cast<std::size_t>(White_Space(lines[0])), ' ');
    long p = GetDistinctDottedPrefix(lines);
    if (p == -1) return;
    std::vector<std::string> block{indent + "With " + vb::LTrim(vb::Left(lines[0], p - 1)), ""};
    for (const std::string& line : lines) block.push_back(indent + "\t" + vb::Mid(line, p));
    block.push_back(indent + "End With");
    cm.DeleteLines(firstLine, count);
    cm.InsertLines(firstLine, vb::Join(block, "\r\n"));
    long after = firstLine + count + 3;
    vb::Try([&] { cm.CodePane()->SetSelection(after, vb::Len(indent) + 1, after, vb::Len(indent) + 1); });
  });
}

void SortCodeModLines(vbide::CodeModule& cm, long startLine, long endLine) {
  GuardWrite(kModule, cm.Name(), "SortCodeModLines", [&] {
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(endLine - startLine + 1));
    for (long i = startLine; i <= endLine; ++i) lines.push_back(cm.Line(i));
    QuickTrimmedSort(lines, 0, static_cast<long>(lines.size()) - 1);
    // A title among the lines comes back under its name: its attribute lines with it.
    const KeptAttributes attributes(cm, startLine, endLine);
    cm.DeleteLines(startLine, endLine - startLine + 1);
    cm.InsertLines(startLine, vb::Join(lines, "\r\n"));
    attributes.Restore();
    cm.CodePane()->SetSelection(endLine, 1, endLine, 1);
  });
}

void AddLineNumbersToSelectedCode(vbide::CodeModule& cm, long startLine, long endLine) {
  GuardWrite(kModule, cm.Name(), "AddLineNumbersToSelectedCode", [&] {
    switch (ComponentType(cm)) {
      case 1: case 2: case 5: case 6: case 7: case 11: break;
      default: return;
    }
    const long tabWidth = GetVBTabWidth();
    long number = 1;
    std::string first = vb::Trim(Remove_Comments(cm.Line(startLine), false));
    if (!first.empty()) {
      std::string leading = GetNumberedCodeLineNumber(first);
      if (leading != "-999") number = vb::CLng(leading) + 1;
    }
    // The whole range is worked out before anything changes, so that a number too wide for its
    // field leaves the code as it was instead of half numbered.
    bool continued = false, numbered = false, isCase = false, comment = false;
    std::vector<std::pair<long, std::string>> changes;
    for (long i = startLine; i <= endLine; ++i) {
      const std::string& t = cm.Line(i);
      const std::string u = vb::UCase(t);
      // A Dim or On Error statement in the first column keeps the decisions of the line before.
      if (!StartsWith(u, "DIM ") && !StartsWith(u, "ON ERROR ")) {
        numbered = true;
        isCase = comment = false;
        const std::string trimmed = vb::Trim(u);
        if (StartsWith(vb::LTrim(u), "'")) {
          comment = true;
          numbered = false;
        }
        if (EndsWith(u, ":")) numbered = false;
        if (trimmed.empty()) numbered = false;
        if (StartsWith(trimmed, "CASE ")) {
          numbered = false;
          isCase = true;
        }
        if (Are_We_On_Procedure_Header(trimmed, false)) numbered = false;
        // A conditional compilation line (#If, #Else, #End If, #Const) takes no number: the
        // directive must begin its line.
        if (StartsWith(trimmed, "#")) numbered = false;
      }
      const bool hasNumber = GetNumberedCodeLineNumber(vb::LTrim(u)) != "-999";
      if (!hasNumber && !continued && numbered) {
        std::string text = std::to_string(number);
        if (vb::Len(text) > kNumberField) vb::Raise(vb::vbErrInvalidProcedureCall);
        changes.emplace_back(i, text + std::string(static_cast<std::size_t>(kNumberField - vb::Len(text)), ' ') + t);
        ++number;
      } else if (!hasNumber && !continued && (isCase || comment)) {
        changes.emplace_back(i, std::string(static_cast<std::size_t>(tabWidth), ' ') + t);
      }
      continued = EndsWith(u, "_");
    }
    for (const auto& [line, text] : changes) cm.ReplaceLine(line, text);
    vb::Try([&] { cm.CodePane()->SetSelection(endLine + 1, 4, endLine + 1, 4); });
  });
}

void RemoveLineNumbersFromSelectedCode(vbide::CodeModule& cm, long startLine, long endLine) {
  GuardWrite(kModule, cm.Name(), "RemoveLineNumbersFromSelectedCode", [&] {
    switch (ComponentType(cm)) {
      case 1: case 2: case 5: case 6: case 7: break;
      default: return;
    }
    bool numbersSeen = false;
    for (long i = startLine; i <= endLine; ++i) {
      const std::string& original = cm.Line(i);
      std::string s = original;
      // Only what a number field can hold goes: the digits, then blanks up to the field's width.
      if (!s.empty() && IsDigit(s[0])) {
        std::size_t digits = 0;
        while (digits < s.size() && IsDigit(s[digits])) ++digits;
        s = DropBlanks(std::string_view(s).substr(digits), kNumberField - static_cast<long>(digits));
        numbersSeen = true;
      }
      if (numbersSeen && StartsWith(vb::LTrim(s), "Case ")) s = DropBlanks(s, kNumberField);
      if (numbersSeen && StartsWith(vb::LTrim(s), "'")) s = DropBlanks(s, kNumberField);
      if (s != original) cm.ReplaceLine(i, s);
    }
    cm.CodePane()->SetSelection(endLine, 1, endLine, 1);
  });
}

void ReverseString(vbide::CodePane& pane) {
  auto cm = pane.CodeModule();
  if (!cm) return;
  GuardWrite(kModule, cm->Name(), "ReverseString", [&] {
    long startLine = 0, startColumn = 0, endLine = 0, endColumn = 0;
    pane.GetSelection(startLine, startColumn, endLine, endColumn);
    if (startLine == endLine && startColumn == endColumn) return;
    if (startLine != endLine) return;
    const std::string line = cm->Lines(startLine, 1);
    const std::string prefix = vb::Left(line, startColumn - 1);
    const std::string suffix = vb::Mid(line, endColumn);
    const std::string middle = ReverseStringByChar(vb::Mid(line, startColumn, endColumn - startColumn), ",");
    cm->ReplaceLine(startLine, prefix + middle + suffix);
    pane.SetSelection(startLine, startColumn, endLine, endColumn);
  });
}

}  // namespace qv

// A line's text without its comment or line number, a statement read over its continuation
// lines, and counts of a text's parts.
#include "codemodel/modVBIDEFunctionsLineText.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "codemodel/CodeReader.h"
#include "codemodel/Declarations.h"
#include "codemodel/EditKeepingText.h"
#include "codemodel/ProcedureHeader.h"
#include "codemodel/VbLimits.h"
#include "codemodel/modCodeMaintainanceSplitting.h"
#include "codemodel/modGeneralCode.h"
#include "codemodel/modVBIDEFunctions.h"
#include "codemodel/modVBIDEFunctionsLineKinds.h"
#include "core/AutoDocErrorRoute.h"
#include "core/NumberOptions.h"
#include "core/modGeneralEnvironment.h"
#include "core/modSettings.h"
#include "registry/Settings.h"
#include "vbide/Statements.h"
#include "vbide/designer/VBForm.h"
#include "vbrt/clock/Clock.h"
#include "vbrt/edge/App.h"
#include "vbrt/edge/Environment.h"
#include "vbrt/files/Paths.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/Dates.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/CodePage.h"
#include "vbrt/text/Text.h"
#include "codemodel/modVBIDEFunctionsShared.h"

namespace qv {

using namespace vbidefunctions;

// ---- comment and line-text helpers -----------------------------------------------------------

std::string RemoveAnyCommentsAfterCode(std::string_view line) {
  // The search runs on the text without its indent, so the apostrophe's position is counted from
  // the first non-blank character. A line that loses a comment also loses its indent, while the
  // early returns give the line back as it came.
  std::string text = vb::LTrim(line);
  if (vb::Trim(text).empty()) return std::string(line);
  long p = vb::InStr(text, "'");
  // 0 means there is no apostrophe and 1 means the whole line is a comment; both come back
  // unchanged. For x = 1 ' n the position is 7, so the six characters before it stay, the trailing
  // blank included.
  if (p <= 1) return std::string(line);
  return vb::Left(text, p - 1);
}

std::string RemoveComments(std::string_view line, bool documentor) {
  auto data = [&] { return AutoDocErrorData{std::string(line), std::string(line), "0", ""}; };
  return Report(documentor, "RemoveComments", std::string(), data, [&]() -> std::string {
    if (vb::Trim(line).empty()) return "";
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
      // A doubled quote inside a literal flips the flag twice and leaves it as it was, so the
      // apostrophe in "a""'b" still counts as quoted and does not end the line.
      if (line[i] == '"') quoted = !quoted;
      else if (!quoted && line[i] == '\'') return std::string(line.substr(0, i));
    }
    return std::string(line);
  });
}

// Works in one of two ways: a nonzero lineIndex picks a line of block and joins its whole
// statement, while zero ignores block and looks for name in the module. lineIndex is taken by
// reference but is not changed here.
std::string GetLineAccountingForContinuations(vbide::CodeModule& cm, std::string_view block, long& lineIndex,
                                              std::string_view name, bool documentor) {
  auto data = [&] {
    return AutoDocErrorData{std::string(block), ModuleText(cm), "0",
                            "strName - " + std::string(name) + "lngLine - " + std::to_string(lineIndex)};
  };
  return Report(documentor, "GetLineAccountingForContinuations", std::string(), data, [&]() -> std::string {
    if (lineIndex != 0) {
      // lineIndex is a physical line; the statement it belongs to may have begun lines earlier.
      std::vector<std::string> lines = vb::Split(block, kCrLf);
      // lineIndex counts from 1 and the vector from 0. An index outside the block raises an error
      // here, before the vector is read.
      long at = lineIndex - 1;
      if (at < 0 || at >= static_cast<long>(lines.size())) vb::Raise(vb::vbErrSubscriptOutOfRange);
      auto continued = [&](long i) { return IsContinued(lines[static_cast<std::size_t>(i)]); };
      // Steps back as long as the line before continues into this one. With the lines "a = b + _",
      // "c + _" and "d", index 2 starts at position 1, goes back to 0 and gives "a = b + c + d".
      long first = at;
      while (first > 0 && continued(first - 1)) --first;
      std::string text = lines[static_cast<std::size_t>(first)];
      // Whether to go on is asked of the original line i, not of the joined text. A block that
      // ends on a continued line stops there and keeps its last underscore.
      for (long i = first; i + 1 < static_cast<long>(lines.size()) && continued(i); ++i) {
        // Blanks after the underscore must go first, or the next step would drop a blank instead
        // of the underscore. The blank before the underscore stays and separates the joined parts.
        text = vb::RTrim(text);
        text.pop_back();
        text += lines[static_cast<std::size_t>(i + 1)];
      }
      return text;
    }
    long startLine = 0, startColumn = 0, endLine = 0, endColumn = 0;
    // The flags ask for a whole word in matching case, not a pattern. This way returns the one
    // physical line found, without joining continuations.
    if (!cm.Find(name, startLine, startColumn, endLine, endColumn, true, true, false)) startLine = 0;
    return LineOf(cm, startLine);
  });
}

std::string GetNumberedCodeLineNumber(std::string_view line) {
  return vb::Guard(kModule, "GetNumberedCodeLineNumber", std::string(), [&]() -> std::string {
    // The text "-999" marks a line without a number, so callers must compare with it before they
    // use the result as a number.
    if (!Starts_With_LineNumber(line)) return "-999";
    std::size_t end = 0;
    while (end < line.size() && vb::IsDigit(line[end])) ++end;
    std::string digits(line.substr(0, end));
    std::size_t nonZero = digits.find_first_not_of('0');
    // Leading zeros are dropped, so "0010" gives "10", but a number made of zeros alone keeps one
    // and gives "0".
    return nonZero == std::string::npos ? "0" : digits.substr(nonZero);
  });
}

std::string Remove_LineNumber_From_Line(std::string_view line) {
  if (!Starts_With_LineNumber(line)) return std::string(line);
  // Mid counts from 1, so a number of width 3 leaves the text from character 4 on.
  return vb::Mid(line, Find_Width_Of_LineNumber(line) + 1);
}

bool CheckForTypeDeclarationChars(std::string_view character) {
  return character == "%" || character == "@" || character == "#" || character == "!" || character == "$" ||
         character == "&";
}

long Count_Occurrences(std::string_view text, std::string_view separator) {
  // A text with n separators splits into n + 1 pieces: "a,b,c" gives three pieces and so 2.
  return static_cast<long>(vb::Split(text, separator).size()) - 1;
}

long CountCodeLines(std::string_view text) {
  return vb::Guard(kModule, "CountCodeLines", 0L, [&] {
    long count = 0;
    // Counts physical lines that still hold text once their comment is cut, so a statement spread
    // over three continued lines counts as three.
    for (const std::string& line : vb::Split(text, kCrLf))
      if (!vb::Trim(RemoveComments(line, false)).empty()) ++count;
    return count;
  });
}

}  // namespace qv

// The line recognisers (titles, ends, comments, line numbers) and a procedure's extent.
#include "codemodel/modVBIDEFunctionsLineKinds.h"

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
#include "codemodel/modVBIDEFunctionsLineText.h"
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

// ---- line recognisers ------------------------------------------------------------------------

bool Is_Procedure_Title(std::string_view line) {
  // Friend procedures are titles too: they have bodies, headers and ends like the others.
  static constexpr std::array<std::string_view, 16> kForms = {
      "Sub",          "Function",          "Static Function",         "Static Sub",
      "Public Static Function", "Public Static Sub", "Private Static Function", "Private Static Sub",
      "Private Function", "Private Sub",   "Public Function",         "Public Sub",
      "Friend Function", "Friend Sub",     "Friend Static Function",  "Friend Static Sub"};
  return Rethrow("Is_Procedure_Title", [&] {
    std::string text = vb::Trim(line);
    return std::any_of(kForms.begin(), kForms.end(), [&](std::string_view form) { return StartsWithForm(text, form); });
  });
}

bool Is_Property_Title(std::string_view line) {
  std::string text = vb::Trim(line);
  for (std::string_view form : {"Property ", "Private Property ", "Public Property ", "Friend Property "})
    if (text.starts_with(form)) return true;
  return false;
}

bool Are_We_On_Procedure_Header(std::string_view line, bool documentor) {
  // Friend forms as the Public ones: every recogniser takes a Friend procedure for a procedure.
  static constexpr std::array<std::string_view, 13> kForms = {
      "SUB",        "FUNCTION",        "PUBLIC SUB",       "PRIVATE SUB",     "PUBLIC FUNCTION",
      "STATIC SUB", "STATIC FUNCTION", "PRIVATE FUNCTION", "PUBLIC PROPERTY", "PRIVATE PROPERTY",
      "FRIEND SUB", "FRIEND FUNCTION", "FRIEND PROPERTY"};
  std::string upper = vb::UCase(line);
  auto data = [&] { return AutoDocErrorData{upper, upper, "0", ""}; };
  return Report(documentor, "Are_We_On_Procedure_Header", false, data, [&] {
    return std::any_of(kForms.begin(), kForms.end(),
                       [&](std::string_view form) { return StartsWithForm(upper, form); });
  });
}

bool Are_We_At_End_Of_Procedure(std::string_view line) {
  std::string upper = vb::UCase(line);
  for (std::string_view form : {"EXIT SUB", "END SUB", "EXIT FUNCTION", "END FUNCTION"})
    // The word ends where no name character follows; a double-byte character there goes on with it.
    if (upper.starts_with(form) && vb::NameEnd(upper, form.size()) == form.size()) return true;
  return false;
}

// Trimmed of blanks only, as VB's Trim does: a line that starts with a tab is neither blank nor a
// comment here, so the header writer never takes a tab-indented note of the user's for its own.
bool Is_Blank_Line(std::string_view line) { return vb::IsBlankText(line); }

bool Is_Comment_Line(std::string_view line) { return vb::Left(vb::Trim(line), 1) == "'"; }

bool Starts_With_LineNumber(std::string_view line) { return !line.empty() && vb::IsDigit(line[0]); }

bool Starts_With_Label(std::string_view line) {
  // The shared reader knows labels as the compiler does ("Else:" is none); a line number is a
  // label here only with its ":" ("10: x", not "10 x").
  const vbide::code::CodeLine read = vbide::code::ReadCodeLine(line);
  if (read.label.empty()) return false;
  const std::size_t after = static_cast<std::size_t>(read.label.data() - line.data()) + read.label.size();
  return !read.lineNumber || (after < line.size() && line[after] == ':');
}

bool Is_Continued_Line(std::string_view line) { return IsContinued(line); }

bool Is_One_Line_Procedure(const vbide::CodeModule& cm, long titleLine) {
  if (titleLine < 1 || titleLine > cm.CountOfLines()) return false;
  long last = titleLine;
  while (last < cm.CountOfLines() && Is_Continued_Line(cm.Line(last))) ++last;
  return vbide::code::EndsProcedure(cm.Line(last));
}

bool Procedure_Extent(const vbide::CodeModule& cm, long line, long& title, long& end) {
  return Procedure_Extent(CodeReading(cm), cm, line, title, end);
}

bool Procedure_Extent(const CodeReading& read, const vbide::CodeModule& cm, long line, long& title, long& end) {
  // By lines, not by name: the copy of a procedure defined twice under #If that holds the line.
  const ProcedureLines* p = read.ProcedureAt(line);
  if (!p) return false;
  title = p->title;
  end = p->end;
  if (end == 0) {
    // No End: the range runs on over the blank and comment lines up to the next procedure.
    end = p->last;
    while (end > title && (Is_Blank_Line(cm.Line(end)) || Is_Comment_Line(cm.Line(end)))) --end;
  }
  return true;
}

long Find_Width_Of_LineNumber(std::string_view line) {
  return vb::Guard(kModule, "Find_Width_Of_LineNumber", 0L, [&] {
    long p = vb::InStr(line, " ");
    if (p == 0) return 0L;
    return vb::Len(vb::Trim(vb::Left(line, p)));
  });
}

bool At_Procedure_End(vbide::CodeModule& cm, long line) {
  return vb::Guard(kModule, "At_Procedure_End", false, [&] {
    std::string text = vb::LTrim(Remove_LineNumber_From_Line(LineOf(cm, line)));
    return text == "End Function" || text == "End Sub" || text == "End Property";
  });
}

long Find_Last_LineNumber(vbide::CodeModule& cm, long startLine) {
  return Rethrow("Find_Last_LineNumber", [&] {
    long last = std::min(startLine + 1000, cm.CountOfLines());
    for (long i = startLine + 1; i <= last; ++i) {
      // The whole statement counts, behind any line number or indentation and before a comment.
      std::string text = vb::Trim(Remove_Comments(Remove_LineNumber_From_Line(LineOf(cm, i)), false));
      if (text == "End Sub" || text == "End Property" || text == "End Function") return i;
    }
    return 0L;
  });
}

long Procedure_Definition_End_Line(vbide::CodeModule& cm, long startLine) {
  return Rethrow("Procedure_Definition_End_Line", [&] {
    // The title statement ends on the first line that does not go on with " _": a comment behind
    // the title that is continued goes on with it.
    long current = startLine;
    while (IsContinued(LineOf(cm, current)))
      if (++current > cm.CountOfLines()) vb::Raise(vb::vbObjectError + 5, "", "Line is beyond count of lines");
    return current;
  });
}

void Get_Procedure_Start_End_Lines(vbide::CodeModule& cm, long& startLine, long& endLine) {
  vb::Guard(kModule, "Get_Procedure_Start_End_Lines", [&] {
    vb::Column startColumn, endColumn;
    cm.CodePane()->GetSelection(startLine, startColumn, endLine, endColumn);
    // The range that holds the line, by lines: in the second copy of a procedure defined twice
    // under #If its name would lead to the first.
    const CodeReading read(cm);
    const ProcedureLines* p = read.ProcedureAt(startLine);
    if (!p) return;
    startLine = p->start;
    endLine = p->last + 1;
  });
}

std::string DetectLineType(std::string_view line) {
  return vb::Guard(kModule, "DetectLineType", std::string(), [&]() -> std::string {
    std::string text = vb::Trim(line);
    if (Are_We_On_Procedure_Header(text, false)) return "Procedure Line";
    if (vb::Left(text, 3) == "If ") {
      bool logical = (vb::InStr(text, " Or ") > 0 || vb::InStr(text, " And ") > 0) && vb::InStr(text, " (") > 0;
      return logical ? "If Logical Line" : "If Function Line";
    }
    if (vb::InStr(text, ".Add(") > 0 || vb::InStr(text, ".Add ") > 0) return "Collection Add Line";
    // An assignment that builds a string (its value holds a quote or joins with " & ") takes a
    // quote-count kind; one whose value is a call (lngTotal = CalculateTotal(a, b, c)) is split
    // at the call's commas; any other goes on as a statement.
    if (long equals = vb::InStr(text, " = "); equals > 0) {
      std::string value = vb::Mid(text, equals + 3);
      if (vb::InStr(value, "\"") > 0 || vb::InStr(value, " & ") > 0)
        return Count_Occurrences(text, "\"") <= 2 ? "Variable Assignment Line No Breaks"
                                                   : "Variable Assignment Line With Breaks";
      if (vb::InStr(text, "(") > 0) return "Returning Function Call Line";
    }
    if (vb::InStr(text, " ") > 0) return "Sub Call Line";
    return "";
  });
}

}  // namespace qv

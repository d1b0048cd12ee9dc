#include "codemodel/modVBIDEFunctions.h"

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
#include "core/AutoDocErrorRoute.h"
#include "core/NumberOptions.h"
#include "core/modGeneralEnvironment.h"
#include "core/modSettings.h"
#include "registry/Settings.h"
#include "vbide/Statements.h"
#include "vbide/designer/VBForm.h"
#include "vbrt/App.h"
#include "vbrt/Clock.h"
#include "vbrt/Conversions.h"
#include "vbrt/Dates.h"
#include "vbrt/Environment.h"
#include "vbrt/ErrorConvention.h"
#include "vbrt/MsgBox.h"
#include "vbrt/Paths.h"
#include "vbrt/Strings.h"
#include "vbrt/CodePage.h"
#include "vbrt/Text.h"

namespace qv {

vbide::VBE* VBE_Instance = nullptr;
vbide::VBE* gobjVBInstance = nullptr;
std::string gstrTabs;

namespace {

constexpr std::string_view kModule = "modVBIDEFunctions";
constexpr std::string_view kCrLf = "\r\n";
// What every continuation line of a header field holds and no label line does.
constexpr std::string_view kContinuationMarker = "           : ";

CallersLookup gCallersLookup = nullptr;

// Re-raises to the caller with the procedure appended to the source (the caller reports).
template <class Body>
auto Rethrow(std::string_view procedure, Body&& body) -> decltype(body()) {
  return vb::Rethrow(kModule, procedure, std::forward<Body>(body));
}

// The error route of the procedures the Auto Documentor calls: its window also shows the texts
// makeData builds.
template <class T, class MakeData, class Body>
T Report(bool documentor, std::string_view procedure, T fallback, MakeData&& makeData, Body&& body) {
  return GuardRouted(kModule, procedure, documentor, std::move(fallback), std::forward<MakeData>(makeData),
                     std::forward<Body>(body));
}

// What the Auto Documentor's window shows for an operation on a module: the module's code and the
// operation's argument.
auto ModuleData(const vbide::CodeModule& cm, std::string parameters) {
  return [&cm, parameters = std::move(parameters)] {
    return AutoDocErrorData{"", ModuleText(cm), "0", parameters};
  };
}

// A leading keyword form followed by a blank: "Sub" opens "Sub Main" but not "SubTotal = 5".
bool StartsWithForm(std::string_view text, std::string_view form) {
  return text.starts_with(form) && text.size() > form.size() && vb::IsBlankOrTab(text[form.size()]);
}
// Every occurrence of the word standing as a whole word, case-sensitive.
std::string RemoveWholeWord(std::string_view text, std::string_view word) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.substr(i, word.size()) == word && (i == 0 || !vb::IsNameChar(text[i - 1])) &&
        (i + word.size() == text.size() || !vb::IsNameChar(text[i + word.size()]))) {
      i += word.size();
      continue;
    }
    out += text[i++];
  }
  return out;
}
// Leading spaces and tabs: a header written with the indent option starts with tabs.
std::string_view StripIndent(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && vb::IsBlankOrTab(text[i])) ++i;
  return text.substr(i);
}

std::string LineOf(const vbide::CodeModule& cm, long line) { return cm.Lines(line, 1); }

// Lines of a header written with the indent option: blank or a comment behind tabs and blanks.
bool IsIndentedBlank(std::string_view line) { return StripIndent(line).empty(); }
bool IsIndentedComment(std::string_view line) { return StripIndent(line).substr(0, 1) == "'"; }

}  // namespace

std::string JoinedDeclaration(const vbide::CodeModule& cm, long line) {
  const std::string joined = StatementAt(cm, line);
  const vbide::code::CodeLine read = vbide::code::ReadCodeLine(joined);
  if (read.statements.empty()) return {};
  const auto [begin, end] = read.statements.front();
  return joined.substr(begin, end - begin);
}

// Position (0-based) of the parenthesis that closes the one at `open`; quoted defaults are skipped.
std::size_t ClosingParen(std::string_view text, std::size_t open) {
  int depth = 0;
  bool quoted = false;
  for (std::size_t i = open; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '(') ++depth;
    if (c == ')' && --depth == 0) return i;
  }
  return std::string_view::npos;
}

// The parameters between the declaration's parentheses, split at the commas between them.
std::vector<std::string> TopLevelItems(std::string_view text) {
  std::vector<std::string> items;
  std::string current;
  int depth = 0;
  bool quoted = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    if (!quoted) {
      if (c == '(') ++depth;
      if (c == ')') --depth;
      if (c == ',' && depth == 0) {
        items.push_back(current);
        current.clear();
        continue;
      }
    }
    current += c;
  }
  items.push_back(current);
  return items;
}

namespace {

// Locates "Property <kind> <name>" below the declarations; the title line, or 0.
long FindPropertyProcedure(const vbide::CodeModule& cm, std::string_view kind, std::string_view name) {
  // The IDE's procedure table: one lookup, where a text search would walk the module for every
  // property (and could stop at the Get of "NameFull" when asked for "Name").
  const vbide::vbext_ProcKind k = kind == "Get" ? vbide::vbext_pk_Get
                                  : kind == "Let" ? vbide::vbext_pk_Let
                                                  : vbide::vbext_pk_Set;
  long line = 0;
  if (vb::Try([&] { line = cm.ProcBodyLine(name, k); })) return 0;
  return line;
}

std::string ProcOfLineName(const vbide::CodeModule& cm, long line) {
  vbide::vbext_ProcKind kind = vbide::vbext_pk_Proc;
  return cm.ProcOfLine(line, kind);
}

// The first word of a Parameters item: its parameter name, after the continuation prefix a new
// Parameters text carries behind its line breaks and after Optional or ParamArray.
std::string ParameterKey(std::string_view item) {
  std::string text(item);
  std::size_t br = text.find_last_of("\r\n");
  if (br != std::string::npos) {
    std::size_t colon = text.find(':', br);
    text = colon == std::string::npos ? text.substr(br + 1) : text.substr(colon + 1);
  }
  for (const std::string& word : vb::Split(vb::Trim(text), " "))
    if (!word.empty() && word != "Optional" && word != "ParamArray") return word;
  return {};
}

}  // namespace

std::string ReadOnlyMessage(std::string_view moduleName) {
  return "Either the file " + std::string(moduleName) + " is readonly or it's checked in within Source Code control.";
}

std::string ModuleText(const vbide::CodeModule& cm) { return cm.Lines(1, cm.CountOfLines()); }

void SetCallersLookup(CallersLookup lookup) { gCallersLookup = lookup; }

std::string StatementAt(const vbide::CodeModule& cm, long& line) {
  std::string text = vb::RTrim(cm.Lines(line, 1));
  long last = cm.CountOfLines();
  while (IsContinued(text) && line < last) {
    text.resize(text.size() - 1);
    text += vb::Trim(cm.Lines(++line, 1));
    text = vb::RTrim(text);
  }
  return text;
}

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
    if (upper.starts_with(form) && (upper.size() == form.size() || !vb::IsNameChar(upper[form.size()]))) return true;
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
    long startColumn = 0, endColumn = 0;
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

// ---- the declaration line --------------------------------------------------------------------

std::string Find_Procedure_Name(vbide::CodeModule& cm, long line) {
  return Rethrow("Find_Procedure_Name", [&] {
    // The four words go wherever they stand, but only as whole words: the letters of "Sub" inside
    // SubmitOrder stay. Every other word stays, so a Static or Friend procedure keeps that word
    // (and the blanks around a removed word) in front of its name.
    std::string text = LineOf(cm, line);
    for (std::string_view word : {"Public", "Private", "Sub", "Function"}) text = RemoveWholeWord(text, word);
    text = vb::Trim(text);
    std::string name = vb::RTrim(text.substr(0, text.find('(')));
    // A type character is no part of the name: Function Typed$ is Typed.
    const std::vector<Declared> title = ReadDeclaredNames(LineOf(cm, line), false);
    if (!name.empty() && !title.empty() && title.front().kind == DeclKind::Procedure && title.front().typeChar)
      name.pop_back();
    return name;
  });
}

std::string WithoutStaticWord(std::string_view name) {
  if (vb::Left(name, 7) == "Static ") return vb::LTrim(vb::Mid(name, 8));
  return std::string(name);
}

std::string ProcedureOwnName(vbide::CodeModule& cm, long title) {
  std::string name = WithoutStaticWord(Find_Procedure_Name(cm, title));
  if (vb::Left(name, 7) == "Friend ") name = WithoutStaticWord(vb::LTrim(vb::Mid(name, 8)));
  return name;
}

std::string Find_Procedure_Type(vbide::CodeModule& cm, long line, bool documentor) {
  auto body = [&] {
    std::vector<std::string> words = vb::Split(vb::Trim(LineOf(cm, line)), " ");
    for (const std::string& word : words)
      if (!word.empty() && word != "Public" && word != "Private") return word;
    return std::string();
  };
  if (documentor)
    return Report(true, "Find_Procedure_Type", std::string(), ModuleData(cm, "lngPosition - " + std::to_string(line)), body);
  return Rethrow("Find_Procedure_Type", body);
}

std::string Find_Procedure_Return_Type(vbide::CodeModule& cm, long line, bool documentor) {
  auto body = [&]() -> std::string {
    const std::string text = JoinedDeclaration(cm, line);
    Title title;
    if (ReadTitle(text, title) && title.type == 0) return "Nothing";
    const std::vector<Declared> declared = ReadDeclaredNames(text, false);
    if (declared.empty() || declared.front().kind != DeclKind::Procedure) return "Variant";
    return TypeAsWritten(declared.front());
  };
  if (documentor)
    return Report(true, "Find_Procedure_Return_Type", std::string(),
                  ModuleData(cm, "lngPosition - " + std::to_string(line)), body);
  return Rethrow("Find_Procedure_Return_Type", body);
}

std::string Format_Procedure_Title(std::string_view declaration) {
  return vb::Guard(kModule, "Format_Procedure_Title", std::string(), [&] {
    long p = vb::InStr(declaration, "(");
    if (vb::Len(declaration) - p < 74) return std::string(declaration);
    long c = vb::InStrRev(declaration, ",");
    if (c == 0) vb::Raise(vb::vbErrInvalidProcedureCall);
    return vb::Left(declaration, c - 1) + ", _ " + "\r" + vb::Space(p) + vb::Trim(vb::Mid(declaration, c + 1));
  });
}

void Set_Tabs() {
  vb::Guard(kModule, "Set_Tabs", [&] {
    gstrTabs.clear();
    if (!Options::ReadFlag("IC2", false)) return;
    long count = ReadNumberOption("TaCo3", 0);
    for (long i = 0; i < count; ++i) gstrTabs += '\t';
  });
}

std::vector<std::string> Find_Classes_Collections(vbide::VBE& vbe) {
  return Rethrow("Find_Classes_Collections", [&] {
    auto active = vbe.ActiveVBProject();
    std::vector<std::string> own, others;
    for (const auto& project : vbe.VBProjects())
      for (const auto& component : project->VBComponents())
        if (component->Type() == vbide::vbext_ct_ClassModule) {
          if (active && vb::IEquals(project->Name(), active->Name()))
            own.push_back(component->Name());
          else
            others.push_back(project->Name() + "." + component->Name());
        }
    if (own.empty() && others.empty()) return std::vector<std::string>{""};
    std::sort(own.begin(), own.end(), vb::ILess{});
    std::sort(others.begin(), others.end(), vb::ILess{});
    own.insert(own.end(), others.begin(), others.end());
    return own;
  });
}

// ---- procedure header ------------------------------------------------------------------------

void Create_Header(vbide::CodeModule& cm, std::string_view name, std::string_view parameters,
                   std::string_view returns, long line, std::string_view description, std::string_view author,
                   std::string_view calledFrom, std::string_view dateText, bool keepAbove) {
  Rethrow("Create_Header", [&] {
    const HeaderSettings settings = ReadHeaderSettings();
    const long ruleLength = settings.RuleLength;
    const std::string indent = settings.Indent();
    const std::string lead = indent + "'" + settings.Comment;
    // A rule longer than a line VB loads is cut to that length.
    const std::string rule = settings.Rule(indent);
    std::string who = vb::Trim(author).empty() ? GetCurrentUser() : std::string(author);

    std::string dateValue;
    if (vb::Trim(dateText).empty())
      dateValue = vb::Format(vb::Now(), settings.DateFormat);
    else if (vb::IsDate(dateText))
      dateValue = vb::Format(vb::CDate(dateText), settings.DateFormat);
    else
      dateValue = std::string(dateText);

    // Cut at fixed widths, inside words too; a rule too short to leave room keeps it on one line.
    std::string descriptionValue;
    const long width = ruleLength - 20;
    if (width < 1 || vb::Len(description) <= width) {
      descriptionValue = std::string(description);
    } else {
      descriptionValue = vb::Left(description, width);
      for (long at = width + 1; at <= vb::Len(description); at += width)
        descriptionValue += std::string(kCrLf) + lead + std::string(HeaderContinuation) + " " + vb::Mid(description, at, width);
    }

    const std::string values[HeaderFieldCount] = {std::string(name), descriptionValue, std::string(parameters),
                                                  std::string(returns), std::string(calledFrom), who, dateValue, "", ""};
    std::vector<std::string> block{indent};
    for (std::string& line : HeaderLines(settings, rule, values)) block.push_back(std::move(line));

    // Earlier headers of the layout and the blank lines directly above go; the user's own comments
    // stay above the new header, and a blank first line of the module stays.
    long n = keepAbove ? line : ClearHeaderPlace(cm, line);
    // Kept above, the blank line right above is the one the layout writes itself, and it stays as
    // it was, blanks and all, so that a refresh changes header lines only.
    if (keepAbove && n > 2 && Is_Blank_Line(LineOf(cm, n - 1))) {
      block.front() = LineOf(cm, n - 1);
      cm.DeleteLines(--n);
    }
    cm.InsertLines(n, vb::Join(block, kCrLf));
  });
}

namespace {

// A field line of the layout behind its lead ("'" and the comment text): two blanks, one of the
// layout's own label words padded to column 16, the colon. A banner of the user's in the same
// shape ("  Purpose      :") holds no field of the layout.
bool IsLayoutLabel(std::string_view rest) {
  for (const HeaderFieldRow& f : HeaderFields)
    if (rest.substr(0, 16) == f.Label.substr(0, 16)) return true;
  return false;
}

// The opening rule line of the layout's header nearest above the line (the line itself included),
// passing over comment and blank lines only; 0 when there is none.
long OpeningRuleAbove(const vbide::CodeModule& cm, long line) {
  const std::string c = HeaderCommentCharacter();
  const std::string rule = "'" + vb::StringOf(16, c);
  const std::string lead = "'" + c;
  for (long k = line; k >= 1 && k < cm.CountOfLines(); --k) {
    const std::string physical = LineOf(cm, k);
    if (!IsIndentedBlank(physical) && !IsIndentedComment(physical)) break;
    const std::string next = LineOf(cm, k + 1);
    const std::string_view field = StripIndent(next);
    if (StripIndent(physical).starts_with(rule) && field.starts_with(lead) && IsLayoutLabel(field.substr(lead.size())))
      return k;
  }
  return 0;
}

}  // namespace

long ClearHeaderPlace(vbide::CodeModule& cm, long line) {
  long n = line;
  const std::string c = HeaderCommentCharacter();
  const std::string rule = "'" + vb::StringOf(16, c);
  const std::string lead = "'" + c;
  // A header of the layout: a rule line, comment lines behind the comment text that hold at least
  // one field of the layout (whichever fields were switched on), and the closing rule.
  for (long k = HeaderSpaceStart(cm, n); k < n; ++k) {
    if (!StripIndent(LineOf(cm, k)).starts_with(rule)) continue;
    long close = 0;
    bool labelled = false;
    for (long j = k + 1; j < n && close == 0; ++j) {
      const std::string physical = LineOf(cm, j);
      const std::string_view text = StripIndent(physical);
      if (text.starts_with(rule)) close = j;
      else if (!text.starts_with(lead)) break;
      else labelled = labelled || IsLayoutLabel(text.substr(lead.size()));
    }
    if (close == 0 || !labelled) continue;
    cm.DeleteLines(k, close - k + 1);
    n -= close - k + 1;
    --k;
  }
  while (n > 2 && Is_Blank_Line(LineOf(cm, n - 1))) cm.DeleteLines(--n);
  return n;
}

void CreatePropertyHeader(vbide::CodeModule& cm, long titleLine, std::string_view propertyName,
                          std::string_view description) {
  GuardWrite(kModule, &cm, "CreatePropertyHeader", [&] {
    const HeaderSettings settings = ReadHeaderSettings();
    const std::string& c = settings.Comment;
    const std::string rule = settings.Rule("");
    // The earlier header goes; a comment of the user's stays above the new one.
    const long n = ClearHeaderPlace(cm, titleLine);
    std::vector<std::string> block{"",
                                   "'" + rule,
                                   "'" + c,
                                   "'" + c + std::string(HeaderFields[FieldName].Label) + std::string(propertyName),
                                   "'" + c + std::string(HeaderFields[FieldDescription].Label) + std::string(description),
                                   "'" + c + " ",
                                   "'" + rule,
                                   ""};
    cm.InsertLines(n, vb::Join(block, kCrLf));
  });
}

std::string Find_Parameter_String(vbide::CodeModule& cm, long titleLine) {
  return Rethrow("Find_Parameter_String", [&] {
    std::string text = JoinedDeclaration(cm, titleLine);
    // The list ends at the parenthesis that closes the first one: an array parameter's "()"
    // and an array return type's "()" stay where they belong.
    std::size_t open = text.find('(');
    std::size_t close = open == std::string::npos ? std::string::npos : ClosingParen(text, open);
    if (open != std::string::npos && close == std::string::npos) close = text.rfind(')');
    text = (open != std::string::npos && close != std::string::npos && close > open)
               ? text.substr(open + 1, close - open - 1)
               : std::string();
    text = vb::Replace(vb::Replace(text, "ByVal ", ""), "ByRef ", "");

    const std::string breakText = "\r" + HeaderIndent() + "'" + HeaderCommentCharacter() + std::string(HeaderContinuation);
    std::string out;
    int commas = 0;
    bool quoted = false;
    for (char ch : text) {
      out += ch;
      if (ch == '"') quoted = !quoted;
      if (!quoted && ch == ',' && ++commas % 2 == 0) out += breakText;
    }
    if (vb::Trim(out).empty()) return std::string("None");
    return vb::Replace(out, " As ", " - ");
  });
}

std::string Get_Called_From_List(vbide::CodeModule& cm, long titleLine, std::string_view kept) {
  long start = GetProcedureRealStartLine(cm, titleLine, false);
  cm.CodePane()->SetSelection(start, 1, start, 1);
  std::optional<std::string> found = gCallersLookup ? gCallersLookup(cm) : std::optional<std::string>(std::string());
  std::string callers = found ? std::move(*found) : std::string(kept);
  const std::string c = HeaderCommentCharacter();
  const long width = vb::CLng(Options::ReadText("etrertretre4fg405ertwrt", "80"));
  if (vb::Len(callers) <= width) return callers;
  std::vector<std::string> pieces = SplitLineToArray(callers, width - 19);
  const std::string lead = HeaderIndent() + "'" + c + std::string(HeaderContinuation) + " ";
  for (std::size_t i = 1; i < pieces.size(); ++i) pieces[i] = lead + vb::Trim(pieces[i]);
  return vb::Join(pieces, kCrLf);
}

namespace {

// A one-line procedure's title line ends that procedure too.
bool IsEndOfPreviousProcedure(std::string_view line) {
  for (std::string_view end : {"Exit Property", "Exit Function", "Exit Sub", "End Property", "End Function", "End Sub"})
    if (line.starts_with(end)) return true;
  return vbide::code::EndsProcedure(line);
}

// The rule line of a header in the body's own form (a rule of dashes or asterisks, then a Name and
// a Description line, blanks anywhere) within 18 lines below the title, or 0.
long HeaderWithinProcedure(const vbide::CodeModule& cm, long titleLine) {
  // The lines below a one-line procedure belong to the next one.
  if (Is_One_Line_Procedure(cm, titleLine)) return 0;
  long last = std::min(titleLine + 18, cm.CountOfLines() - 2);
  for (long i = titleLine + 1; i <= last; ++i) {
    std::string a = vb::LCase(Remove_Char(LineOf(cm, i + 1), " "));
    std::string b = vb::LCase(Remove_Char(LineOf(cm, i + 2), " "));
    std::string t = vb::Trim(LineOf(cm, i));
    if (vb::Left(a, 6) == "'name:" && vb::Left(b, 13) == "'description:" &&
        (t.starts_with("'---------") || t.starts_with("'*********")))
      return i;
    if (IsEndOfPreviousProcedure(LineOf(cm, i))) return 0;
  }
  return 0;
}

// The rule line of the header of the procedure titled at titleLine: one in the body's form, else
// the layout's rule followed by its Name line, searched upwards until the previous procedure's
// end; 0 when there is none.
long HeaderRuleLine(const vbide::CodeModule& cm, long titleLine) {
  if (long within = HeaderWithinProcedure(cm, titleLine)) return within;
  const std::string c = HeaderCommentCharacter();
  const std::string rule = "'" + vb::StringOf(16, c);
  const std::string nameLine = "'" + c + std::string(HeaderFields[FieldName].Label);
  for (long i = std::min(titleLine + 1, cm.CountOfLines()); i >= 1; --i) {
    // Indented headers count: the indent option writes tabs in front of every line.
    const std::string physical = LineOf(cm, i);
    std::string_view text = StripIndent(physical);
    if (text.starts_with(rule) && i < cm.CountOfLines()) {
      std::string next(StripIndent(LineOf(cm, i + 1)));
      if (next.starts_with(nameLine) || next.starts_with("'  Name         : ")) return i;
    }
    if (i < titleLine && IsEndOfPreviousProcedure(physical)) return 0;
  }
  return 0;
}

// The header block from its rule line down to the title goes as a whole, tab-indented lines too
// (the writer clears only what stands above without a tab), as long as it holds nothing but
// comments and blank lines. Returns the title's line afterwards.
long RemoveHeaderBlock(vbide::CodeModule& cm, long rule, long title) {
  if (rule <= 0 || rule >= title) return title;
  long first = rule;
  // The indent-only line the layout writes above its rule (tabs) goes with it; a blank line of
  // the user's, blanks in it, stays. On the module's first line an empty one goes too: the writer
  // keeps a blank first line and writes its own below it, so a header refreshed there would gain
  // a blank line each time.
  const std::string above = first > 1 ? LineOf(cm, first - 1) : std::string();
  const bool tabs = !above.empty() && above.find_first_not_of('\t') == std::string::npos;
  if (first > 1 && (tabs || (above.empty() && first == 2))) --first;
  for (long k = first; k < title; ++k) {
    const std::string text = LineOf(cm, k);
    if (!IsIndentedBlank(text) && !IsIndentedComment(text)) return title;
  }
  cm.DeleteLines(first, title - first);
  return first;
}

bool IsHeaderRule(std::string_view trimmed) {
  return trimmed.starts_with("'---------") || trimmed.starts_with("'*********");
}

// The last line of a header that starts at its rule line inside a body: its closing rule, else
// the last of the comment lines that run on from the first rule.
long BodyHeaderEnd(const vbide::CodeModule& cm, long ruleLine) {
  long end = ruleLine;
  for (long k = ruleLine + 1; k <= cm.CountOfLines() && Is_Comment_Line(LineOf(cm, k)); ++k) {
    end = k;
    if (k > ruleLine + 2 && IsHeaderRule(vb::Trim(LineOf(cm, k)))) break;
  }
  return end;
}

// A field of a header block in any form the command recognises: the label (blanks and comment
// characters around it, any letter case) up to the first colon, the value behind it, and the
// lines below it that carry no label of their own: the layout's continuation lines (nothing before
// their colon) join without a separator, as they were cut at fixed widths; free text joins with a
// blank. Double blanks become one, as the layout's reader does.
std::string BlockField(const vbide::CodeModule& cm, long first, long last, std::string_view field) {
  const std::string wanted = vb::LCase(field);
  std::string value;
  bool inField = false;
  for (long k = first; k <= last; ++k) {
    std::string text = vb::Trim(LineOf(cm, k));
    if (text.starts_with("'")) text.erase(0, 1);
    std::size_t from = 0;
    while (from < text.size() && !std::isalnum(static_cast<unsigned char>(text[from])) && text[from] != ':') ++from;
    text = vb::Trim(text.substr(from));
    const std::size_t colon = text.find(':');
    const std::string label = colon == std::string::npos ? std::string() : Remove_Char(text.substr(0, colon), " ");
    const bool labelled = colon != std::string::npos &&
                          std::all_of(label.begin(), label.end(), [](char ch) { return std::isalpha(static_cast<unsigned char>(ch)); });
    if (labelled && label.empty()) {
      if (inField) value += vb::Trim(text.substr(colon + 1));
    } else if (labelled) {
      inField = vb::LCase(label) == wanted;
      if (inField) value = vb::Trim(text.substr(colon + 1));
    } else if (text.empty()) {
      inField = false;
    } else if (inField) {
      value += " " + text;
    }
  }
  while (vb::InStr(value, "  ") > 0) value = vb::Replace(value, "  ", " ");
  return value;
}

}  // namespace

void Add_Procedure_Header(vbide::CodeModule& cm, std::string_view procedureName, long line, bool& noCallers) {
  GuardWrite(kModule, &cm, "Add_Procedure_Header", [&] {
    long title = 0;
    bool property = false;
    for (long n = std::min(line, cm.CountOfLines()); n >= 1; --n) {
      if (At_Procedure_End(cm, n)) return;
      // Any line above the given one that ends a procedure (one written on one line, an End with a
      // comment behind it) ends the walk too: the given line lies between procedures, and a header
      // above the title further up would name another procedure.
      if (n < line && vbide::code::EndsProcedure(LineOf(cm, n))) return;
      std::string text = LineOf(cm, n);
      if (Is_Procedure_Title(text)) {
        title = n;
        break;
      }
      if (Is_Property_Title(text)) {
        title = n;
        property = true;
        break;
      }
    }
    if (title == 0) return;

    if (property) {
      std::string fullName = Find_Procedure_Name(cm, title);
      std::string bareName = fullName;
      for (std::string_view form : {"Property Get ", "Property Let ", "Property Set "})
        bareName = vb::Replace(bareName, form, "");
      std::string description = GetIndividualPropertyDescription(cm, fullName, bareName);
      CreatePropertyHeader(cm, title, vb::Trim(bareName), description);
      return;
    }

    const bool calledFromOn = HeaderFieldOn(FieldCalledFrom);
    std::string returns = Find_Procedure_Return_Type(cm, title, false);
    std::string parameters = Find_Parameter_String(cm, title);
    if (Header_Exists(cm, title)) {
      const long rule = HeaderRuleLine(cm, title);
      const long bodyHeaderEnd = rule > title ? BodyHeaderEnd(cm, rule) : title;
      // The old header goes before the new one is written: when writing fails, the lines from
      // the comments above the title to the old header's end come back as they were.
      const long first = HeaderSpaceStart(cm, title);
      EditKeepingText(cm, first, bodyHeaderEnd - first + 1, [&](const std::string&) {
        std::string description, author, date;
        if (rule > title) {
          // Found only inside the body: its fields are read where it stands and it goes, so that
          // the procedure ends up with one header, above its title.
          description = BlockField(cm, rule, bodyHeaderEnd, "Description");
          author = BlockField(cm, rule, bodyHeaderEnd, "Author");
          date = BlockField(cm, rule, bodyHeaderEnd, "Date");
          cm.DeleteLines(rule, bodyHeaderEnd - rule + 1);
        } else {
          description = Get_Field_From_Procedure_Header(cm, title - 1, "Description");
          author = Get_Field_From_Procedure_Header(cm, title - 1, "Author");
          date = Get_Field_From_Procedure_Header(cm, title - 1, "Date");
        }
        std::string calledFrom =
            calledFromOn
                ? Get_Called_From_List(cm, title, Get_Field_From_Procedure_Header(cm, title - 1, "Called From"))
                : std::string();
        // A second run writes the name the first did: a Friend or Static procedure's own name.
        std::string name = ProcedureOwnName(cm, title);
        parameters = CarryParameterComments(parameters, GetCurrentParameters(cm, title));
        // Only the header goes: a comment of the user's between it and the title stays there.
        Create_Header(cm, name, parameters, returns, RemoveHeaderAboveTitle(cm, title), description, author,
                      calledFrom, date);
      });
    } else {
      std::string calledFrom = (calledFromOn && !noCallers) ? Get_Called_From_List(cm, title) : std::string();
      Create_Header(cm, procedureName, parameters, returns, title, "", GetCurrentUser(), calledFrom,
                    vb::CStr(vb::Now()));
    }
  });
}

bool Header_Exists(vbide::CodeModule& cm, long titleLine) {
  return Rethrow("Header_Exists", [&] { return HeaderRuleLine(cm, titleLine) != 0; });
}

bool Header_Exists_Within_Procedure(vbide::CodeModule& cm, long titleLine) {
  return Rethrow("Header_Exists_Within_Procedure", [&] { return HeaderWithinProcedure(cm, titleLine) != 0; });
}

std::string Remove_Char(std::string_view text, std::string_view character) {
  return vb::Guard(kModule, "Remove_Char", std::string(), [&] {
    if (character.empty()) return std::string(text);
    return vb::Replace(text, character, "");
  });
}

std::string Get_Field_From_Procedure_Header(vbide::CodeModule& cm, long line, std::string_view field) {
  return vb::Guard(kModule, "Get_Field_From_Procedure_Header", std::string(), [&]() -> std::string {
    std::string label(field);
    if (label.size() < 13) label.append(13 - label.size(), ' ');
    label += ":";
    // The whole comment block above the line is the header, however long its description; a
    // comment of the user's and blank lines between it and the line are passed over, up to the
    // header's opening rule.
    long top = std::min(line, cm.CountOfLines());
    if (const long rule = OpeningRuleAbove(cm, top)) {
      top = rule;
    } else {
      while (top > 1 && IsIndentedBlank(LineOf(cm, top))) --top;
      while (top > 1 && IsIndentedComment(LineOf(cm, top - 1))) --top;
    }
    long startLine = top, startColumn = 1, endLine = line, endColumn = 120;
    if (!cm.Find(label, startLine, startColumn, endLine, endColumn, true, true, false)) return "";
    std::string text = LineOf(cm, startLine);
    std::string value = vb::LTrim(vb::Mid(text, vb::InStr(text, ":") + 1));
    // Continuation pieces were cut at fixed widths, so the blank after ": " is the layout's and
    // any other blank is the text's.
    for (long i = startLine + 1; i <= cm.CountOfLines(); ++i) {
      std::string next = LineOf(cm, i);
      if (vb::InStr(next, kContinuationMarker) == 0) break;
      std::string piece = vb::Mid(next, vb::InStr(next, ":") + 1);
      if (!piece.empty() && piece[0] == ' ') piece.erase(0, 1);
      value += piece;
    }
    value = vb::Trim(value);
    value = vb::Replace(value, "'" + HeaderCommentCharacter() + std::string(HeaderContinuation), "");
    while (vb::InStr(value, "  ") > 0) value = vb::Replace(value, "  ", " ");
    return value;
  });
}

std::string GetCurrentParameters(vbide::CodeModule& cm, long titleLine) {
  return vb::Guard(kModule, "GetCurrentParameters", std::string(), [&]() -> std::string {
    const std::string name = ProcOfLineName(cm, titleLine);
    const std::string label = "'" + HeaderCommentCharacter() + std::string(LabelOf(FieldParameters));
    for (long i = titleLine; i >= 1; --i) {
      const std::string physical = LineOf(cm, i);
      std::string_view text = StripIndent(physical);
      if (text.starts_with(label)) {
        std::string value = vb::Trim(text.substr(label.size()));
        // The Parameters text goes on over its continuation lines, comments included.
        for (long k = i + 1; k < titleLine; ++k) {
          std::string next = LineOf(cm, k);
          if (!IsIndentedComment(next) || vb::InStr(next, kContinuationMarker) == 0) break;
          value += vb::RTrim(vb::Mid(next, vb::InStr(next, ":") + 1));
        }
        return value;
      }
      if (ProcOfLineName(cm, i) != name) return "";
    }
    return "";
  });
}

long RemoveHeaderAboveTitle(vbide::CodeModule& cm, long title) {
  const long rule = HeaderRuleLine(cm, title);
  if (rule <= 0 || rule >= title) return title;
  // Only the header goes: its rules, fields and the blank line the layout writes under it. A
  // comment of the user's between it and the title stays (a header written new goes above the
  // comment lines that open the procedure's range, and refreshing it must not take them along).
  const std::string closing = "'" + vb::StringOf(16, HeaderCommentCharacter());
  long last = rule;
  for (long k = rule + 1; k < title && IsIndentedComment(LineOf(cm, k)); ++k) {
    last = k;
    if (k > rule + 1 && StripIndent(LineOf(cm, k)).starts_with(closing)) break;
  }
  if (last + 1 < title && IsIndentedBlank(LineOf(cm, last + 1))) ++last;
  const long at = RemoveHeaderBlock(cm, rule, last + 1);
  return at == last + 1 ? title : at;
}

long HeaderSpaceStart(const vbide::CodeModule& cm, long title) {
  long first = title;
  while (first > 1 && (Is_Blank_Line(LineOf(cm, first - 1)) || Is_Comment_Line(LineOf(cm, first - 1)))) --first;
  return first;
}

std::string CarryParameterComments(const std::string& parameters, const std::string& current) {
  if (vb::Trim(current).empty()) return parameters;
  std::vector<std::string> items = vb::Split(parameters, ",");
  std::vector<std::string> known = vb::Split(current, ",");
  for (std::string& item : items) {
    std::string key = ParameterKey(item);
    std::string declared = vb::Trim(item.substr(
        item.find_last_of("\r\n") == std::string::npos ? 0 : item.find(':', item.find_last_of("\r\n")) + 1));
    for (const std::string& old : known) {
      if (key.empty() || ParameterKey(old) != key) continue;
      // The user's comment is what stands behind the declared text; a changed type falls
      // back to the word count.
      std::string oldText = vb::Trim(old);
      if (oldText.starts_with(declared))
        item += oldText.substr(declared.size());
      else
        item += GetParameterComment(old);
    }
  }
  return vb::Join(items, ",");
}

std::string GetParameterComment(std::string_view item) {
  return vb::Guard(kModule, "GetParameterComment", std::string(), [&]() -> std::string {
    std::string t = vb::Trim(item);
    int skips = t.starts_with("Optional") ? 3 : 2;
    long p = 0;
    for (int i = 0; i < skips; ++i) p = vb::InStr(p + 1, t, " ");
    long comment = vb::InStr(p + 1, t, " ");
    if (comment == 0) return "";
    return vb::Mid(t, comment);
  });
}

std::string GetIndividualPropertyDescription(vbide::CodeModule& cm, std::string_view fullName,
                                             std::string_view bareName) {
  return vb::Guard(kModule, "GetIndividualPropertyDescription", std::string(), [&]() -> std::string {
    const std::string c = HeaderCommentCharacter();
    const std::string label = "'" + c + std::string(LabelOf(FieldDescription));
    long declarations = std::max(1L, cm.CountOfDeclarationLines());
    long startLine = declarations, startColumn = 0, endLine = 0, endColumn = 0;
    if (!cm.Find(fullName, startLine, startColumn, endLine, endColumn, false, false, false)) return "";
    long i = startLine - 2;
    if (i < 1) return "";
    long p = vb::InStr(LineOf(cm, i), label);
    while (p == 0) {
      if (--i < 1) return "";
      p = vb::InStr(LineOf(cm, i), label);
      if (ProcOfLineName(cm, i) != bareName) return "";
    }
    std::string line = LineOf(cm, i);
    std::string description = vb::Trim(vb::Mid(line, p + vb::Len(label)));
    const std::string closing = "'" + vb::StringOf(20, c);
    for (long k = i + 1; k <= cm.CountOfLines(); ++k) {
      std::string next = LineOf(cm, k);
      std::string rest = vb::Replace(vb::Replace(next, "'", ""), " ", "");
      if (!c.empty()) rest = vb::Replace(rest, c, "");
      if (rest.empty() || vb::Trim(next) == closing) break;
      description += std::string(kCrLf) + vb::RTrim(next);
    }
    return description;
  });
}

// ---- comment and line-text helpers -----------------------------------------------------------

std::string RemoveAnyCommentsAfterCode(std::string_view line) {
  std::string text = vb::LTrim(line);
  if (vb::Trim(text).empty()) return std::string(line);
  long p = vb::InStr(text, "'");
  if (p <= 1) return std::string(line);
  return vb::Left(text, p - 1);
}

std::string RemoveComments(std::string_view line, bool documentor) {
  auto data = [&] { return AutoDocErrorData{std::string(line), std::string(line), "0", ""}; };
  return Report(documentor, "RemoveComments", std::string(), data, [&]() -> std::string {
    if (vb::Trim(line).empty()) return "";
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '"') quoted = !quoted;
      else if (!quoted && line[i] == '\'') return std::string(line.substr(0, i));
    }
    return std::string(line);
  });
}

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
      long at = lineIndex - 1;
      if (at < 0 || at >= static_cast<long>(lines.size())) vb::Raise(vb::vbErrSubscriptOutOfRange);
      auto continued = [&](long i) { return IsContinued(lines[static_cast<std::size_t>(i)]); };
      long first = at;
      while (first > 0 && continued(first - 1)) --first;
      std::string text = lines[static_cast<std::size_t>(first)];
      for (long i = first; i + 1 < static_cast<long>(lines.size()) && continued(i); ++i) {
        text = vb::RTrim(text);
        text.pop_back();
        text += lines[static_cast<std::size_t>(i + 1)];
      }
      return text;
    }
    long startLine = 0, startColumn = 0, endLine = 0, endColumn = 0;
    if (!cm.Find(name, startLine, startColumn, endLine, endColumn, true, true, false)) startLine = 0;
    return LineOf(cm, startLine);
  });
}

std::string GetNumberedCodeLineNumber(std::string_view line) {
  return vb::Guard(kModule, "GetNumberedCodeLineNumber", std::string(), [&]() -> std::string {
    if (!Starts_With_LineNumber(line)) return "-999";
    std::size_t end = 0;
    while (end < line.size() && vb::IsDigit(line[end])) ++end;
    std::string digits(line.substr(0, end));
    std::size_t nonZero = digits.find_first_not_of('0');
    return nonZero == std::string::npos ? "0" : digits.substr(nonZero);
  });
}

std::string Remove_LineNumber_From_Line(std::string_view line) {
  if (!Starts_With_LineNumber(line)) return std::string(line);
  return vb::Mid(line, Find_Width_Of_LineNumber(line) + 1);
}

bool CheckForTypeDeclarationChars(std::string_view character) {
  return character == "%" || character == "@" || character == "#" || character == "!" || character == "$" ||
         character == "&";
}

bool Is_Dim_Line(std::string_view line) { return vb::Left(vb::Trim(line), 3) == "Dim"; }

long Count_Occurrences(std::string_view text, std::string_view separator) {
  return static_cast<long>(vb::Split(text, separator).size()) - 1;
}

long CountCodeLines(std::string_view text) {
  return vb::Guard(kModule, "CountCodeLines", 0L, [&] {
    long count = 0;
    for (const std::string& line : vb::Split(text, kCrLf))
      if (!vb::Trim(RemoveComments(line, false)).empty()) ++count;
    return count;
  });
}

// ---- variable naming prefixes ----------------------------------------------------------------

std::string Get_Type_From_Prefix(std::string_view prefix, std::string_view rest) {
  return vb::Guard(kModule, "Get_Type_From_Prefix", std::string(), [&]() -> std::string {
    auto rows = ReadList(SectionVariablePrefixes);
    std::string objectPrefix;
    for (const auto& [p, type] : rows)
      if (type == "Object") {
        objectPrefix = p;
        break;
      }
    std::string result;
    bool found = false;
    for (const auto& [p, type] : rows)
      if (p == prefix) {
        result = type;
        found = true;
        break;
      }
    if (!found) return "";
    if (prefix == objectPrefix && gobjVBInstance) {
      long skip = vb::Len(Options::ReadText("O269fs", "cls"));
      for (const std::string& className : Find_Classes_Collections(*gobjVBInstance))
        if (vb::Mid(className, skip + 1) == rest) result = className;
    }
    return result;
  });
}

std::string Get_Prefix_From_Type(std::string_view typeName) {
  return vb::Guard(kModule, "Get_Prefix_From_Type", std::string(), [&]() -> std::string {
    for (const auto& [prefix, type] : ReadList(SectionVariablePrefixes))
      if (vb::IEquals(type, typeName)) return vb::LCase(prefix);
    return "";
  });
}

std::string GetCurrentTypes() {
  return vb::Guard(kModule, "GetCurrentTypes", std::string(), [&] {
    std::string out;
    for (const auto& row : ReadList(SectionVariablePrefixes)) out += row.second + ",";
    return out;
  });
}

long FirstCapitalLetter(std::string_view text) {
  return vb::Guard(kModule, "FirstCapitalLetter", 0L, [&] {
    for (std::size_t i = 0; i < text.size(); ++i)
      if (text[i] >= 'A' && text[i] <= 'Z') return static_cast<long>(i + 1);
    return 0L;
  });
}

std::string GetPossiblePrefix(std::string_view variableName) {
  return vb::Guard(kModule, "GetPossiblePrefix", std::string(), [&] {
    long p = FirstCapitalLetter(variableName);
    return p == 0 ? std::string(variableName) : vb::Left(variableName, p - 1);
  });
}

std::string ExtractElementFromVariable(std::string_view variableName, std::string_view element) {
  return vb::Guard(kModule, "ExtractElementFromVariable", std::string(), [&]() -> std::string {
    std::string name = vb::Trim(variableName);
    if (vb::Left(name, 1) == "m") name = vb::Mid(name, 2);
    long p = FirstCapitalLetter(name);
    std::string which = vb::LCase(element);
    if (which == "name") return p == 0 ? "" : vb::Mid(name, p);
    if (which == "type") return p == 0 ? "" : vb::Left(name, p - 1);
    return "";
  });
}

// ---- object-model helpers --------------------------------------------------------------------

bool IsProjectNew(vbide::VBE& vbe) {
  return vb::Guard(kModule, "IsProjectNew", false, [&] {
    auto project = vbe.ActiveVBProject();
    if (!project || !project->FileName().empty() || project->Name() != "Project1") return false;
    const auto& components = project->VBComponents();
    if (components.Count() != 1 || components.Item(1L)->Name() != "Form1") return false;
    return project->References().Count() <= 4;
  });
}

std::string Get_Word_At_Cursor(vbide::VBE& vbe) {
  std::string result;
  vb::Try([&] {
    auto pane = vbe.ActiveCodePane();
    if (!pane) return;
    long sl = 0, sc = 0, el = 0, ec = 0;
    pane->GetSelection(sl, sc, el, ec);
    std::string text = pane->CodeModule()->Lines(sl, 1);
    result = ec - sc < 0 ? text : vb::Mid(text, sc, ec - sc);
  });
  return result;
}

std::string Get_Selected_Code_Text(vbide::VBE& vbe) {
  std::string result;
  vb::Try([&] {
    auto pane = vbe.ActiveCodePane();
    if (!pane) return;
    long sl = 0, sc = 0, el = 0, ec = 0;
    pane->GetSelection(sl, sc, el, ec);
    std::string text = pane->CodeModule()->Lines(sl, el - sl + 1);
    if (sl == el) {
      result = vb::Mid(text, sc, ec - sc);
      return;
    }
    // From the start column of the first line up to the end column of the last, character for
    // character: a selection that ends at column 1 of a line (whole lines dragged down to the
    // line below) holds those lines whole, the last with its line break, even when the line below
    // is blank.
    const long lastStart = vb::InStrRev(text, kCrLf) + 2;
    const long from = std::max(1L, sc);
    result = vb::Mid(text, from, std::max(0L, lastStart + std::max(1L, ec) - 1 - from));
  });
  return result;
}

bool ProcedureExists(std::string_view name, vbide::CodeModule& cm) {
  bool exists = false;
  vb::Try([&] { exists = cm.ProcBodyLine(name, vbide::vbext_pk_Proc) > 0; });
  return exists;
}

namespace {

// Whether a member of the module has the name, in any letter case, and is of a kind the caller counts.
template <class Counts>
bool AnyMemberNamed(const vbide::CodeModule& module, std::string_view name, Counts counts) {
  for (const auto& member : module.Members())
    if (vb::IEquals(member.Name(), name) && counts(member.Type())) return true;
  return false;
}

}  // namespace

bool HasProcedureNamed(const vbide::CodeModule& module, std::string_view name) {
  return AnyMemberNamed(module, name, [](auto type) { return type != vbide::vbext_mt_Variable; });
}

bool PropertyExists(std::string_view name, vbide::CodeModule& cm) {
  return vb::Guard(kModule, "PropertyExists", false, [&] {
    return AnyMemberNamed(cm, name, [](auto type) { return type == vbide::vbext_mt_Property; });
  });
}

bool MemberExists(std::string_view name, vbide::CodeModule& cm) {
  return vb::Guard(kModule, "MemberExists", false, [&] {
    return AnyMemberNamed(cm, vb::Trim(name), [](auto) { return true; });
  });
}

vbide::vbext_ProcKind Get_Procedure_Of_Line(vbide::CodeModule& cm, long line) {
  // The IDE says which procedure (and which of a property's Get, Let and Set) holds a line.
  vbide::vbext_ProcKind kind = vbide::vbext_pk_Proc;
  if (vb::Try([&] {
        if (cm.ProcOfLine(line, kind).empty()) kind = vbide::vbext_pk_Proc;
      }))
    return vbide::vbext_pk_Proc;
  return kind;
}

void Save_VBComponent(vbide::VBComponent& component) {
  vb::Guard(kModule, "Save_VBComponent", [&] {
    // The binary companion is written with its source; saving the source's text under the
    // companion's name would destroy it.
    if (component.IsDirty() && component.FileCount() >= 1) component.SaveAs(component.FileNames(1));
  });
}

bool IsCodePaneOpen(std::string_view caption) {
  return vb::Guard(kModule, "IsCodePaneOpen", false, [&] {
    if (!VBE_Instance) return false;
    for (const auto& pane : VBE_Instance->CodePanes())
      if (pane->Window().Caption() == caption) return true;
    return false;
  });
}

bool CloseIDEWindow(std::string_view caption) {
  return vb::Guard(kModule, "CloseIDEWindow", false, [&] {
    if (!VBE_Instance) return false;
    for (const auto& pane : VBE_Instance->CodePanes())
      if (pane->Window().Caption() == caption) {
        pane->Window().Close();
        return true;
      }
    return false;
  });
}

std::string Get_Component_Type_Name(long componentType) {
  switch (componentType) {
    case 1: return "Standard Module";
    case 2: return "Class";
    case 5:
    case 6: return "Form";
    case 7: return "Property Page";
    case 8: return "User Control";
    case 10: return "Related Document";
    case 11: return "ActiveX Designer";
    default: return "";
  }
}

// ---- property and module-variable facts ------------------------------------------------------

std::string FindPropertiesType(vbide::CodeModule& cm, long line, bool documentor) {
  return Report(documentor, "FindPropertiesType", std::string(), ModuleData(cm, "lngPosition - " + std::to_string(line)), [&]() -> std::string {
    // A Get returns its type; a Let or Set takes it as its last parameter.
    const std::vector<Declared> title = ReadDeclaredNames(JoinedDeclaration(cm, line), false);
    if (title.empty() || title.front().kind != DeclKind::Procedure) return "Variant";
    if (!title.front().type.empty() || title.size() == 1) return TypeAsWritten(title.front());
    return TypeAsWritten(title.back());
  });
}

std::string GetPropertyDeclarations(vbide::CodeModule& cm, std::string_view propertyName, bool documentor) {
  return Report(documentor, "GetPropertyDeclarations", std::string(), ModuleData(cm, "strName - " + std::string(propertyName)), [&] {
    std::string out;
    if (FindPropertyProcedure(cm, "Get", propertyName)) out += "Get/";
    if (FindPropertyProcedure(cm, "Let", propertyName)) out += "Let/";
    if (FindPropertyProcedure(cm, "Set", propertyName)) out += "Set";
    if (!out.empty() && out.back() == '/') out.pop_back();
    return out;
  });
}

std::string GetPropertiesScope(vbide::CodeModule& cm, std::string_view propertyName, bool documentor) {
  return Report(documentor, "GetPropertiesScope", std::string(), ModuleData(cm, "strName - " + std::string(propertyName)), [&]() -> std::string {
    // Public unless it says Private or Friend: a property without a scope word is public in VB.
    auto scope = [&](std::string_view kind) -> int {  // 0 missing, 1 public, 2 not public
      long title = FindPropertyProcedure(cm, kind, propertyName);
      if (title == 0) return 0;
      std::string text = vb::Trim(LineOf(cm, title));
      return text.starts_with("Private ") || text.starts_with("Friend ") ? 2 : 1;
    };
    int get = scope("Get"), let = scope("Let"), set = scope("Set");
    bool reads = get == 1, writes = let == 1 || set == 1;
    if (reads && writes) return "Read Write";
    if (reads) return "Read Only";
    if (writes) return "Write Only";
    if (get || let || set) return "Private";
    return "";
  });
}

bool DoesPropertyUseErrorHandler(vbide::CodeModule& cm, std::string_view propertyName, bool documentor) {
  return Report(documentor, "DoesPropertyUseErrorHandler", false, ModuleData(cm, "strName - " + std::string(propertyName)), [&] {
    for (std::string_view kind : {"Get", "Let", "Set"}) {
      long title = FindPropertyProcedure(cm, kind, propertyName);
      if (title == 0) continue;
      for (long i = title + 1; i <= cm.CountOfLines(); ++i) {
        if (i > title + 1 && ProcOfLineName(cm, i) != propertyName) break;
        if (vb::InStr(LineOf(cm, i), "On Error ") > 0) return true;
      }
    }
    return false;
  });
}

std::string GetPropertiesDescription(vbide::CodeModule& cm, std::string_view propertyName, bool documentor) {
  return Report(documentor, "GetPropertiesDescription", std::string(), ModuleData(cm, "strName - " + std::string(propertyName)), [&]() -> std::string {
    const std::string marker = "'" + HeaderCommentCharacter() + std::string(LabelOf(FieldDescription));
    for (std::string_view kind : {"Get", "Let", "Set"}) {
      long title = FindPropertyProcedure(cm, kind, propertyName);
      if (title == 0) continue;
      for (long i = title - 1; i >= 1; --i) {
        if (i < title - 1 && ProcOfLineName(cm, i) != propertyName) break;
        std::string text = LineOf(cm, i);
        long p = vb::InStr(text, marker);
        if (p > 0) return vb::Trim(vb::Mid(text, p + vb::Len(marker)));
      }
    }
    return "";
  });
}

std::string GetModuleVariableType(vbide::CodeModule& cm, const vbide::Member& member, bool documentor) {
  return Report(documentor, "GetModuleVariableType", std::string(), ModuleData(cm, "objMem.Name - " + member.Name()), [&]() -> std::string {
    const long location = member.CodeLocation();
    const long declarationLines = cm.CountOfDeclarationLines();
    // Only the lines of the variable's own statement: the declarations section is not read once
    // for every variable of a module.
    long first = 1, last = declarationLines;
    if (location >= 1 && location <= declarationLines) {
      first = last = location;
      while (first > 1 && Is_Continued_Line(LineOf(cm, first - 1))) --first;
      while (last < declarationLines && Is_Continued_Line(LineOf(cm, last))) ++last;
    }
    for (const Declared& d : ReadDeclarations(cm, first, last, true))
      if (vb::IEquals(d.name, member.Name())) return TypeAsWritten(d);
    return "";
  });
}

// ---- controls and event procedures -----------------------------------------------------------

namespace {
// A control type as the designer names it: dotted identifiers only, so the name can only ever
// pick a file inside the Events folder.
bool IsDottedIdentifier(std::string_view text) {
  if (text.empty()) return false;
  bool start = true;
  for (char c : text) {
    if (c == '.') {
      if (start) return false;
      start = true;
      continue;
    }
    bool letter = std::isalpha(static_cast<unsigned char>(c)) != 0;
    if (start ? !letter : !(letter || vb::IsDigit(c) || c == '_')) return false;
    start = false;
  }
  return !start;
}
}  // namespace

std::vector<std::string> GetFormControlTypes(vbide::VBE& vbe) {
  return vb::Guard(kModule, "GetFormControlTypes", std::vector<std::string>{""}, [&] {
    auto component = vbe.SelectedVBComponent();
    if (!component) vb::Raise(vb::vbErrObjectNotSet);
    auto designer = component->Designer();
    if (!designer) vb::Raise(vb::vbErrObjectNotSet);
    std::vector<std::string> types{""};
    bool first = true;
    for (const vbide::VBControlRef& control : designer->VBControls()) {
      const std::string progId = control->ProgID();
      if (progId == "VB.Menu" || std::find(types.begin(), types.end(), progId) != types.end()) continue;
      if (first)
        types[0] = progId;
      else
        types.push_back(progId);
      first = false;
    }
    return types;
  });
}

std::vector<std::string> GetControlEvents(std::string_view controlType, bool& found) {
  return vb::Guard(kModule, "GetControlEvents", std::vector<std::string>{""}, [&] {
    std::vector<std::string> events{""};
    if (!IsDottedIdentifier(controlType)) return events;
    auto path = vb::HostPath(vb::App().Path() + "\\Events\\" + std::string(controlType) + ".txt");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return events;
    std::string bytes = vb::ReadFileBytes(path);
    events.clear();
    std::size_t start = 0;
    while (start < bytes.size()) {
      std::size_t end = bytes.find_first_of("\r\n", start);
      if (end == std::string::npos) end = bytes.size();
      std::string line = bytes.substr(start, end - start);
      if (!vb::Trim(line).empty()) events.push_back(line);
      start = end + 1;
      if (end < bytes.size() && bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n') ++start;
    }
    found = true;
    return events;
  });
}

std::vector<std::string> GetEventProcedureNamesForControl(vbide::CodeModule& cm, std::string_view controlName) {
  return vb::Guard(kModule, "GetEventProcedureNamesForControl", std::vector<std::string>{""}, [&] {
    std::vector<std::string> names;
    const std::string stem = std::string(controlName) + "_";
    // VB names compare without regard to case: Txt_KeyPress belongs to txt.
    for (const auto& member : cm.Members())
      if (vb::IStartsWith(member.Name(), stem)) names.push_back(member.Name());
    if (names.empty()) names.emplace_back();
    return names;
  });
}

ControlEventNames::ControlEventNames(std::string_view progID) {
  bool found = false;
  for (const std::string& entry : GetControlEvents(progID, found))
    if (!entry.empty()) events_.push_back(entry.substr(0, entry.find('(')));
  known_ = found;
}

bool ControlEventNames::IsEventProcedure(std::string_view procedure, std::string_view controlName) const {
  if (procedure.size() <= controlName.size() + 1 || procedure[controlName.size()] != '_' ||
      !vb::IEquals(procedure.substr(0, controlName.size()), controlName))
    return false;
  // An event's name has no "_": txt_Name_Change is the text box txt_Name's, not txt's.
  const std::string_view event = procedure.substr(controlName.size() + 1);
  if (event.find('_') != std::string_view::npos) return false;
  if (!known_) return true;
  for (const std::string& name : events_)
    if (vb::IEquals(name, event)) return true;
  return false;
}

std::vector<std::string> ControlEventNames::ProceduresIn(const vbide::CodeModule& module,
                                                         std::string_view controlName) const {
  std::vector<std::string> procedures;
  for (const auto& member : module.Members())
    if (member.Type() == vbide::vbext_mt_Method && IsEventProcedure(member.Name(), controlName))
      procedures.push_back(member.Name());
  return procedures;
}

bool Control_Has_Event_Code(const vbide::CodeModule& cm, std::string_view controlName, const ControlEventNames& events) {
  for (const auto& member : cm.Members())
    if (member.Type() == vbide::vbext_mt_Method && events.IsEventProcedure(member.Name(), controlName)) return true;
  return false;
}

std::string ReplaceControlName(std::string_view code, std::string_view oldName, std::string_view newName,
                               const std::function<bool(std::string_view)>& isProcedure) {
  std::string out;
  out.reserve(code.size());
  std::size_t i = 0;
  while (i < code.size()) {
    if (!vb::IsNameChar(code[i])) {
      out += code[i++];
      continue;
    }
    std::size_t end = i;
    end = vb::NameEnd(code, end);
    const std::string_view name = code.substr(i, end - i);
    const bool renamed =
        vb::IEquals(name, oldName) || (name.size() > oldName.size() + 1 && name[oldName.size()] == '_' &&
                                       vb::IStartsWith(name, oldName) && isProcedure(name));
    if (renamed) {
      out.append(newName).append(name.substr(oldName.size()));
    } else {
      out.append(name);
    }
    i = end;
  }
  return out;
}

std::string GetProcedureCode(vbide::VBE& vbe, std::string_view procedureName) {
  return vb::Guard(kModule, "GetProcedureCode", std::string(), [&] {
    auto cm = vbe.SelectedVBComponent()->CodeModule();
    // The procedure's own lines, whatever precedes it (its title may directly follow Option
    // Explicit): the comments above its title, the title, up to its End line; the blank lines
    // around it and the next procedure's lines are not its own.
    const CodeReading read(*cm);
    const ProcedureLines* p = read.ProcedureAt(cm->ProcBodyLine(procedureName, vbide::vbext_pk_Proc));
    long first = p->start;
    while (first < p->title && Is_Blank_Line(cm->Line(first))) ++first;
    const long last = p->end ? p->end : p->last;
    return cm->Lines(first, last - first + 1);
  });
}

void CreateEventProcedure(vbide::VBE& vbe, std::string_view procedureName, std::string_view procedureText,
                          std::string& report) {
  auto component = vbe.SelectedVBComponent();
  auto cm = component ? component->CodeModule() : nullptr;
  GuardWrite(kModule, cm.get(), "CreateEventProcedure", [&] {
    if (!cm) vb::Raise(vb::vbErrObjectNotSet);
    if (HasProcedureNamed(*cm, procedureName)) {
      report += std::string(procedureName) + "\r\n\r\n";
      return;
    }
    long last = cm->CountOfLines();
    if (last == 0 || Is_Blank_Line(LineOf(*cm, last)))
      cm->InsertLines(last + 1, procedureText);
    else
      cm->InsertLines(last + 1, std::string(kCrLf) + std::string(procedureText));
  });
}

std::string Get_Control_Class_Name(const vbide::VBControl& control) {
  if (!control.IsMenu()) return "";
  // A menu on the menu bar sits on the form itself, which has no container control; a menu item's
  // container is the menu it drops down from.
  vbide::VBControlRef container;
  if (vb::Try([&] { container = control.Container(); }) || !container) return "TopMenu";
  return "SubMenu";
}

bool DoesFormHaveMenu(std::string_view formText) {
  return vb::Guard(kModule, "DoesFormHaveMenu", false, [&] {
    long p = vb::InStr(formText, "Attribute VB_Name = ");
    std::string designer = vb::Left(formText, p);
    vb::DoEvents();
    return vb::InStr(designer, "   Begin VB.Menu") > 0;
  });
}

std::string GetControlName(std::string_view controlName) {
  return vb::Guard(kModule, "GetControlName", std::string(), [&] {
    long p = vb::InStr(controlName, "(");
    return p == 0 ? std::string(controlName) : vb::Left(controlName, p - 1);
  });
}

long GetControlIndex(std::string_view controlName) {
  return vb::Guard(kModule, "GetControlIndex", 0L, [&] {
    long p = vb::InStr(controlName, "(");
    if (p == 0) return 0L;
    return vb::CLng(vb::Replace(vb::Mid(controlName, p + 1), ")", ""));
  });
}

std::string GetControlNameFromControlEventName(std::string_view eventName) {
  return vb::Guard(kModule, "GetControlNameFromControlEventName", std::string(), [&]() -> std::string {
    if (vb::Trim(eventName).empty()) return "";
    long p = vb::InStr(eventName, "_");
    if (p == 0) return "";
    return vb::Left(eventName, p - 1);
  });
}

}  // namespace qv

// The Auto Coder's headers pass: a header comment block above every Sub and Function that has
// none, and, with Update Headers on, the existing headers rebuilt around their Description and Date.
#include "builders/frmAutoCoder.h"
#include "builders/frmAutoCoderOptions.h"
#include "codemodel/CallersPass.h"
#include "codemodel/CodeReader.h"
#include "codemodel/Declarations.h"
#include "codemodel/EditKeepingText.h"
#include "codemodel/ProcedureHeader.h"
#include "codemodel/VbLimits.h"
#include "codemodel/modVBIDEFunctions.h"
#include "codemodel/modVBIDEFunctionsDeclaration.h"
#include "core/NumberOptions.h"
#include "core/modSettings.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/Dates.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/Format.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/Text.h"

namespace qv {

namespace {

constexpr std::string_view kCrLf = "\r\n";
const std::string kContinuation(HeaderContinuation);
constexpr int kCalledFrom = FieldCalledFrom;

}  // namespace

const frmAutoCoder::HeaderSettings& frmAutoCoder::Settings() {
  if (!settings_) {
    HeaderSettings s;
    s.Options = ReadHeaderSettings();
    // A rule longer than a line VB loads is cut to that length.
    s.Rule = s.Options.Rule(s.Options.Indent());
    s.DateText = vb::Format(vb::Now(), s.Options.DateFormat);
    settings_ = std::move(s);
  }
  return *settings_;
}

void frmAutoCoder::Process_CodeModule_For_Headers(vbide::CodeModule& cm) {
  try {
    RunPass("Process_CodeModule", [&] {
      vb::IgnoreErrors({vb::vbErrInvalidPropertyValue}, [&] { prgProgress.Min(0); });
      const bool update = setting::UpdateHeaders.Read();
      const vbide::Members members = cm.Members();
      // Each header's Called From field is a callers lookup: one cancel window for them all.
      CallersPass callers;
      for (const vbide::Member& member : members) {
        // Declare statements are methods too, but live in the declarations.
        if (member.Type() != vbide::vbext_mt_Method || member.CodeLocation() <= cm.CountOfDeclarationLines()) continue;
        const std::string& name = member.Name();
        const long start = cm.ProcStartLine(name, vbide::vbext_pk_Proc);
        const long title = cm.ProcBodyLine(name, vbide::vbext_pk_Proc);
        if (start <= cm.CountOfDeclarationLines()) continue;
        if (!Header_Exists(cm, start, title))
          NewHeader(cm, name, start, title);
        else if (update)
          RefreshHeader(cm, start, title);
      }
    });
  } catch (const vb::VbError&) {
    // Whichever step the module refused, the person hears it once, and the run ends.
    vb::MsgBox(ReadOnlyMessage(cm.Name()), vb::vbExclamation);
    throw;
  }
}

void frmAutoCoder::NewHeader(vbide::CodeModule& cm, const std::string& name, long start, long title) {
  // Blank lines that open the procedure's range stand above it, as those after the previous
  // procedure's end: the header goes below the last of them.
  long first = start;
  while (first < title && vb::IsBlankText(cm.Line(first))) ++first;
  const std::string parameters = Find_Parameter_String(cm, title);
  const std::string returns = Find_Procedure_Return_Type(cm, title);
  const long n = Get_Back_Count(cm, first);
  if (n > 0) Delete_Blank_Lines(cm, first - n - 1, n);
  long below = first - n - 1;
  if (n < 0) below = first == title ? title - 1 : first;
  // A comment that goes on with " _" holds the lines after it: the header goes below its last
  // line, or the rest of the comment would stand as code between procedures.
  while (below >= 1 && below < title - 1 && IsContinued(cm.Line(below))) ++below;
  Create_Header(cm, name, parameters, returns, below);
  Progress(cm.ProcStartLine(name, vbide::vbext_pk_Proc));
}

void frmAutoCoder::RefreshHeader(vbide::CodeModule& cm, long, long title) {
  const std::string description = Get_Field_From_Procedure_Header(cm, title - 1, "Description");
  const std::string date = Get_Field_From_Procedure_Header(cm, title - 1, "Date");
  std::string callers;
  if (HeaderFieldOn(FieldCalledFrom))
    callers = Get_Called_From_List(cm, title - 1, Get_Field_From_Procedure_Header(cm, title - 1, "Called From"));
  // The Name field holds the procedure's own name, a Static or Friend procedure's too.
  std::string name = ProcedureOwnName(cm, title);
  const std::string returns = Find_Procedure_Return_Type(cm, title);
  // Parameters that keep their names keep their comments, each its own: an Optional parameter or
  // one on a continuation line is known by its name, not by its first word.
  const std::string parameters =
      CarryParameterComments(Find_Parameter_String(cm, title), GetCurrentParameters(cm, title));
  // The comment and blank lines above the title hold the old header and are all the writer
  // touches: when it fails, they come back as they were and the Description and Date with them.
  const long first = HeaderSpaceStart(cm, title);
  EditKeepingText(cm, first, title - first + 1, [&](const std::string&) {
    // The writer replaces only the comment lines above the title that carry no tab: an old header
    // written with the indent option goes first, or it would stay beside the new one. The new one
    // goes where the old one stood, directly above the title; a comment of the user's above the old
    // header, which the first run wrote its header under, stays there.
    const long at = RemoveHeaderAboveTitle(cm, title);
    qv::Create_Header(cm, name, parameters, returns, at, description, txtName.Text(), callers, date, true);
  });
}

bool frmAutoCoder::Header_Exists(vbide::CodeModule& cm, long start, long title) {
  return vb::Rethrow(Name(), "Header_Exists", [&] {
    const std::string rule9 = "'" + vb::StringOf(9, Settings().Options.Comment);
    // 1 a header line, 0 the end of a procedure, -1 neither.
    // Tabs count as blanks here: the indent option writes a tab-indented header.
    auto test = [&](long line) {
      const std::string_view physical = cm.Line(line);
      const std::size_t first = physical.find_first_not_of(" \t");
      const std::string text(first == std::string::npos ? std::string_view() : physical.substr(first));
      const std::string head = vb::Left(text, 10);
      if (head == rule9 || head == "'---------" || head == "'*********") return 1;
      if (EndsProcedure(text)) return 0;
      return -1;
    };
    if (Old_Header_Exists(cm, start)) return true;
    if (start + 1 < title)
      for (long line = start + 1; line <= title; ++line)
        if (int found = test(line); found >= 0) return found == 1;
    const long declarations = cm.CountOfDeclarationLines();
    if (declarations == 0 && start == 1) return false;
    for (long line = start + 1; line >= std::max(1L, declarations); --line)
      if (int found = test(line); found >= 0) return found == 1;
    return false;
  });
}

bool frmAutoCoder::Old_Header_Exists(vbide::CodeModule& cm, long start) {
  try {
    for (long i = start + 1; i <= start + 18; ++i) {
      const std::string a = vb::LCase(Remove_Char(cm.Line(i + 1), " "));
      const std::string b = vb::LCase(Remove_Char(cm.Line(i + 2), " "));
      const std::string t = vb::Trim(cm.Line(i));
      if (a.starts_with("'name:") && b.starts_with("'description:") &&
          (t.starts_with("'---------") || t.starts_with("'*********")))
        return true;
      if (EndsProcedure(cm.Line(i))) return false;
    }
  } catch (const vb::VbError&) {
    // Past the end of the module: no older header there.
  }
  return false;
}

bool frmAutoCoder::Create_Header(vbide::CodeModule& cm, std::string_view name, std::string_view parameters,
                                 std::string_view returns, long line) {
  try {
    const HeaderSettings& h = Settings();
    // The name is written as the box holds it: a refresh writes the box's text too, and a second
    // run must not respell every Author line.
    if (chkUserName.Value() == vb::vbChecked) mstrUserName = txtName.Text();
    std::string callers;
    if (h.Options.Fields[kCalledFrom]) callers = Get_Called_From_List(cm, line + 1);
    const std::string values[HeaderFieldCount] = {std::string(name), "", std::string(parameters), std::string(returns), callers,
                                   mstrUserName, h.DateText, "", ""};
    // A header written straight under code or at the module's top opens with the indent-only line
    // the shared layout starts with, as a refresh writes it; else the next run's refresh adds it.
    std::vector<std::string> block;
    if (line < 1 || !vb::IsBlankText(cm.Line(line))) block.push_back(h.Options.Indent());
    // The Parameters field's continuation lines carry no indent; a line cut for its length goes on
    // as they do.
    for (std::string& physical : HeaderLines(h.Options, h.Rule, values, {.IndentedContinuations = false}))
      block.push_back(std::move(physical));
    cm.InsertLines(line + 1, vb::Join(block, kCrLf));
    return true;
  } catch (const vb::DriverStop&) {
    throw;
  } catch (...) {
    vb::VbError error = vb::CurrentError(std::current_exception());
    if (error.Number == vb::vbErrReadOnlyComponent) {
      error.Source += ".Create_Header";
      error.Description = ReadOnlyMessage(cm.Name());
    } else {
      error.Source += "." + Name() + ".Create_Header_AutoCoder";
    }
    throw error;
  }
}

long frmAutoCoder::Get_Back_Count(vbide::CodeModule& cm, long line) {
  return vb::Rethrow(Name(), "Get_Back_Count", [&] {
    if (line == 1) return -1L;
    // The top of the module ends the run of blank lines as a line of code would.
    long k = 1;
    while (line - k >= 1 && vb::IsBlankText(cm.Line(line - k))) ++k;
    return k - 2;
  });
}

void frmAutoCoder::Delete_Blank_Lines(vbide::CodeModule& cm, long first, long count) {
  vb::Rethrow(Name(), "Delete_Blank_Lines", [&] { cm.DeleteLines(first, count); });
}

std::string frmAutoCoder::Find_Parameter_String(vbide::CodeModule& cm, long line) {
  return vb::Rethrow(Name(), "Find_Parameter_String", [&] {
    // The whole title statement, however many lines it is continued over.
    const std::string s = JoinedDeclaration(cm, line);
    // The list ends at the parenthesis that closes the first one, so an array parameter's "()"
    // stays in the list and an array return type's "()" stays out of it. Parentheses are never
    // the second byte of a double-byte character, so the list is cut where the bytes say.
    const std::size_t open = s.find('(');
    if (open == std::string::npos) return std::string("None");
    std::size_t close = ClosingParen(s, open);
    if (close == std::string::npos) close = s.back() == ')' ? s.size() - 1 : s.find(')', open + 1);
    std::string p = close == std::string::npos ? std::string() : s.substr(open + 1, close - open - 1);
    p = vb::Replace(vb::Replace(p, "ByVal ", ""), "ByRef ", "");
    // A line break after every second comma; the positions past the text's first length stay.
    const std::string breakText = "\r'" + Settings().Options.Comment + kContinuation;
    const long n = vb::Len(p);
    bool flag = false, quoted = false;
    for (long i = 1; i <= n; ++i) {
      if (vb::Mid(p, i, 1) == "\"") quoted = !quoted;
      if (quoted || vb::Mid(p, i, 1) != ",") continue;
      if (flag) p = vb::Left(p, i) + breakText + vb::Mid(p, i + 1);
      flag = !flag;
    }
    return vb::Trim(p).empty() ? std::string("None") : p;
  });
}

std::string frmAutoCoder::Find_Procedure_Return_Type(vbide::CodeModule& cm, long line) {
  return vb::Rethrow(Name(), "Find_Procedure_Return_Type", [&]() -> std::string {
    // A Sub, and a procedure whose type is not written, return Nothing here.
    const std::vector<Declared> title = ReadDeclaredNames(JoinedDeclaration(cm, line), false);
    if (title.empty() || title.front().kind != DeclKind::Procedure || title.front().type.empty()) return "Nothing";
    return title.front().type;
  });
}

}  // namespace qv

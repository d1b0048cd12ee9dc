#include "builders/ErrorHandlers.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "codemodel/CodeReader.h"
#include "codemodel/Declarations.h"
#include "codemodel/EditKeepingText.h"
#include "codemodel/StandardElements.h"
#include "codemodel/VbLimits.h"
#include "codemodel/WritePlaces.h"
#include "codemodel/modCodeMaintainanceSplitting.h"
#include "commands/modVBIDEFunctionsRecoder.h"
#include "codemodel/modGeneralCode.h"
#include "codemodel/modVBIDEFunctions.h"
#include "codemodel/modVBIDEFunctionsDeclaration.h"
#include "codemodel/modVBIDEFunctionsLineKinds.h"
#include "codemodel/modVBIDEFunctionsLineText.h"
#include "core/OptionKeys.h"
#include "core/modGeneralEnvironment.h"
#include "core/modRegistry.h"
#include "core/modSettings.h"
#include "host/ConnectServices.h"
#include "vbide/Statements.h"
#include "vbrt/runtime/Dates.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/Format.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/StringLiteral.h"
#include "vbrt/text/Text.h"

namespace qv {

namespace {

constexpr std::string_view kModule = "modVBIDEFunctions";
constexpr std::string_view kLabel = "errHandler";
// How far below its title a procedure's end line is looked for.
constexpr long kEndSearchLines = 1000;

enum class Kind { Show, Raise, Next, Blank };

std::string LineAt(vbide::CodeModule& cm, long line) { return cm.Lines(line, 1); }

bool IsStandardModule(const vbide::CodeModule& cm) {
  return cm.Parent() && cm.Parent()->Type() == vbide::vbext_ct_StdModule;
}

// The IDE rewrites every On Error GoTo statement it keeps as "On Error GoTo"; the code model keeps
// lines as they were written (the handlers here write "Goto"), so the test ignores case.
constexpr std::string_view kOnErrorGoTo = "On Error GoTo ";
bool IsOnErrorGoTo(std::string_view trimmedLine) {
  return vb::IEquals(trimmedLine.substr(0, kOnErrorGoTo.size()), kOnErrorGoTo);
}

// An On Error GoTo statement on the line, behind its line number and indentation.
bool HoldsOnErrorGoTo(std::string_view line) { return IsOnErrorGoTo(vb::Trim(Remove_LineNumber_From_Line(line))); }

// An On Error Resume Next statement on the line, in any letter case ("Next" writes "next").
bool HoldsResumeNext(std::string_view line) {
  constexpr std::string_view kResumeNext = "On Error Resume Next";
  const std::string text = vb::Trim(Remove_Comments(Remove_LineNumber_From_Line(line), false));
  return text.size() >= kResumeNext.size() && vb::IEquals(std::string_view(text).substr(0, kResumeNext.size()), kResumeNext) &&
         (text.size() == kResumeNext.size() || text[kResumeNext.size()] == ' ' || text[kResumeNext.size()] == ':');
}

// The labels lines first to last define, a continued statement's later lines left out; with
// `numbers`, their line numbers too (as VB compares them: 010 is 10).
std::vector<std::string> LabelsOf(const std::vector<std::string>& lines, bool numbers = false) {
  std::vector<std::string> labels;
  bool continued = false;
  for (const std::string& line : lines) {
    if (!continued)
      if (const CodeLine read = ReadCodeLine(line); !read.label.empty() && (numbers || !read.lineNumber)) {
        std::string_view label = read.label;
        if (read.lineNumber)
          while (label.size() > 1 && label.front() == '0') label.remove_prefix(1);
        labels.emplace_back(label);
      }
    continued = Is_Continued_Line(line);
  }
  return labels;
}

std::vector<std::string> LinesBetween(vbide::CodeModule& cm, long first, long last) {
  std::vector<std::string> lines;
  for (long l = std::max(1L, first); l <= last && l <= cm.CountOfLines(); ++l) lines.push_back(LineAt(cm, l));
  return lines;
}

bool Defines(const std::vector<std::string>& labels, std::string_view label) {
  for (const std::string& defined : labels)
    if (vb::IEquals(defined, label)) return true;
  return false;
}

// The handler's label: "errHandler", or, when the procedure already uses that name for a label of
// its own, the first "errHandler1", "errHandler2" ... it does not use; a label defined twice in one
// procedure stops the module from compiling.
std::string FreeLabel(const std::vector<std::string>& labels) {
  std::string label(kLabel);
  for (int n = 1; Defines(labels, label); ++n) label = std::string(kLabel) + std::to_string(n);
  return label;
}

// The Err.Source line of the Show and Raise handlers (Show indents it four blanks further).
std::string SourceLine(const vbide::CodeModule& cm, std::string_view name) {
  if (IsStandardModule(cm)) return "Err.Source = Err.Source & vb_module_name & \"." + std::string(name) + "\"";
  return "Err.Source = Err.Source & \".\"  & typename(Me) & \"." + std::string(name) + "\"";
}

// The On Error line under the line `after` (a title's last line), an empty line on each side of it.
void InsertOnErrorLine(vbide::CodeModule& cm, long after, std::string_view onError) {
  cm.InsertLines(after + 1, std::string(vb::vbCr) + std::string(onError));
  if (!vb::Trim(LineAt(cm, after + 3)).empty()) cm.InsertLines(after + 3, "");
}

// The insertion frame of the four standard handlers: the title's last line and the body come out,
// the closing lines go in above the end line, the text goes back and the On Error line under the
// title.
void WriteHandler(vbide::CodeModule& cm, long definitionEnd, long endLine, const std::vector<std::string>& closing,
                  bool strip, std::string_view onError) {
  const long d = definitionEnd;
  if (endLine <= d) return;
  EditKeepingText(cm, d, endLine - d, [&](const std::string& original) {
    cm.DeleteLines(d, endLine - d);
    for (auto line = closing.rbegin(); line != closing.rend(); ++line) cm.InsertLines(d, *line);
    std::string text = original;
    if (strip) {
      // The title's own lines stay as written: only a title on one line loses its indent; the
      // last line of a continued one keeps it.
      const bool continuedTitle = d > 1 && Is_Continued_Line(LineAt(cm, d - 1));
      text = continuedTitle ? vb::RTrim(text) : vb::Trim(text);
      if (text.empty() || text.back() != '\n') text += vb::vbCrLf;
    }
    cm.InsertLines(d, text);
    InsertOnErrorLine(cm, d, onError);
  });
}

// A procedure titled in each branch of an #If block, each title with code of its own under it: each
// build gets its own On Error line under its title, and the closing lines go in once, above the End
// line below the block, which every build shares. The code stays as it is written.
void WriteInBranches(vbide::CodeModule& cm, const std::vector<long>& afters, long endLine,
                     const std::vector<std::string>& closing, std::string_view onError) {
  const long first = afters.front();
  EditKeepingText(cm, first, endLine - first + 1, [&](const std::string&) {
    if (!closing.empty()) {
      for (auto line = closing.rbegin(); line != closing.rend(); ++line) cm.InsertLines(endLine, *line);
      if (!vb::Trim(LineAt(cm, endLine - 1)).empty()) cm.InsertLines(endLine, "");
    }
    for (auto after = afters.rbegin(); after != afters.rend(); ++after) InsertOnErrorLine(cm, *after, onError);
  });
}

// The closing lines of a kind, top to bottom, between the body and the End line.
std::vector<std::string> ClosingLines(const vbide::CodeModule& cm, Kind kind, const std::string& label,
                                      std::string_view name, std::string_view kindWord) {
  const std::string& t = gstrTabs;
  const std::string exit = "Exit " + std::string(kindWord);
  switch (kind) {
    case Kind::Show:
      return {exit, " ", " " + label + ": ", " ", t + "With frmVBError ", t + "    " + SourceLine(cm, name),
              t + "    Set .Error = Err", "     ", t + "    .Show vbModal   ", t + "    Set frmVBError = Nothing   ",
              t + "End With  ", " "};
    case Kind::Raise:
      return {exit, " ", " " + label + ": ", " ", t + SourceLine(cm, name), "",
              t + "Err.Raise Err.Number, Err.Source, Err.Description", " "};
    case Kind::Blank:
      return {exit, " ", " " + label + ": ", " ", " ", " ", " "};
    case Kind::Next:
      break;
  }
  return {};
}

// A standard handler for the procedure whose title block ends on the line `afters` holds (one a
// build when it is titled in each branch of an #If block) and whose End is on endLine. Show and
// Raise name the module through its constant, which a standard module gets with the handler.
void CreateHandler(vbide::CodeModule& cm, Kind kind, std::vector<long> afters, long endLine, std::string_view name,
                   std::string_view kindWord) {
  // The constant goes in above the procedure first, which moves the procedure down a line; where
  // it has no place, nothing is written.
  if ((kind == Kind::Raise || kind == Kind::Show) && IsStandardModule(cm) && Ensure_VB_Module_Name_Is_Defined(cm)) {
    for (long& after : afters) ++after;
    ++endLine;
  }
  const std::string label = FreeLabel(LabelsOf(LinesBetween(cm, afters.front() + 1, endLine - 1)));
  const std::string onError = kind == Kind::Next ? "On Error Resume next" : "On Error Goto " + label;
  const std::vector<std::string> closing = ClosingLines(cm, kind, label, name, kindWord);
  if (afters.size() == 1)
    WriteHandler(cm, afters.front(), endLine, closing, kind != Kind::Next, onError);
  else
    WriteInBranches(cm, afters, endLine, closing, onError);
}

struct FoundProcedure {
  long title = 0;
  std::string name;
  std::string kind;
  bool property = false;
};

// Scans up from the line to the title of the procedure that holds it; nothing when the scan meets
// an end line or passes line 1 first, or when the only titles met already have a handler.
std::optional<FoundProcedure> FindProcedureAbove(vbide::CodeModule& cm, long line, bool properties) {
  for (long l = line;; --l) {
    if (l < 1) return std::nullopt;
    if (At_Procedure_End(cm, l)) return std::nullopt;
    const std::string text = LineAt(cm, l);
    const bool title = Is_Procedure_Title(text);
    const bool property = !title && properties && Is_Property_Title(text);
    if (!title && !property) continue;
    // A procedure written on one line has no room for a handler: it stays as it is.
    if (Is_One_Line_Procedure(cm, l)) return std::nullopt;
    if (Handler_Exists(cm, l)) continue;
    FoundProcedure found{l, WithoutStaticWord(Find_Procedure_Name(cm, l)), ProcedureKindWord(text),
                         property};
    if (property) {
      for (std::string_view prefix : {"Property Get ", "Property Let ", "Property Set "})
        found.name = vb::Replace(found.name, prefix, "");
      found.kind = "Property";
    }
    return found;
  }
}

bool HoldsHandler(vbide::CodeModule& cm, long from, long to, bool resumeNext) {
  for (long l = from; l <= to; ++l)
    if (resumeNext ? HoldsResumeNext(LineAt(cm, l)) : HoldsOnErrorGoTo(LineAt(cm, l))) return true;
  return false;
}

void AddErrorCode(vbide::CodeModule& cm, std::string_view procedureName, long line, Kind kind,
                  std::string_view procedure) {
  GuardWrite(kModule, &cm, procedure, [&] {
    Set_Tabs();
    std::optional<FoundProcedure> found = FindProcedureAbove(cm, line, kind == Kind::Raise);
    if (!found) return;
    // A property procedure is Raise's alone and is taken whatever name the caller gives.
    if (!found->property && found->name != procedureName) return;
    const HandlerPlaces place = HandlerPlacesOf(cm, found->title);
    if (place.end == 0 || place.end - place.title > kEndSearchLines)
      vb::Raise(vb::vbErrInvalidProcedureCall, "",
                "No end line was found within " + std::to_string(kEndSearchLines) + " lines below the title of " +
                    found->name + "; the procedure is left as it was.");
    // One with no room for a handler stays as it is, as a procedure written on one line does.
    if (!place) return;
    // A handler below the lines the first test looks at is a handler all the same; "Next" leaves a
    // procedure alone that already resumes next, so a second run adds no second statement.
    if (HoldsHandler(cm, place.title, place.end, kind == Kind::Next)) return;
    static constexpr std::string_view kWriters[] = {"Create_Show_Error_Handler", "Create_Raise_Error_Handler",
                                                    "Create_Next_Error_Handler", "Create_Blank_Error_Handler"};
    vb::Rethrow(kModule, kWriters[static_cast<int>(kind)],
                [&] { CreateHandler(cm, kind, place.afters, place.end, found->name, found->kind); });
  });
}

// The lines InsertLines makes of the template (at CR LF, LF, or a CR outside a string literal), so
// that what is checked (labels, lengths, a closing continuation) is what is written.
std::vector<std::string> TemplateLines(const std::string& text) {
  const std::vector<std::string_view> lines = vbide::code::InsertedLines(text);
  return {lines.begin(), lines.end()};
}

// The labels a template's text defines.
std::vector<std::string> TemplateLabels(const std::string& text) { return LabelsOf(TemplateLines(text)); }

// Why the expanded template can't go into the procedure whose lines are `own`, as the person is told
// it; empty when it can. Each reason would leave a module VB does not compile: a label or line
// number defined twice, a line longer than VB reads, the procedure ended inside its handler.
std::string TemplateRefusal(const std::string& text, const std::vector<std::string>& own, std::string_view procedure,
                            std::string_view handler) {
  const std::string named = "The error handler '" + std::string(handler) + "'";
  const std::string tail = "; the procedure " + std::string(procedure) + " was left as it was.";
  const std::vector<std::string> lines = TemplateLines(text);
  // The lines as filled in keep to what VB reads, by the one rule every writer counts by.
  if (const std::string breach = VbLimitBreach(lines); !breach.empty()) return named + " would write " + breach + tail;
  for (const std::string& line : lines)
    if (EndsProcedure(line)) return named + " ends the procedure itself (" + vb::Trim(line) + ")" + tail;
  // Its last statement would run on into the procedure's End line.
  const auto last = std::find_if(lines.rbegin(), lines.rend(), [](const std::string& line) { return !vb::Trim(line).empty(); });
  if (last != lines.rend() && Is_Continued_Line(*last))
    return named + " ends on a line continuation (" + vb::Trim(*last) + ")" + tail;
  const std::vector<std::string> brought = LabelsOf(lines, true), procedures = LabelsOf(own, true);
  for (std::size_t i = 0; i < brought.size(); ++i) {
    if (Defines(procedures, brought[i]))
      return "The procedure " + std::string(procedure) + " already has the label " + brought[i] +
             " that the error handler '" + std::string(handler) + "' adds; it was left as it was.";
    if (Defines(std::vector<std::string>(brought.begin(), brought.begin() + static_cast<long>(i)), brought[i]))
      return named + " defines the label " + brought[i] + " twice" + tail;
  }
  return {};
}

std::string ExpandTemplate(std::string text, const vbide::VBComponent& component, std::string_view procedureName,
                           std::string_view userName) {
  const vb::VbDate now = vb::Now();
  text = vb::Replace(text, "<Procedure Name>", procedureName);
  if (component.Type() == vbide::vbext_ct_StdModule) {
    text = vb::Replace(text, "<Module Name>", "vb_Module_Name");
    // A template written for classes and forms names its object at run time; here the constant does.
    text = vb::Replace(text, "\".\" & TypeName(Me)", "vb_Module_Name");
  } else {
    text = vb::Replace(text, "<Module Name>", "TypeName (Me)");
  }
  std::string project;
  vb::Try([&] {
    vbide::VBProject* owner = component.Project();
    if (owner && owner->VBE() && owner->VBE()->ActiveVBProject()) project = owner->VBE()->ActiveVBProject()->Name();
  });
  text = vb::Replace(text, "<Project Name>", project);
  text = FillElement(text, "<Username>", userName);
  text = FillElement(text, "<Date>", vb::Format(now, setting::DateFormat.Read()));
  text = vb::Replace(text, "<Time>", vb::Format(now, "hh:mm"));
  return text;
}

// Whether a filled-in template names its module through the module-name constant; a standard
// module gets the constant only for a handler that uses it.
bool NamesModule(const std::string& text) { return vb::InStr(1, text, "vb_Module_Name", vb::vbTextCompare) > 0; }

bool CustomErrorStored(std::string_view name) {
  for (const std::string& stored : GetCustomErrors())
    if (!stored.empty() && stored == name) return true;
  return false;
}

}  // namespace

namespace {

// Whether the title opens an #Else or #ElseIf branch, only comments and blank lines between: a
// further title of a procedure titled in each branch. (Its first title, under the #If, finds no End
// of its own before the next title, or finds the End below a body the titles share.)
bool OpensLaterBranch(const vbide::CodeModule& cm, long title) {
  for (long l = title - 1; l >= 1; --l) {
    const std::string_view text = cm.Line(l);
    const Directive directive = DirectiveOf(text);
    if (directive != Directive::None) return directive == Directive::Else || directive == Directive::ElseIf;
    if (!vb::Trim(text).empty() && !Is_Comment_Line(text)) return false;
  }
  return false;
}

// The title blocks' last lines of a procedure titled in each branch of one #If block whose #End If
// comes before the End: none when a title stands in another block or a second one in one branch.
std::vector<long> BranchTitles(const CodeReading& read, const vbide::CodeModule& cm, const ProcedureLines& p) {
  const Place place = read.PlaceOf(p.title);
  if (place.block <= 0) return {};
  const DirectiveBlock& block = read.Blocks()[static_cast<std::size_t>(place.block - 1)];
  if (block.endLine == 0 || block.endLine >= p.end) return {};
  std::vector<long> titles{p.title};
  titles.insert(titles.end(), p.otherTitles.begin(), p.otherTitles.end());
  std::vector<long> afters;
  std::vector<int> branches;
  for (long title : titles) {
    const Place at = read.PlaceOf(title);
    if (at.block != place.block || std::find(branches.begin(), branches.end(), at.branch) != branches.end()) return {};
    branches.push_back(at.branch);
    afters.push_back(StatementEnd(cm, title, p.end));
  }
  return afters;
}

}  // namespace

HandlerPlaces HandlerPlacesOf(const vbide::CodeModule& cm, long title) {
  const HandlerPlace place = HandlerPlaceOf(cm, title);
  // Only then is the module read whole.
  if (!place || OpensLaterBranch(cm, title)) {
    const CodeReading read(cm);
    const ProcedureLines* p = read.ProcedureAt(title);
    if (p && !p->otherTitles.empty() && p->end != 0) {
      // Titles above one shared body, or each with code of its own.
      if (const HandlerPlace shared = HandlerPlaceOf(cm, p->title)) return {p->title, {shared.after}, shared.end, true};
      return {p->title, BranchTitles(read, cm, *p), p->end, true};
    }
  }
  if (!place) return {title, {}, place.end, false};
  return {title, {place.after}, place.end, false};
}

std::string ProcedureKindWord(std::string_view titleLine) {
  for (const std::string& word : vb::Split(vb::Trim(titleLine), " "))
    if (!word.empty() && word != "Public" && word != "Private" && word != "Friend" && word != "Static") return word;
  return "";
}

// ---- standard handlers -------------------------------------------------------------------------

void Add_Show_Error_Code(vbide::CodeModule& cm, std::string_view procedureName, long line) {
  AddErrorCode(cm, procedureName, line, Kind::Show, "Add_Show_Error_Code");
}

void Add_Raise_Error_Code(vbide::CodeModule& cm, std::string_view procedureName, long line) {
  AddErrorCode(cm, procedureName, line, Kind::Raise, "Add_Raise_Error_Code");
}

void Add_Next_Error_Code(vbide::CodeModule& cm, std::string_view procedureName, long line) {
  AddErrorCode(cm, procedureName, line, Kind::Next, "Add_Next_Error_Code");
}

void Add_Blank_Error_Code(vbide::CodeModule& cm, std::string_view procedureName, long line) {
  AddErrorCode(cm, procedureName, line, Kind::Blank, "Add_Blank_Error_Code");
}

void Create_Show_Error_Handler(vbide::CodeModule& cm, long definitionEndLine, long endLine,
                               std::string_view procedureName, std::string_view kind) {
  vb::Rethrow(kModule, "Create_Show_Error_Handler",
              [&] { CreateHandler(cm, Kind::Show, {definitionEndLine}, endLine, procedureName, kind); });
}

void Create_Raise_Error_Handler(vbide::CodeModule& cm, long definitionEndLine, long endLine,
                                std::string_view procedureName, std::string_view kind) {
  vb::Rethrow(kModule, "Create_Raise_Error_Handler",
              [&] { CreateHandler(cm, Kind::Raise, {definitionEndLine}, endLine, procedureName, kind); });
}

void Create_Next_Error_Handler(vbide::CodeModule& cm, long definitionEndLine, long endLine,
                               std::string_view procedureName, std::string_view kind) {
  vb::Rethrow(kModule, "Create_Next_Error_Handler",
              [&] { CreateHandler(cm, Kind::Next, {definitionEndLine}, endLine, procedureName, kind); });
}

void Create_Blank_Error_Handler(vbide::CodeModule& cm, long definitionEndLine, long endLine,
                                std::string_view procedureName, std::string_view kind) {
  vb::Rethrow(kModule, "Create_Blank_Error_Handler",
              [&] { CreateHandler(cm, Kind::Blank, {definitionEndLine}, endLine, procedureName, kind); });
}

bool Handler_Exists(vbide::CodeModule& cm, long line) {
  return vb::Rethrow(kModule, "Handler_Exists", [&] {
    const long last = std::min(line + 18, cm.CountOfLines());
    for (long l = line + 1; l <= last; ++l) {
      const std::string text = LineAt(cm, l);
      // A line number is no part of the statement.
      if (HoldsOnErrorGoTo(text)) return true;
      // The procedure's End, however far it is indented: read past it, the scan would take the next
      // procedure's handler for this one's, and the procedure would get none.
      if (EndsProcedure(text)) return false;
    }
    return false;
  });
}

namespace {

// True when the module-level statements of lines 1 to `declarations` declare `name`, however it is
// written: with or without a scope, in another letter case, with a type character, as one of several
// names of the statement. VB refuses a second declaration of it ("Duplicate definition"), whichever
// spelling the first one has; a Type's member of that name is no module-level name.
bool DeclarationsDeclare(const vbide::CodeModule& cm, long declarations, std::string_view name) {
  if (declarations < 1) return false;
  for (const Declared& d : ReadDeclarations(cm, 1, declarations, true))
    if (d.kind != DeclKind::TypeMember && vb::IEquals(d.name, name)) return true;
  return false;
}

}  // namespace

void Check_VB_Module_Name_Place(const vbide::CodeModule& cm) {
  if (!DeclarationsDeclare(cm, cm.CountOfDeclarationLines(), "VB_MODULE_NAME")) DeclarationsEnd(cm);
}

long Ensure_VB_Module_Name_Is_Defined(vbide::CodeModule& cm) {
  // No place for the constant: the writer that needs it must write nothing that names it.
  vb::Rethrow(kModule, "Ensure_VB_Module_Name_Is_Defined", [&] { Check_VB_Module_Name_Place(cm); });
  bool refused = false;
  const long added = vb::Guard(kModule, "Ensure_VB_Module_Name_Is_Defined", 0L, [&] {
    const long declarations = cm.CountOfDeclarationLines();
    if (DeclarationsDeclare(cm, declarations, "VB_MODULE_NAME")) return 0L;
    const long at = DeclarationsEnd(cm);
    refused = vb::IgnoreErrors({vb::vbErrReadOnlyComponent}, [&] {
      cm.InsertLines(at, "Private Const VB_MODULE_NAME = " + vb::QuotedLiteral("." + cm.Name()) + " '* Used in Error Handling");
    }) != 0;
    return refused ? 0L : at;
  });
  // A read-only module's refusal is no fault of this procedure: the writer that called it tells the
  // person the module is read-only, as for any other refused change.
  if (refused) vb::Raise(vb::vbErrReadOnlyComponent, std::string(kModule), vb::ErrorDescription(vb::vbErrReadOnlyComponent));
  return added;
}

// ---- custom handlers ---------------------------------------------------------------------------

std::string CustomErrorTemplate(std::string_view handlerName) {
  return GetRegistryValue(reg::HKEY_CURRENT_USER, SettingsSubkeyPath(SubtreeCustomErrorHandlers), handlerName);
}

std::string CustomErrorNotFoundMessage(std::string_view handlerName) {
  return "Custom error '" + std::string(handlerName) + "' not found!";
}

bool CreateCustomErrorHandler(vbide::VBComponent& component, vbide::CodePane& pane, vbide::CodeModule& cm,
                              std::string_view handlerName) {
  bool result = true;
  GuardWrite(kModule, &cm, "CreateCustomErrorHandler", [&] {
    long line = 0, endLine = 0;
    vb::Column column, endColumn;
    pane.GetSelection(line, column, endLine, endColumn);
    if (Handler_Exists(cm, line)) return;
    // A menu caption carries its access-key marker; a template stored with an "&" keeps it.
    std::string name(handlerName);
    if (!CustomErrorStored(name)) name = vb::Replace(name, "&", "");
    vbide::vbext_ProcKind procKind = vbide::vbext_pk_Proc;
    const std::string procedure = cm.ProcOfLine(line, procKind);
    const vbide::Members members = cm.Members();
    const vbide::Member* member = nullptr;
    for (const vbide::Member& m : members)
      if (m.Name() == procedure && m.Type() == vbide::vbext_mt_Method) member = &m;
    if (!member) return;
    const long bodyLine = cm.ProcBodyLine(procedure, vbide::vbext_pk_Proc);
    // The procedure's End line by the code model: a module's closing #End If below it, or a
    // comment behind the End, is no part of it. One with no room for a handler stays as it is.
    const HandlerPlaces place = HandlerPlacesOf(cm, bodyLine);
    if (!place) return;
    const std::string kind = ProcedureKindWord(LineAt(cm, bodyLine));
    if (ReturnCustomError(name).empty()) {
      vb::MsgBox(CustomErrorNotFoundMessage(name), vb::vbExclamation);
      result = false;
      return;
    }
    const std::string user = GetCurrentUser();
    const long start = cm.ProcStartLine(procedure, vbide::vbext_pk_Proc);
    Create_Custom_Error(cm, component, procedure, *member, start, place.end + 1, kind, name, user);
  });
  return result;
}

void Create_Custom_Error(vbide::CodeModule& cm, vbide::VBComponent& component, std::string_view procedureName,
                         const vbide::Member&, long startLine, long afterEndLine, std::string_view kind,
                         std::string_view handlerName, std::string_view userName) {
  GuardWrite(kModule, &cm, "Create_Custom_Error", [&] {
    for (long l = startLine; l < afterEndLine; ++l)
      if (vb::InStr(1, Remove_Comments(LineAt(cm, l), false), kOnErrorGoTo, vb::vbTextCompare) > 0) return;
    std::string text = CustomErrorTemplate(handlerName);
    if (text == NotFound) return;
    text = ExpandTemplate(text, component, procedureName, userName);
    // The labels the template brings must be new to the procedure; its own label is chosen so.
    const std::vector<std::string> lines = LinesBetween(cm, startLine, afterEndLine - 1);
    if (const std::string refusal = TemplateRefusal(text, lines, procedureName, handlerName); !refusal.empty()) {
      vb::MsgBox(refusal, vb::vbExclamation);
      return;
    }
    const std::vector<std::string> own = LabelsOf(lines);
    std::vector<std::string> brought = TemplateLabels(text);
    brought.insert(brought.end(), own.begin(), own.end());
    const std::string label = FreeLabel(brought);
    const bool namesModule = component.Type() == vbide::vbext_ct_StdModule && NamesModule(text);
    if (namesModule) Check_VB_Module_Name_Place(cm);
    EditKeepingText(cm, startLine, afterEndLine - startLine, [&](const std::string&) {
      std::string kept = afterEndLine - 1 > startLine ? cm.Lines(startLine, afterEndLine - 1 - startLine) : "";
      // The end line stays as the person wrote it, a comment behind it included.
      std::string endLine = LineAt(cm, afterEndLine - 1);
      if (!EndsProcedure(endLine)) endLine = "End " + std::string(kind);
      cm.DeleteLines(startLine, afterEndLine - startLine);
      cm.InsertLines(startLine, endLine);
      if (kept.empty() || kept.back() != '\n') kept += vb::vbCrLf;
      for (const std::string& line : {text, std::string(" "), label + ":", std::string(" "),
                                      "Exit " + std::string(kind), kept})
        cm.InsertLines(startLine, line);
      // The On Error line goes where the code model places a handler's first line: under each
      // build's title when the procedure is titled in each branch of an #If block.
      const std::vector<long> afters = HandlerPlacesOf(cm, cm.ProcBodyLine(procedureName, vbide::vbext_pk_Proc)).afters;
      if (afters.empty()) vb::Raise(vb::vbErrInvalidProcedureCall, "", "No place was found for the On Error line.");
      for (auto after = afters.rbegin(); after != afters.rend(); ++after)
        InsertOnErrorLine(cm, *after, "On Error Goto " + label);
    });
    if (namesModule) Ensure_VB_Module_Name_Is_Defined(cm);
  });
}

void Create_Custom_Error_For_Control_Coder(vbide::CodeModule& cm, vbide::VBComponent& component,
                                           std::string_view eventName, std::string_view controlName,
                                           long firstLine, long lastLine, std::string_view kind,
                                           std::string_view handlerName, std::string_view userName) {
  vb::Guard(kModule, "Create_Custom_Error_For_Control_Coder", [&] {
    std::string text = CustomErrorTemplate(handlerName);
    if (text == NotFound) {
      vb::MsgBox(CustomErrorNotFoundMessage(handlerName), vb::vbExclamation);
      return;
    }
    // The event arrives as the title writes it, with its parameter list; the procedure's name
    // is the control's name and the event's bare name.
    const std::string procedure =
        std::string(controlName) + "_" + std::string(eventName.substr(0, eventName.find('(')));
    text = ExpandTemplate(text, component, procedure, userName);
    const long count = lastLine - firstLine + 1;
    const std::vector<std::string> lines = LinesBetween(cm, firstLine, lastLine);
    if (const std::string refusal = TemplateRefusal(text, lines, procedure, handlerName); !refusal.empty()) {
      vb::MsgBox(refusal, vb::vbExclamation);
      return;
    }
    // The new procedure's label is one neither its lines nor the template define.
    std::vector<std::string> labels = TemplateLabels(text);
    for (const std::string& label : LabelsOf(lines)) labels.push_back(label);
    const std::string label = FreeLabel(labels);
    const bool namesModule = component.Type() == vbide::vbext_ct_StdModule && NamesModule(text);
    if (namesModule) Check_VB_Module_Name_Place(cm);
    EditKeepingText(cm, firstLine, count, [&](const std::string& original) {
      cm.DeleteLines(firstLine, count);
      std::string kept = vb::Trim(original);
      if (kept.empty() || kept.back() != '\n') kept += vb::vbCrLf;
      for (const std::string& line : {text, std::string(" "), label + ":", std::string(" "),
                                      "Exit " + std::string(kind), kept})
        cm.InsertLines(firstLine, line);
      InsertOnErrorLine(cm, firstLine - 1, "On Error Goto " + label);
    });
    if (namesModule) Ensure_VB_Module_Name_Is_Defined(cm);
  });
}

// ---- the entries through which the host, the recoder and the code window reach the writers ----

void InstallErrorHandlerEntries() {
  ConnectServices& host = Services();
  host.Add_Show_Error_Code = Add_Show_Error_Code;
  host.Add_Raise_Error_Code = Add_Raise_Error_Code;
  host.Add_Next_Error_Code = Add_Next_Error_Code;
  host.Add_Blank_Error_Code = Add_Blank_Error_Code;
  host.Create_Custom_Error_For_Control_Coder = Create_Custom_Error_For_Control_Coder;
  RecoderEntries& recoder = Recoder();
  recoder.Handler_Exists = Handler_Exists;
  // The n-th "Custo&m Errors" item: its caption names the template.
  recoder.CustomErrorClick = [](int, const std::string& caption) {
    vb::Try([&] {
      if (!gobjVBInstance) return;
      auto component = gobjVBInstance->SelectedVBComponent();
      auto pane = gobjVBInstance->ActiveCodePane();
      auto cm = pane ? pane->CodeModule() : nullptr;
      if (!component || !pane || !cm) return;
      CreateCustomErrorHandler(*component, *pane, *cm, caption);
    });
  };
}

namespace {
const bool entriesInstalled = (InstallErrorHandlerEntries(), true);
}  // namespace

}  // namespace qv

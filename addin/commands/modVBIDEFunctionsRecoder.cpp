// The procedure recoder's dispatcher and its command table.
#include "commands/modVBIDEFunctionsRecoder.h"

#include "core/RowChecks.h"
#include "core/ToolKeys.h"
#include "core/ToolTables.h"
#include "codemodel/modGeneralCode.h"
#include "codemodel/ProcedureHeader.h"
#include "codemodel/modVBIDEFunctions.h"
#include "codemodel/modVBIDEFunctionsLineKinds.h"
#include "host/ConnectServices.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/Text.h"

namespace qv {

namespace {

constexpr std::string_view kModule = "modVBIDEFunctions";

// What one dispatch knows: the line, the selection's other corners and the procedure.
struct Dispatch {
  // Borrowed, not owned: it points at the module held by the shared pointer given to
  // RunRecoderCommand, so a Dispatch must not outlive that call.
  vbide::CodeModule& cm;
  std::string procedure;
  long line;
  vb::Column startColumn;
  // Stays 0 when the caller named a line, because no selection is read then; a routine that needs
  // a real end line has to find it itself.
  long endLine;
  // A module without a pane raises the object-not-set error here, which ends in the dispatcher's
  // catch blocks instead of a null dereference.
  vbide::CodePane& Pane() const {
    auto pane = cm.CodePane();
    if (!pane) vb::Raise(vb::vbErrObjectNotSet);
    return *pane;
  }
};

// An entry nobody has set is skipped without an error, so its command simply does nothing.
template <class Entry, class... Args>
void RunEntry(const Entry& entry, Args&&... args) {
  if (entry) entry(std::forward<Args>(args)...);
}

// One recoder command: its tool key (menu item, toolbar button, placement, hot key, popup item),
// the command key the dispatcher compares, whether it runs only on a selection over several lines,
// and its routine.
struct RecoderCommand {
  std::string_view ToolKey;
  std::string_view CommandKey;
  bool RangeOnly;
  // A plain function pointer keeps the table constexpr, so the lambdas below cannot capture;
  // whatever a routine needs must reach it through Dispatch.
  void (*Run)(Dispatch& d);
};

// The dispatcher compares the keys in this order.
constexpr RecoderCommand kCommands[] = {
    {ShowErrorKey, ShowErrorCommandKey, false,
     [](Dispatch& d) { RunEntry(Services().Add_Show_Error_Code, d.cm, d.procedure, d.line); }},
    {RaiseErrorKey, RaiseErrorCommandKey, false,
     [](Dispatch& d) { RunEntry(Services().Add_Raise_Error_Code, d.cm, d.procedure, d.line); }},
    {NextErrorKey, NextErrorCommandKey, false,
     [](Dispatch& d) { RunEntry(Services().Add_Next_Error_Code, d.cm, d.procedure, d.line); }},
    {BlankErrorKey, BlankErrorCommandKey, false,
     [](Dispatch& d) { RunEntry(Services().Add_Blank_Error_Code, d.cm, d.procedure, d.line); }},
    {ProcedureHeaderKey, "CPRProHe80", false,
     [](Dispatch& d) {
       bool noCallers = false;
       Add_Procedure_Header(d.cm, d.procedure, d.line, noCallers);
     }},
    {ThreeLineCommentKey, "CPRLineComB81", false,
     [](Dispatch& d) { Write_3Line_Comment_Block(d.cm, d.line); }},
    {SplitLineKey, "sdfgsdfgsdfg431sgsdf", false,
     [](Dispatch& d) { LineSplitter(d.cm, d.line, d.startColumn); }},
    {JoinLinesKey, "rdfyilf567cdrtrtf", false,
     [](Dispatch& d) { JoinLines(d.cm, d.line, d.startColumn); }},
    {ReverseStringKey, "sf4gsd456fgasdf4g", false,
     [](Dispatch& d) { ReverseString(d.Pane()); }},
    {AutoWithKey, "sdfg351sfghbyh4", true,
     [](Dispatch& d) { Auto_With(d.cm, d.line, d.endLine); }},
    {SortLinesKey, "ewrqwrfdggfdg397gdsfgsfdgsf", true,
     [](Dispatch& d) { SortCodeModLines(d.cm, d.line, d.endLine); }},
    {RemoveLineNumbersKey, "sdfgsdfgsdfg430esrgesrgse", true,
     [](Dispatch& d) { RemoveLineNumbersFromSelectedCode(d.cm, d.line, d.endLine); }},
    {AddLineNumbersKey, "rgweggsdf56gfds", true,
     [](Dispatch& d) { AddLineNumbersToSelectedCode(d.cm, d.line, d.endLine); }},
    {FiveLineCommentKey, "CPRLiComBlk82", false,
     [](Dispatch& d) { Write_5Line_Comment_Block(d.cm, d.line); }},
    {CommentBlockKey, "CPRCoBlo83", false,
     [](Dispatch& d) { Write_Comment_Block(d.Pane()); }},
    {UncommentBlockKey, "CPRUncBl84", false,
     [](Dispatch& d) { Write_Uncomment_Block(d.Pane()); }},
    {UpperCaseKey, "CPRUCTx85", false,
     [](Dispatch& d) { MakeSelectionCase(d.Pane(), "UCASE"); }},
    {LowerCaseKey, "CPRLCet86", false,
     [](Dispatch& d) { MakeSelectionCase(d.Pane(), "LCASE"); }},
    {ProperCaseKey, "sdfgsdfg355eafgesfg", false,
     [](Dispatch& d) { MakeSelectionCase(d.Pane(), "PROPER"); }},
    {MoveDeclarationsKey, "dskflgj456sdjfgsdflkjg", false,
     [](Dispatch& d) { MoveDims_Proc(d.cm, d.line); }},
    {FormatProcedureKey, "sdkj5hasa6aa5sdf56asdfasdf", false,
     [](Dispatch& d) {
       // The indenter works on line and endLine as this call leaves them, not on the user's
       // selection; Dispatch is passed non-const so that they can change here.
       Get_Procedure_Start_End_Lines(d.cm, d.line, d.endLine);
       RunEntry(Recoder().Indent_Procedure, d.cm, d.line, d.endLine);
     }},
};

// Every recoder command's tool row has its routine here, once, and every routine its tool row:
// checked as the code compiles.
static_assert(OneRowForEachToolOf(ToolAction::Recoder, kCommands, [](const RecoderCommand& command) { return command.ToolKey; }),
              "a recoder command's tool row without its one routine in kCommands, or a routine of no recoder tool");
// The dispatcher calls Run without a null test and relies on this check.
static_assert(EachRow(kCommands, [](const RecoderCommand& command) { return command.Run != nullptr; }),
              "a recoder command without its routine");
// The dispatcher stops at the first row whose key matches, so a second row with the same key could
// never run.
static_assert(EachOnce(kCommands, [](const RecoderCommand& command) { return command.CommandKey; }),
              "two recoder routines share a command key");

// The result points into the static table, so it stays valid for the whole run; an unknown tool
// key gives null.
const RecoderCommand* CommandOf(std::string_view toolKey) {
  for (const auto& command : kCommands)
    if (command.ToolKey == toolKey) return &command;
  return nullptr;
}

}  // namespace

// An unknown tool key gives an empty view, not an error.
std::string_view RecoderCommandKey(std::string_view toolKey) {
  const RecoderCommand* command = CommandOf(toolKey);
  return command ? command->CommandKey : std::string_view{};
}

// The one set of entries, built on the first call and shared through the reference: an entry
// assigned by one caller is what the format command finds later.
RecoderEntries& Recoder() {
  static RecoderEntries entries;
  return entries;
}

// A line of -1 means "use the active pane": line, procedure and cm are then all replaced from its
// selection, and since cm is a reference the caller receives that module. With any other line the
// caller's own three values are used. Without an active pane nothing happens in either case, and a
// key that matches no row ends quietly.
void RunRecoderCommand(std::string_view key, long line, std::string procedure,
                       std::shared_ptr<vbide::CodeModule>& cm) {
  // Error reports name the dispatcher by the procedure name users have always seen in them.
  constexpr std::string_view kReportedName = "Get_Name_Of_Current_Procedure";
  try {
    if (!gobjVBInstance) vb::Raise(vb::vbErrObjectNotSet);
    auto active = gobjVBInstance->ActiveCodePane();
    if (!active) return;
    // Given a line, the dispatcher reads no selection: its columns stay 0.
    vb::Column startColumn{0}, endColumn{0};
    long endLine = 0;
    if (line == -1) {
      auto module = active->CodeModule();
      if (!module) vb::Raise(vb::vbErrObjectNotSet);
      // Overwrites the -1 with the real first line, so the marker never reaches a routine.
      module->CodePane()->GetSelection(line, startColumn, endLine, endColumn);
      vbide::vbext_ProcKind kind = vbide::vbext_pk_Proc;
      procedure = module->ProcOfLine(line, kind);
      cm = module;
    }
    if (!cm) vb::Raise(vb::vbErrObjectNotSet);
    Set_Tabs();
    for (const RecoderCommand& command : kCommands) {
      if (command.CommandKey != key) continue;
      if (command.RangeOnly && line == endLine) return;
      Dispatch d{*cm, procedure, line, startColumn, endLine};
      command.Run(d);
      return;
    }
  } catch (const vb::DriverStop&) {
    // Must stand before the catch-all, which would otherwise report the stop as an ordinary error
    // and swallow it.
    throw;
  } catch (...) {
    vb::VbError error = vb::CurrentError(std::current_exception());
    // Only the read-only error travels on to the caller, with its source and text rewritten; any
    // other is reported here and the caller sees a normal return.
    if (error.Number != vb::vbErrReadOnlyComponent) {
      vb::ReportError(std::move(error), kModule, kReportedName);
      return;
    }
    error.Source += ".";
    error.Source += kReportedName;
    // The failure may have come before a module was known, so cm is tested before its name is
    // read.
    error.Description = ReadOnlyMessage(cm ? cm->Name() : std::string());
    throw error;
  }
}

// Indentation does not matter, but letter case does, and the blank after the keyword keeps a name
// such as Dimension from matching.
bool IsDimStatement(std::string_view line) { return vb::Left(vb::Trim(line), 4) == "Dim "; }

namespace {
// The first separator or apostrophe outside quoted text; npos when there is none.
std::size_t CodeBreak(std::string_view line) {
  // A doubled quote inside a text flips the flag twice and so leaves it right: in s = "a:""b": t =
  // 1 the colon after a is passed over and the one after the closing quote is found.
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    else if (!quoted && (line[i] == ':' || line[i] == '\'')) return i;
  }
  return std::string_view::npos;
}
}  // namespace

// Returns the position just past the code, without its trailing blanks: x = 1  ' note gives 5, and
// a line that is only a comment gives 0.
std::size_t StatementEnd(std::string_view line) {
  // npos is the largest value, so min turns "no break found" into the line's length.
  std::size_t end = std::min(CodeBreak(line), line.size());
  while (end > 0 && line[end - 1] == ' ') --end;
  return end;
}

// Whichever break comes first decides: Dim a: b = 1 holds a further statement, while in Dim a ' x:
// y the apostrophe comes first and the colon is comment.
bool HoldsFurtherStatement(std::string_view line) {
  std::size_t at = CodeBreak(line);
  return at != std::string_view::npos && line[at] == ':';
}

bool IsAnyProcedureTitle(std::string_view line) { return Is_Procedure_Title(line) || Is_Property_Title(line); }

}  // namespace qv

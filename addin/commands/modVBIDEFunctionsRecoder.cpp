// The procedure recoder's dispatcher and its command table.
#include "commands/modVBIDEFunctionsRecoder.h"

#include "codemodel/modGeneral.h"
#include "codemodel/modVBIDEFunctions.h"
#include "host/ConnectServices.h"
#include "vbrt/ErrorConvention.h"
#include "vbrt/Strings.h"
#include "vbrt/Text.h"

namespace qv {

namespace {

constexpr std::string_view kModule = "modVBIDEFunctions";

// Caption, tool key, command key, range-only; the dispatcher compares in this order.
const std::array<RecoderCommand, 21> kCommands{{
    {"Show Error", "dghdf4hfghrbdfsb", "CPRShErHaCo76", false},
    {"Raise Error", "sghehtj346turtr", "CPRRaErHaC77", false},
    {"Next Error", "tyjtj812fgeytjtyerd", "CPRNeErHanC78", false},
    {"Blank Error", "dtrjyt81yhbthgfhsdd", "CPRBlaErrHaCo79", false},
    {"Procedure Header", "thshgg546fhfg", "CPRProHe80", false},
    {"3 Line Comment", "sdesertw3462ertret", "CPRLineComB81", false},
    {"Split Line", "tysd3456ffytujdz", "sdfgsdfgsdfg431sgsdf", false},
    {"Join Lines", "dtkudhjgf345645gzdf", "rdfyilf567cdrtrtf", false},
    {"Reverse String", "ase5ghaf5na34ergf", "sf4gsd456fgasdf4g", false},
    {"Auto With", "ergsr45egwerg", "sdfg351sfghbyh4", true},
    {"Sort Lines", "sdfsdfggs456dfgsdfgsdfg", "ewrqwrfdggfdg397gdsfgsfdgsf", true},
    {"Remove Line Numbers", "sdfgsdfg3456rhjutrjhyr", "sdfgsdfgsdfg430esrgesrgse", true},
    {"Add Line Numbers", "skjdgjdsf645gnsfd", "rgweggsdf56gfds", true},
    {"5 Line Comment", "wdgfyokiur675hnhysdafd", "CPRLiComBlk82", false},
    {"Comment Block", "segrsfdgd546fgtrtssa", "CPRCoBlo83", false},
    {"Uncomment Block", "erytjs25fgyrjjuj", "CPRUncBl84", false},
    {"Upper Case", "ywqrty2rbrfhhhhstr", "CPRUCTx85", false},
    {"Lower Case", "qertser762wergwtgtgt", "CPRLCet86", false},
    {"Proper Case", "uosegfgy27678ujryjtj", "sdfgsdfg355eafgesfg", false},
    {"Move Declarations", "dfgmsdgsu465dfgsdfg", "dskflgj456sdjfgsdflkjg", false},
    {"Format Procedure", "skldfjsd456fhasdkjlfhas456ksdfgludhfasd", "sdkj5hasa6aa5sdf56asdfasdf", false},
}};

// What one dispatch knows: the line, the selection's other corners and the procedure.
struct Dispatch {
  vbide::CodeModule& cm;
  std::string procedure;
  long line, startColumn, endLine;
  vbide::CodePane& Pane() const {
    auto pane = cm.CodePane();
    if (!pane) vb::Raise(vb::vbErrObjectNotSet);
    return *pane;
  }
};

template <class Entry, class... Args>
void RunEntry(const Entry& entry, Args&&... args) {
  if (entry) entry(std::forward<Args>(args)...);
}

// The routine of each command, by its place in the table.
void Run(std::size_t row, Dispatch& d) {
  const ConnectServices& builders = Services();
  switch (row) {
    case 0: return RunEntry(builders.Add_Show_Error_Code, d.cm, d.procedure, d.line);
    case 1: return RunEntry(builders.Add_Raise_Error_Code, d.cm, d.procedure, d.line);
    case 2: return RunEntry(builders.Add_Next_Error_Code, d.cm, d.procedure, d.line);
    case 3: return RunEntry(builders.Add_Blank_Error_Code, d.cm, d.procedure, d.line);
    case 4: {
      bool noCallers = false;
      return Add_Procedure_Header(d.cm, d.procedure, d.line, noCallers);
    }
    case 5: return Write_3Line_Comment_Block(d.cm, d.line);
    case 6: return LineSplitter(d.cm, d.line, d.startColumn);
    case 7: return JoinLines(d.cm, d.line, d.startColumn);
    case 8: return ReverseString(d.Pane());
    case 9: return Auto_With(d.cm, d.line, d.endLine);
    case 10: return SortCodeModLines(d.cm, d.line, d.endLine);
    case 11: return RemoveLineNumbersFromSelectedCode(d.cm, d.line, d.endLine);
    case 12: return AddLineNumbersToSelectedCode(d.cm, d.line, d.endLine);
    case 13: return Write_5Line_Comment_Block(d.cm, d.line);
    case 14: return Write_Comment_Block(d.Pane());
    case 15: return Write_Uncomment_Block(d.Pane());
    case 16: return MakeSelectionCase(d.Pane(), "UCASE");
    case 17: return MakeSelectionCase(d.Pane(), "LCASE");
    case 18: return MakeSelectionCase(d.Pane(), "PROPER");
    case 19: return MoveDims_Proc(d.cm, d.line);
    case 20:
      Get_Procedure_Start_End_Lines(d.cm, d.line, d.endLine);
      return RunEntry(Recoder().Indent_Procedure, d.cm, d.line, d.endLine);
  }
}

}  // namespace

const std::array<RecoderCommand, 21>& RecoderCommands() { return kCommands; }

std::string_view RecoderCommandKey(std::string_view toolKey) {
  for (const auto& command : kCommands)
    if (command.ToolKey == toolKey) return command.CommandKey;
  return {};
}

RecoderEntries& Recoder() {
  static RecoderEntries entries;
  return entries;
}

void Get_Name_Of_Current_Procedure(std::string_view key, long line, std::string procedure,
                                   std::shared_ptr<vbide::CodeModule>& cm) {
  try {
    if (!VBE_Instance) vb::Raise(vb::vbErrObjectNotSet);
    auto active = VBE_Instance->ActiveCodePane();
    if (!active) return;
    long startColumn = 0, endLine = 0, endColumn = 0;
    if (line == -1) {
      auto module = active->CodeModule();
      if (!module) vb::Raise(vb::vbErrObjectNotSet);
      module->CodePane()->GetSelection(line, startColumn, endLine, endColumn);
      vbide::vbext_ProcKind kind = vbide::vbext_pk_Proc;
      procedure = module->ProcOfLine(line, kind);
      cm = module;
    }
    if (!cm) vb::Raise(vb::vbErrObjectNotSet);
    Set_Tabs();
    for (std::size_t row = 0; row < kCommands.size(); ++row) {
      if (kCommands[row].CommandKey != key) continue;
      if (kCommands[row].RangeOnly && line == endLine) return;
      Dispatch d{*cm, procedure, line, startColumn, endLine};
      Run(row, d);
      return;
    }
  } catch (const vb::DriverStop&) {
    throw;
  } catch (...) {
    vb::VbError error = vb::CurrentError(std::current_exception());
    if (error.Number != vb::vbErrReadOnlyComponent) {
      vb::ReportError(std::move(error), kModule, "Get_Name_Of_Current_Procedure");
      return;
    }
    error.Source += ".Get_Name_Of_Current_Procedure";
    error.Description = ReadOnlyMessage(cm ? cm->Name() : std::string());
    throw error;
  }
}

bool IsDimStatement(std::string_view line) { return vb::Left(vb::Trim(line), 4) == "Dim "; }

namespace {
// The first separator or apostrophe outside quoted text; npos when there is none.
std::size_t CodeBreak(std::string_view line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    else if (!quoted && (line[i] == ':' || line[i] == '\'')) return i;
  }
  return std::string_view::npos;
}
}  // namespace

std::size_t StatementEnd(std::string_view line) {
  std::size_t end = std::min(CodeBreak(line), line.size());
  while (end > 0 && line[end - 1] == ' ') --end;
  return end;
}

bool HoldsFurtherStatement(std::string_view line) {
  std::size_t at = CodeBreak(line);
  return at != std::string_view::npos && line[at] == ':';
}

bool IsAnyProcedureTitle(std::string_view line) { return Is_Procedure_Title(line) || Is_Property_Title(line); }

}  // namespace qv

#include "maintenance/modVBIDEFunctionsReports.h"

#include <vector>

#include "analysis/modVBIDEFunctionsCallers.h"
#include "codemodel/CodeReader.h"
#include "codemodel/modAutoDocumentor.h"
#include "codemodel/modCodeMaintainance.h"
#include "codemodel/modDeclarations.h"
#include "codemodel/modGeneral.h"
#include "codemodel/modVBIDEFunctions.h"
#include "vbide/VBComponent.h"
#include "vbide/designer/VBForm.h"
#include "vbrt/Clock.h"
#include "vbrt/ErrorConvention.h"
#include "vbrt/Strings.h"

namespace qv {

namespace {

constexpr std::string_view kModule = "modVBIDEFunctions";

constexpr std::string_view kFormEvents =
    ",FORM_ACTIVATE,FORM_CLICK,FORM_DBLCLICK,FORM_DEACTIVATE,FORM_DRAGDROP,FORM_DRAGOVER,FORM_GOTFOCUS,"
    "FORM_INITIALIZE,FORM_KEYDOWN,FORM_KEYPRESS,FORM_KEYUP,FORM_LINKCLOSE,FORM_LINKERROR,FORM_LINKEXECUTE,"
    "FORM_LINKOPEN,FORM_LOAD,FORM_LOSTFOCUS,FORM_MOUSEDOWN,FORM_MOUSEMOVE,FORM_MOUSEUP,FORM_OLECOMPLETEDRAG,"
    "FORM_OLEDRAGDROP,FORM_OLEDRAGOVER,FORM_OLEGIVEFEEDBACK,FORM_OLESETDATA,FORM_OLESTARTDRAG,FORM_PAINT,"
    "FORM_QUERYUNLOAD,FORM_RESIZE,FORM_TERMINATE,FORM_UNLOAD,";
constexpr std::string_view kPropertyPageEvents =
    ",PROPERTYPAGE_APPLYCHANGES,PROPERTYPAGE_CLICK,PROPERTYPAGE_DBLCLICK,PROPERTYPAGE_DRAGDROP,"
    "PROPERTYPAGE_DRAGOVER,PROPERTYPAGE_EDITPROPERTY,PROPERTYPAGE_GOTFOCUS,PROPERTYPAGE_INITIALIZE,"
    "PROPERTYPAGE_KEYDOWN,PROPERTYPAGE_KEYPRESS,PROPERTYPAGE_KEYUP,PROPERTYPAGE_LOSTFOCUS,PROPERTYPAGE_MOUSEDOWN,"
    "PROPERTYPAGE_MOUSEMOVE,PROPERTYPAGE_MOUSEUP,PROPERTYPAGE_OLECOMPLETEDRAG,PROPERTYPAGE_OLEDRAGDROP,"
    "PROPERTYPAGE_OLEDRAGOVER,PROPERTYPAGE_OLEGIVEFEEDBACK,PROPERTYPAGE_OLESETDATA,PROPERTYPAGE_OLESTARTDRAG,"
    "PROPERTYPAGE_PAINT,PROPERTYPAGE_SELECTIONCHANGED,PROPERTYPAGE_TERMINATE,";
constexpr std::string_view kUserControlEvents =
    ",USERCONTROL_ACCESSKEYPRESS,USERCONTROL_AMBIENTCHANGED,USERCONTROL_ASYNCREADCOMPLETE,"
    "USERCONTROL_ASYNCREADPROGRESS,USERCONTROL_CLICK,USERCONTROL_DBLCLICK,USERCONTROL_DRAGDROP,"
    "USERCONTROL_DRAGOVER,USERCONTROL_ENTERFOCUS,USERCONTROL_EXITFOCUS,USERCONTROL_GETDATAMEMBER,"
    "USERCONTROL_GOTFOCUS,USERCONTROL_HIDE,USERCONTROL_HITTEST,USERCONTROL_INITIALIZE,USERCONTROL_INITPROPERTIES,"
    "USERCONTROL_KEYDOWN,USERCONTROL_KEYPRESS,USERCONTROL_KEYUP,USERCONTROL_LOSTFOCUS,USERCONTROL_MOUSEDOWN,"
    "USERCONTROL_MOUSEMOVE,USERCONTROL_MOUSEUP,USERCONTROL_OLECOMPLETEDRAG,USERCONTROL_OLEDRAGDROP,"
    "USERCONTROL_OLEDRAGOVER,USERCONTROL_OLEGIVEFEEDBACK,USERCONTROL_OLESETDATA,USERCONTROL_OLESTARTDRAG,"
    "USERCONTROL_PAINT,USERCONTROL_READPROPERTIES,USERCONTROL_RESIZE,USERCONTROL_SHOW,USERCONTROL_TERMINATE,"
    "USERCONTROL_WRITEPROPERTIES,";

bool Holds(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// A declared name split as the reports read it: the characters before its first capital letter
// are the prefix; a name without a capital is all name, with no prefix. (The parser's records may
// split a name without a capital differently.)
struct SplitName {
  std::string prefix;
  std::string name;
};
SplitName NameOf(const clsDeclaration& declaration) {
  const std::string full = declaration.Original_Prefix() + declaration.Original_Name();
  for (std::size_t i = 0; i < full.size(); ++i)
    if (full[i] >= 'A' && full[i] <= 'Z') return {full.substr(0, i), full.substr(i)};
  return {"", full};
}

// A procedure the prefix and unused-variable reports look into: its declaration and last lines.
struct ProcRange {
  std::string name;
  long first = 0;
  long last = 0;
};

// The Sub and Function procedures of the module in line order, each copy of one written in more
// than one #If branch on its own.
std::vector<ProcRange> ChosenProcedures(vbide::CodeModule& cm) {
  std::vector<ProcRange> ranges;
  const CodeReading reading(cm);
  for (const ProcedureLines& p : reading.Procedures()) {
    if (p.kind != vbide::vbext_pk_Proc) continue;
    ranges.push_back({p.name, GetProcedureRealStartLine(cm, p.start, false), p.last});
  }
  return ranges;
}

std::string ActiveProjectName() {
  if (VBE_Instance)
    if (auto project = VBE_Instance->ActiveVBProject()) return project->Name();
  return {};
}

// "PRIVATE SUB " + each control's name + "_," of the component's designer, upper-cased.
std::string ControlList(vbide::VBComponent& component) {
  std::string list;
  const auto type = component.Type();
  if (type != vbide::vbext_ct_VBForm && type != vbide::vbext_ct_VBMDIForm && type != vbide::vbext_ct_UserControl &&
      type != vbide::vbext_ct_PropPage)
    return list;
  auto designer = component.Designer();
  if (!designer) return list;
  for (const auto& control : designer->VBControls()) list.append("Private Sub ").append(control->Name()).append("_,");
  return vb::UCase(list);
}

}  // namespace

long GetProcEndLine(vbide::CodeModule& cm, long startLine, std::string_view name) {
  return vb::Guard(kModule, "GetProcEndLine", 0L, [&] {
    const long last = cm.CountOfLines();
    long line = startLine;
    vbide::vbext_ProcKind kind = vbide::vbext_pk_Proc;
    while (line <= last && cm.ProcOfLine(line, kind) == name) ++line;
    return line - 1;
  });
}

std::string RemoveDeclarations(std::string_view text) {
  return vb::Guard(kModule, "RemoveDeclarations", std::string(), [&] {
    const std::size_t at = text.find("Dim ");
    if (at == std::string_view::npos) return std::string(text);
    if (at >= 2 && text.substr(at - 2, 2) == "Re") return std::string(text);
    return std::string(text.substr(0, at));
  });
}

std::shared_ptr<colDeclarations> GetIncorrectPrefixes(const colDeclarations& declarations, const SettingsList& table) {
  return vb::Guard(kModule, "GetIncorrectPrefixes", std::shared_ptr<colDeclarations>(), [&] {
    auto found = std::make_shared<colDeclarations>();
    for (const auto& declaration : declarations) {
      const SplitName split = NameOf(*declaration);
      for (const auto& [prefix, type] : table)
        if (type == declaration->Variable_Type() && prefix != split.prefix)
          found->Add(split.name, "", split.prefix, prefix, declaration->Variable_Type(), "", "", "", "");
    }
    return found;
  });
}

std::shared_ptr<colDeclarations> GetProcedureVariablesUnused(vbide::CodeModule& cm, const colDeclarations& declarations,
                                                             long firstLine, long lastLine) {
  return vb::Guard(kModule, "GetProcedureVariablesUnused", std::shared_ptr<colDeclarations>(), [&] {
    std::string body;
    for (long line = firstLine; line <= lastLine; ++line)
      body += RemoveDeclarations(Remove_Comments(cm.Lines(line, 1) + "\r", false));
    auto unused = std::make_shared<colDeclarations>();
    for (const auto& declaration : declarations) {
      const SplitName split = NameOf(*declaration);
      std::string name = split.prefix + split.name;
      if (const std::size_t paren = name.find('('); paren != std::string::npos) name.resize(paren);
      bool used = false;
      for (std::size_t at = body.find(name); at != std::string::npos && !used; at = body.find(name, at + 1)) {
        const std::size_t after = at + name.size();
        used = after < body.size() && Holds(" .()),\r", std::string_view(&body[after], 1));
      }
      if (!used)
        unused->Add(split.name, "", "", "", declaration->Variable_Type(), "", "", "", split.prefix);
    }
    return unused;
  });
}

bool Is_Standard_Event_Procedure(long componentType, std::string_view name) {
  bool result = false;
  vb::Try([&] {
    std::string_view list;
    switch (componentType) {
      case vbide::vbext_ct_ClassModule:
        result = name == "Class_Initialize" || name == "Class_Terminate";
        return;
      case vbide::vbext_ct_VBForm:
      case vbide::vbext_ct_VBMDIForm:
        list = kFormEvents;
        break;
      case vbide::vbext_ct_PropPage:
        list = kPropertyPageEvents;
        break;
      case vbide::vbext_ct_UserControl:
        list = kUserControlEvents;
        break;
      default:
        return;
    }
    const std::string key = vb::UCase(name) + ",";
    const std::size_t at = list.find(key);
    result = at != std::string_view::npos && at > 0 && list[at - 1] == ',';
  });
  return result;
}

bool Is_Control_Event_Sub(std::string_view name, std::string_view controlList) {
  if (vb::Trim(controlList).empty()) return false;
  const std::size_t underscore = name.find('_');
  if (underscore == std::string_view::npos) return false;
  return Holds(controlList, "PRIVATE SUB " + vb::UCase(name.substr(0, underscore + 1)));
}

bool IsPlainCall(std::string_view text, std::string_view name, long hitColumn) {
  const std::string clean = Remove_LineNumber_From_Line(text);
  if (!Holds(RemoveComments(clean, false), name) || Is_Dim_Line(clean)) return false;
  return SeparatorsAllowCall(clean, name, false, hitColumn);
}

void ReportOnVariablePrefixes_CodeModule(vbide::CodeModule& cm, std::shared_ptr<colDeclarations>& rows,
                                         std::string_view projectName) {
  vb::Guard(kModule, "ReportOnVariablePrefixes_CodeModule", [&] {
    const SettingsList table = ReadList(SectionVariablePrefixes);
    if (table.empty()) return;
    rows = std::make_shared<colDeclarations>();
    const std::string project = ActiveProjectName();
    const std::string component = cm.Name();
    for (const ProcRange& range : ChosenProcedures(cm)) {
      auto declarations = Get_Procedure_Declarations(projectName, cm, range.first, range.last);
      if (!declarations) continue;
      auto mismatches = GetIncorrectPrefixes(*declarations, table);
      if (!mismatches) continue;
      for (const auto& m : *mismatches)
        rows->Add(m->Original_Name(), range.name, m->Original_Prefix(), m->Updated_Prefix(), m->Variable_Type(),
                  std::to_string(range.first), project, component, "");
    }
  });
}

void ReportOnUnusedVariables_CodeModule(vbide::CodeModule& cm, std::shared_ptr<colDeclarations>& rows,
                                        std::string_view) {
  vb::Guard(kModule, "ReportOnUnusedVariables_CodeModule", [&] {
    rows = std::make_shared<colDeclarations>();
    const std::string project = ActiveProjectName();
    const std::string component = cm.Name();
    for (const ProcRange& range : ChosenProcedures(cm)) {
      auto declarations = Get_Procedure_Declarations(project, cm, range.first, range.last);
      if (!declarations) continue;
      auto unused = GetProcedureVariablesUnused(cm, *declarations, range.first, range.last);
      if (!unused) vb::Raise(vb::vbErrObjectNotSet);
      for (const auto& u : *unused)
        rows->Add(u->Original_Name(), range.name, "", "", u->Variable_Type(), std::to_string(range.first), project,
                  component, u->Just_Original_Prefix());
    }
  });
}

void ReportOnUnusedProcedure_CodeModule(vbide::VBProject&, vbide::VBComponent& component, vbide::CodeModule& cm,
                                        std::shared_ptr<colDeclarations>& rows) {
  vb::Guard(kModule, "ReportOnUnusedProcedure_CodeModule", [&] {
    rows = std::make_shared<colDeclarations>();
    const std::string controls = ControlList(component);
    gblnCancelCallers = false;
    // A year ahead, and shown already: the search never brings up its cancel window here.
    gstrCallerSearchStart = vb::NowSerial() + 365;
    gblnCancelWindowShown = true;
    // One word index for every candidate's search.
    CallerIndexRun index;
    const long declarationLines = cm.CountOfDeclarationLines();
    const std::string activeProject = ActiveProjectName();
    for (const vbide::Member& member : cm.Members()) {
      if (member.Type() != vbide::vbext_mt_Method || member.Scope() != vbide::vbext_Private) continue;
      if (member.CodeLocation() <= declarationLines) continue;
      const std::string name = member.Name();
      if (Is_Standard_Event_Procedure(component.Type(), name) || Is_Control_Event_Sub(name, controls)) continue;
      gblnCallerScanFailed = false;
      const bool called = FindCallersInOwnModule(component, name, nullptr);
      // A search that did not finish says nothing about the procedure: it is not reported as
      // unused, and after a cancel no procedure left unchecked is either.
      if (gblnCancelCallers) return;
      if (called || gblnCallerScanFailed) continue;
      const long line = GetProcedureRealStartLine(cm, cm.ProcStartLine(name, vbide::vbext_pk_Proc), false);
      rows->Add(component.Name(), name, Find_Procedure_Return_Type(cm, line, false),
                GetProceduresDescription(cm, name, line), Find_Procedure_Type(cm, line, false), std::to_string(line),
                activeProject, "", "");
    }
  });
}

}  // namespace qv

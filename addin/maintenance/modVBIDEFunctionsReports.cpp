#include "maintenance/modVBIDEFunctionsReports.h"

#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "analysis/DesignerControls.h"
#include "codemodel/ActiveProject.h"
#include "codemodel/CodeReader.h"
#include "codemodel/modAutoDocumentor.h"
#include "codemodel/modCodeMaintainanceSplitting.h"
#include "codemodel/modDeclarations.h"
#include "codemodel/modGeneralCode.h"
#include "codemodel/modVBIDEFunctions.h"
#include "codemodel/modVBIDEFunctionsDeclaration.h"
#include "vbide/VBComponent.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/CodePage.h"
#include "vbrt/text/NameText.h"

namespace qv {

namespace {

constexpr std::string_view kModule = "modVBIDEFunctions";

// A persistable or data-source class has more events than Initialize and Terminate.
constexpr std::string_view kClassEvents =
    ",Class_Initialize,Class_Terminate,Class_InitProperties,Class_ReadProperties,Class_WriteProperties,"
    "Class_GetDataMember,";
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

// A declared name split as the reports read it: the characters before its first capital letter
// are the prefix; a name without a capital is all name, with no prefix. (The parser's records may
// split a name without a capital differently.)
struct SplitName {
  std::string prefix;
  std::string name;
};
SplitName SplitOf(const std::string& full) {
  const std::size_t capital = vb::FirstCapital(full);
  if (capital == std::string::npos) return {"", full};
  return {full.substr(0, capital), full.substr(capital)};
}
SplitName NameOf(const clsDeclaration& declaration) {
  return SplitOf(declaration.Original_Prefix() + declaration.Original_Name());
}

bool IsVariable(const Declared& d) {
  return d.kind == DeclKind::Variable || d.kind == DeclKind::Static || d.kind == DeclKind::ReDim;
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

// "PRIVATE SUB " + each control's name + "_," of the component's designer, upper-cased.
std::string ControlList(vbide::VBComponent& component) {
  std::string list;
  const auto type = component.Type();
  if (type != vbide::vbext_ct_VBForm && type != vbide::vbext_ct_VBMDIForm && type != vbide::vbext_ct_UserControl &&
      type != vbide::vbext_ct_PropPage)
    return list;
  for (const DesignerControl& control : DesignerControls(component))
    list.append("Private Sub ").append(control.Name).append("_,");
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

std::vector<const Declared*> GetProcedureVariablesUnused(const vbide::CodeModule& cm, const ProcedureDeclarations& proc) {
  return vb::Guard(kModule, "GetProcedureVariablesUnused", std::vector<const Declared*>(), [&] {
    // Each variable by name; the places where a name is declared, and the types declarations name
    // (Dim Node As Node), are no uses of it.
    std::unordered_map<std::string, std::vector<std::size_t>> variables;
    std::set<std::pair<long, std::size_t>> declaredAt;
    for (std::size_t i = 0; i < proc.names.size(); ++i) {
      const Declared& d = proc.names[i];
      declaredAt.emplace(d.line, d.column);
      if (IsVariable(d)) variables[vb::NameKey(d.name)].push_back(i);
    }
    std::vector<bool> used(proc.names.size(), false);
    ForEachName(cm, proc.lines.title, proc.lines.end ? proc.lines.end : proc.lines.last, [&](const NameUse& use) {
      if (use.member || use.namedArgument || use.declaredType || declaredAt.count({use.line, use.column})) return;
      auto it = variables.find(vb::NameKey(use.name));
      if (it == variables.end()) return;
      for (std::size_t i : it->second) used[i] = true;
    });
    std::vector<const Declared*> unused;
    for (std::size_t i = 0; i < proc.names.size(); ++i)
      if (IsVariable(proc.names[i]) && !used[i]) unused.push_back(&proc.names[i]);
    return unused;
  });
}

bool Is_Standard_Event_Procedure(long componentType, std::string_view name) {
  bool result = false;
  vb::Try([&] {
    std::string_view list;
    switch (componentType) {
      case vbide::vbext_ct_ClassModule:
        result = kClassEvents.find("," + std::string(name) + ",") != std::string_view::npos;
        return;
      case vbide::vbext_ct_VBForm:
        list = kFormEvents;
        break;
      case vbide::vbext_ct_VBMDIForm:
        // An MDI form's events are the form's, named MDIForm_.
        if (!vb::IStartsWith(name, "MDIForm_")) return;
        result = Is_Standard_Event_Procedure(vbide::vbext_ct_VBForm, "Form_" + std::string(name.substr(8)));
        return;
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
  const std::size_t underscore = vb::FindUnderscore(name);
  if (underscore == std::string_view::npos) return false;
  // Each entry is "PRIVATE SUB ", a control's name and "_". The name up to and including its first "_"
  // is a handler's when an entry's control name starts with it, as VB compares names, whichever way
  // either spells a letter (khách, or a and an acute). The event name after it is not checked, so
  // txtDist_Changed passes as a handler of txtDist_TC.
  const std::string_view head = name.substr(0, underscore + 1);
  constexpr std::string_view kEntry = "PRIVATE SUB ";
  for (std::size_t at = 0; at < controlList.size();) {
    std::size_t end = vb::FindFirstOfByCharacter(controlList, ",", at);
    if (end == std::string_view::npos) end = controlList.size();
    const std::string_view entry = controlList.substr(at, end - at);
    if (entry.starts_with(kEntry) && vb::IStartsWith(entry.substr(kEntry.size()), head)) return true;
    at = end + 1;
  }
  return false;
}

void ReportOnVariablePrefixes_CodeModule(vbide::CodeModule& cm, std::shared_ptr<colDeclarations>& rows,
                                         std::string_view projectName) {
  vb::Guard(kModule, "ReportOnVariablePrefixes_CodeModule", [&] {
    const SettingsList table = ReadList(SectionVariablePrefixes);
    if (table.empty()) return;
    rows = std::make_shared<colDeclarations>();
    const std::string project = ActiveProjectName(gobjVBInstance);
    const std::string component = cm.Name();
    ResizedOutside outside(cm);
    for (const ProcRange& range : ChosenProcedures(cm)) {
      auto declarations = Get_Procedure_Declarations(projectName, cm, range.first, range.last, &outside);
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
    const std::string project = ActiveProjectName(gobjVBInstance);
    const std::string component = cm.Name();
    const ModuleDeclarations decls(cm);
    // A ReDim the module reading took for a declaration may resize a public array of the project.
    std::optional<std::unordered_set<std::string>> projectArrays;
    for (const ProcedureDeclarations& proc : decls.Procedures()) {
      if (proc.lines.kind != vbide::vbext_pk_Proc) continue;
      const long first = GetProcedureRealStartLine(cm, proc.lines.start, false);
      for (const Declared* d : GetProcedureVariablesUnused(cm, proc)) {
        if (d->kind == DeclKind::ReDim) {
          if (!projectArrays) projectArrays = ProjectPublicVariables(cm);
          if (projectArrays->count(vb::NameKey(d->name))) continue;
        }
        const SplitName split = SplitOf(d->name);
        rows->Add(split.name, proc.lines.name, "", "", TypeAsWritten(*d), std::to_string(first),
                  project, component, split.prefix);
      }
    }
  });
}

void ReportOnUnusedProcedure_CodeModule(vbide::VBProject&, vbide::VBComponent& component, vbide::CodeModule& cm,
                                        std::shared_ptr<colDeclarations>& rows) {
  vb::Guard(kModule, "ReportOnUnusedProcedure_CodeModule", [&] {
    rows = std::make_shared<colDeclarations>();
    const std::string controls = ControlList(component);
    const ModuleDeclarations decls(cm);
    // VB calls the handlers of a WithEvents variable's events (mSrc_Changed) and the members of an
    // interface the module implements (IThing_Go) itself.
    std::vector<std::string> calledByVB;
    for (const Declared& d : decls.Module()) {
      // An interface of a library (Implements Library.IThing) names its procedures IThing_.
      if (d.kind == DeclKind::Implements) calledByVB.push_back(d.name.substr(d.name.rfind('.') + 1) + "_");
      if (d.kind == DeclKind::Variable && d.withEvents) calledByVB.push_back(d.name + "_");
    }
    auto isCalledByVB = [&](const std::string& name) {
      if (Is_Standard_Event_Procedure(component.Type(), name) || Is_Control_Event_Sub(name, controls)) return true;
      // A program whose start-up object is Sub Main starts there.
      if (component.Type() == vbide::vbext_ct_StdModule && vb::IEquals(name, "Main")) return true;
      for (const std::string& prefix : calledByVB)
        if (vb::IStartsWith(name, prefix)) return true;
      return false;
    };

    // The candidates by name, each with the lines of every copy of its body.
    struct Candidate {
      const ProcedureDeclarations* proc;
      std::vector<std::pair<long, long>> bodies;
      bool used = false;
    };
    std::vector<Candidate> candidates;
    std::unordered_map<std::string, std::size_t> byName;
    for (const ProcedureDeclarations& proc : decls.Procedures()) {
      if (proc.lines.kind != vbide::vbext_pk_Proc) continue;
      const std::pair<long, long> body{proc.lines.title, proc.lines.end ? proc.lines.end : proc.lines.last};
      const std::string key = vb::NameKey(proc.lines.name);
      if (auto it = byName.find(key); it != byName.end()) {
        candidates[it->second].bodies.push_back(body);
        continue;
      }
      if (proc.title.scope != 1 || isCalledByVB(proc.lines.name)) continue;
      byName.emplace(key, candidates.size());
      candidates.push_back({&proc, {body}});
    }
    // A use is the name written anywhere outside the procedure's own bodies, plain or through the
    // module's own name (modA.Go), but for a named argument, unless a local name of the procedure
    // it is written in hides it.
    ForEachName(cm, 1, cm.CountOfLines(), [&](const NameUse& use) {
      // A named argument (r.Put Helper:=4) names the callee's parameter, a declared type
      // (Dim c As Customer) a class.
      if (use.namedArgument || use.declaredType || (use.member && !vb::IEquals(use.object, component.Name())))
        return;
      auto it = byName.find(vb::NameKey(use.name));
      if (it == byName.end()) return;
      Candidate& c = candidates[it->second];
      for (const auto& [from, to] : c.bodies)
        if (use.line >= from && use.line <= to) return;
      if (const ProcedureDeclarations* in = decls.ProcedureAt(use.line); in && !use.member && in->Find(use.name))
        return;
      c.used = true;
    });

    const std::string activeProject = ActiveProjectName(gobjVBInstance);
    for (const Candidate& c : candidates) {
      if (c.used) continue;
      const std::string& name = c.proc->lines.name;
      const long line = GetProcedureRealStartLine(cm, c.proc->lines.start, false);
      rows->Add(component.Name(), name, Find_Procedure_Return_Type(cm, line, false),
                GetProceduresDescription(cm, name, line), Find_Procedure_Type(cm, line, false), std::to_string(line),
                activeProject, "", "");
    }
  });
}

}  // namespace qv

// List My Callers: its entry in the code window's context menu, the search for the callers of the
// procedure at the cursor and the report window that lists them.
#include "analysis/ListMyCallers.h"

#include <string>

#include "analysis/CallerReach.h"
#include "analysis/frmCancelSearch.h"
#include "analysis/frmReport.h"
#include "analysis/modVBIDEFunctionsCallers.h"
#include "codemodel/CallersPass.h"
#include "codemodel/modGeneralCode.h"
#include "codemodel/ProcedureHeader.h"
#include "codemodel/modVBIDEFunctions.h"
#include "commands/CommandBarSteps.h"
#include "core/OptionKeys.h"
#include "core/ToolIdentity.h"
#include "core/ToolKeys.h"
#include "core/modSettings.h"
#include "host/Connect.h"
#include "host/ConnectServices.h"
#include "host/ConnectGlobals.h"
#include "vbide/VBE.h"
#include "vbide/VBProject.h"
#include "vbrt/clock/Clock.h"
#include "vbrt/edge/App.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/Strings.h"

namespace qv {

namespace {

constexpr std::string_view kModule = "modVBIDEFunctions";
constexpr std::string_view kCodeWindowBar = "15";

// Modules, classes, forms, MDI forms, property pages, user controls and ActiveX designers.
bool IsSearchedType(vbide::vbext_ComponentType type) { return SuitableComponentWithCode(type); }

// One run at a time: the report window, the cancel window and the search state exist once.
bool gRunning = false;

// The open pass's search has begun: its cancel window is up (or was closed by its Cancel) and its
// search state set, for every further lookup of the pass to share.
bool gPassBegun = false;

// A lookup leaves the cancel window to the pass it belongs to; any other closes it as it ends.
void EndLookup() {
  if (!CallersPass::Open()) CloseCancelWindow();
}

frmReport* Run(vbide::VBComponent& target, bool showReport) {
  const bool joined = CallersPass::Open() && gPassBegun;
  // The person cancelled the pass: no procedure of it is looked up any more.
  if (joined && gblnCancelCallers) return nullptr;
  vb::Screen().MousePointer = vb::vbHourglass;
  if (!joined) gblnCancelCallers = false;
  gblnCallerScanFailed = false;
  vb::DoEvents();

  const bool objectType = IsComponentObjectType(&target);
  const bool form = target.Type() == vbide::vbext_ct_VBForm || target.Type() == vbide::vbext_ct_VBMDIForm;
  const std::string formPrefix = form ? target.Name() + "." : std::string();
  // A standard module's procedure is also called through the module's name ("modFiles.Exists").
  const std::string modulePrefix = target.Type() == vbide::vbext_ct_StdModule ? target.Name() + "." : std::string();

  auto cm = target.CodeModule();
  if (!cm) vb::Raise(vb::vbErrObjectNotSet);
  const std::string moduleName = cm->Name();
  long startLine = 0, endLine = 0;
  vb::Column startColumn, endColumn;
  cm->CodePane()->GetSelection(startLine, startColumn, endLine, endColumn);
  vbide::vbext_ProcKind kind = vbide::vbext_pk_Proc;
  const std::string procedure = cm->ProcOfLine(startLine, kind);
  if (vb::Trim(procedure).empty()) {
    vb::Screen().MousePointer = vb::vbDefault;
    return nullptr;
  }
  const bool moduleDeclarations = setting::CallersModuleDeclarations.Read();
  // The run's index, or the one of a pass that looks up procedure after procedure.
  CallerIndexRun index(true);
  int scope = 0;
  for (const vbide::Member& member : CurrentCallerIndex()->Members(*cm)) {
    if (member.Name() != procedure) continue;
    scope = member.Scope();
    break;
  }

  if (vb::Form* old = vb::Forms().DefaultInstance(typeid(frmReport))) vb::Unload(*old);
  frmReport& report = vb::FormInstance<frmReport>();
  report.SetupReport(std::string(ReportListMyCallers));
  report.VBInstance = gobjVBInstance;

  if (!joined) {
    CloseCancelWindow();
    frmCancelSearch& cancel = vb::FormInstance<frmCancelSearch>();
    cancel.Show(vb::vbModeless);
    cancel.Refresh();
    vb::DoEvents();

    gblnCancelWindowShown = false;
    gstrCancelWindowDelay = setting::CallersCancelWindowDelay.Read();
    gstrCallerSearchStart = static_cast<double>(vb::TickCount());
    gPassBegun = CallersPass::Open();
  }

  // The target's own project and module: its class for calls through variables, and the module
  // searched for private procedures, whichever code pane is active.
  vbide::VBProject* targetProject = target.Project();
  if (!targetProject) vb::Raise(vb::vbErrObjectNotSet);
  const std::string projectName = targetProject->Name();

  // A Friend member is there to be called from the project's other modules, as a public one is.
  if (scope == vbide::vbext_Public || scope == vbide::vbext_Friend) {
    if (!gobjVBInstance) vb::Raise(vb::vbErrObjectNotSet);
    // A module without the name in any line can hold no call and is passed over.
    CallerIndex* words = CurrentCallerIndex();
    const std::string_view name = procedure;
    // Another project calls only what it sees through its reference to the target's project; a
    // Friend member never leaves its own.
    const Exposure exposure = scope == vbide::vbext_Public ? ExposureOf(target) : Exposure::None;
    for (const auto& project : gobjVBInstance->VBProjects()) {
      const bool ownProject = project.get() == targetProject;
      if (!ownProject && (exposure == Exposure::None || !References(*project, *targetProject))) continue;
      for (const auto& component : project->VBComponents()) {
        if (!IsSearchedType(component->Type())) continue;
        auto searched = component->CodeModule();
        if (!searched || words->Lines(*searched, name).empty()) continue;
        // Only a module that holds the name costs a step: the window is pumped before each.
        PumpCancelWindow();
        if (gblnCancelCallers) break;
        const std::string& name = component->Name();
        if (!ownProject) {
          // Through an object of the class, or a global class's member by its plain name; what the
          // project itself names so is its own. No form or module is seen from here.
          FindCallers(*project, *searched, procedure, true, moduleName, true, exposure != Exposure::Global,
                      moduleDeclarations, projectName, moduleName, &report, true);
        } else if (component.get() == &target) {
          FindCallers(*project, *searched, procedure, objectType, name, true, true, false, projectName, moduleName,
                      &report);
        } else if (objectType) {
          FindCallers(*project, *searched, procedure, true, moduleName, true, true, moduleDeclarations, projectName,
                      moduleName, &report);
          if (form) {
            PumpCancelWindow();
            FindCallers(*project, *searched, formPrefix + procedure, false, name, true, false, false, projectName,
                        moduleName, &report);
          }
        } else {
          FindCallers(*project, *searched, procedure, false, name, true, true, false, projectName, moduleName,
                      &report);
        }
        if (!modulePrefix.empty()) {
          PumpCancelWindow();
          FindCallers(*project, *searched, modulePrefix + procedure, false, name, true, false, false, projectName,
                      moduleName, &report);
        }
      }
    }
  } else if (!gblnCancelCallers && IsSearchedType(target.Type())) {
    PumpCancelWindow();
    FindCallersInOwnModule(target, procedure, &report);
  }

  vb::Screen().MousePointer = vb::vbDefault;
  vb::DoEvents();
  const long callers =
      report.ReportType() == ReportListMyCallers ? report.ShowCount_ListMyCallers(procedure) : 0;
  // Rows of a cancelled or failed run are some of the callers, never all of them: nothing may
  // rewrite a Called From field from them.
  const bool complete = !gblnCancelCallers && !gblnCallerScanFailed;
  if (!showReport) {
    EndLookup();
    if (complete) return &report;
    vb::Unload(report);
    return nullptr;
  }
  if (!complete) report.cmdUpdateHeaders.Visible(false);
  if (callers > 0) {
    CloseCancelWindow();
    report.Show(vb::vbModeless);
  } else {
    vb::Unload(report);
    CloseCancelWindow();
    vb::MsgBox("No callers found!", vb::vbExclamation);
  }
  return nullptr;
}

// The code window's popup item; each statement is numbered for the error report.
void AddToCodeMenu(Connect& connect, bool beginGroup) {
  CommandBarSteps step;
  try {
    step([] { vb::DoEvents(); });
    auto bar = step([&] { return connect.VBInstance ? connect.VBInstance->CommandBars()->Find(kCodeWindowBar) : nullptr; });
    if (!bar) return;
    auto& control = connect.evtListMyCallers.Control;
    control = step([&] { return bar->Controls().Add(office::msoControlButton); });
    if (beginGroup) step([&] { control->BeginGroup(true); });
    step([&] { control->Caption("&List My Callers"); });
    step([] { PutImageIntoClipboard("List My Callers"); });
    step([&] { control->PasteFace(); });
    // Without the recoder's popup above it, the item starts a group of its own.
    if (!PlacementOn(ProcRecoderKey, SuffixCodeWindow)) step([&] { control->BeginGroup(true); });
    step([&] { connect.BindSink(QV_SINK(evtListMyCallers)); });
  } catch (const vb::DriverStop&) {
    throw;
  } catch (...) {
    vb::ReportError(vb::CurrentError(std::current_exception()), "Connect",
                    "AddListMyCallersToCodeMenu - Line " + std::to_string(step.Line()));
  }
}

std::optional<std::string> LookUpCallers(vbide::CodeModule& cm) { return CallersOfProcedureAtCursor(cm); }

// The host reaches the command, and the header writer the callers, once the library is loaded.
const bool kInstalled = [] {
  Services().AddListMyCallersToCodeMenu = [](Connect& connect, bool& beginGroup) { AddToCodeMenu(connect, beginGroup); };
  Services().ListMyCallers = [](Connect& connect) {
    vb::Guard("Connect", "evtListMyCallers_Click", [&] {
      if (!gobjVBInstance) vb::Raise(vb::vbErrObjectNotSet);
      auto component = gobjVBInstance->SelectedVBComponent();
      ListMyCallers(component.get(), true);
    });
  };
  SetCallersLookup(&LookUpCallers);
  CallersPass::SetEnding([] {
    gPassBegun = false;
    CloseCancelWindow();
  });
  return true;
}();

}  // namespace

frmReport* ListMyCallers(vbide::VBComponent* component, bool showReport,
                         const std::shared_ptr<vbide::CodeModule>& codeModule) {
  if (gRunning) return nullptr;
  gRunning = true;
  frmReport* result = nullptr;
  const bool finished = vb::Guard(kModule, "ListMyCallers", false, [&] {
    vbide::VBComponent* target = component;
    if (!target && codeModule) target = codeModule->Parent();
    if (!target) vb::Raise(vb::vbErrObjectNotSet);
    result = Run(*target, showReport);
    return true;
  });
  gRunning = false;
  if (!finished) {
    gblnCallerScanFailed = true;
    vb::Screen().MousePointer = vb::vbDefault;
    vb::DoEvents();
    EndLookup();
    return nullptr;
  }
  return result;
}

bool IsComponentObjectType(const vbide::VBComponent* component) {
  return vb::Guard(kModule, "IsComponentObjectType", false, [&] {
    if (!component) return false;
    switch (component->Type()) {
      case vbide::vbext_ct_ActiveXDesigner:
      case vbide::vbext_ct_VBMDIForm:
      case vbide::vbext_ct_VBForm:
      case vbide::vbext_ct_UserControl:
      case vbide::vbext_ct_ClassModule:
        return true;
      default:
        return false;
    }
  });
}

std::optional<std::string> CallersOfProcedureAtCursor(vbide::CodeModule& codeModule) {
  vbide::VBComponent* component = codeModule.Parent();
  frmReport* report = ListMyCallers(component, false);
  if (!report) {
    if (gblnCancelCallers || gblnCallerScanFailed) return std::nullopt;
    return std::string();
  }
  std::string callers;
  vb::Guard("frmReport", "GetCallers", [&] {
    vbide::VBProject* project = component->Project();
    callers = report->CallersRelativeTo(project ? project->Name() : std::string(), component->Name());
  });
  vb::Try([&] { vb::Unload(*report); });
  return callers;
}

}  // namespace qv

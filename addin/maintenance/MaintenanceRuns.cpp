/*
 * Carries out the ticked maintenance operations on the selected module (Format_Module) or the
 * active project (Format_Project); sorting a project is a pass of its own (SortProjectProcedures).
 * The project run indents the whole project first, then takes the components one by one through
 * the other operations. Within a run the goOn flag links the steps: an operation that answers
 * false keeps the later ones from starting. Report rows go from Analyse through AddRows into
 * frmReport windows, which a module run shows at once and a project run holds in ProjectReports
 * until its end.
 */
#include "maintenance/MaintenanceRuns.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/frmReport.h"
#include "analysis/modVBIDEFunctionsCallers.h"
#include "codemodel/CallersPass.h"
#include "codemodel/modGeneralCode.h"
#include "codemodel/modVBIDEFunctions.h"
#include "codemodel/modVBIDEFunctionsObjectModel.h"
#include "core/frmProgress.h"
#include "maintenance/ComponentGuard.h"
#include "maintenance/modCodeMaintainance.h"
#include "maintenance/modIndentCode.h"
#include "maintenance/modSortProcedures.h"
#include "maintenance/modVBIDEFunctionsLineNumbers.h"
#include "maintenance/modVBIDEFunctionsReports.h"
#include "vbide/VBProject.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/Strings.h"

namespace qv {

namespace {

constexpr std::string_view kModule = "modCodeMaintenance";
// Begins with a space because it is appended directly to the text of ReadOnlyMessage.
constexpr std::string_view kContinueQuestion = " Continue with operation?";

// The progress bar refuses a value past its maximum (error 380): the run goes on.
void Step(frmProgress* progress) {
  if (progress) vb::Try([&] { progress->prgModule.Value(progress->prgModule.Value() + 1); });
}

// A null progress means the run has no progress window. With refresh the window is redrawn and
// waiting events are handled, so the new caption shows before a long operation starts.
void Label(frmProgress* progress, const std::string& caption, bool refresh) {
  if (!progress) return;
  vb::Try([&] { progress->lblModule.Caption(caption); });
  if (refresh) {
    progress->Refresh();
    vb::DoEvents();
  }
}

// Change lets the operations run, LeaveAlone passes the component over without a word, and Refuse
// makes the caller tell the user about the read-only file.
enum class Access { Change, LeaveAlone, Refuse };

// Whether the run may work on the component: a single file that is not VB source is left alone;
// a read-only file refuses unless only reports are ticked. The project run does not sort (the
// window sorts afterwards, passing read-only files over), so its ticks come without Sort.
Access AccessOf(ComponentFiles files, const OperationTicks& ticks) {
  switch (files) {
    case ComponentFiles::NotSource:
      return Access::LeaveAlone;
    case ComponentFiles::ReadOnly:
      return No_Options_Selected(ticks) ? Access::Change : Access::Refuse;
    // Writable and NeverSaved both end here: a component without a file has nothing on disk that
    // could be read-only.
    default:
      return Access::Change;
  }
}

// The three reports: their operation, report types and count text.
struct ReportKind {
  // Op does more than test the tick: Analyse and AddRows also choose their branch by it.
  Operation Op;
  std::string_view ModuleType;
  std::string_view ProjectType;
  std::string_view CountText;
};
constexpr ReportKind kPrefixes{Operation::VariablePrefixes, ReportModuleVariablePrefixes,
                               ReportProjectVariablePrefixes, " incorrect prefixes."};
constexpr ReportKind kUnusedVariables{Operation::UnusedVariables, ReportModuleUnusedVariables,
                                      ReportProjectUnusedVariables, " unused variables."};
constexpr ReportKind kUnusedProcedures{Operation::UnusedProcedures, ReportModuleUnusedProcedures,
                                       ReportProjectUnusedProcedures, " unused procedures."};

// Only code components with a designer or a class get the unused-procedures report.
bool HasProcedureReport(vbide::vbext_ComponentType type) {
  // Standard modules count as well. For a type not listed, both runs skip the report without a
  // message, even when it is ticked.
  switch (type) {
    case vbide::vbext_ct_StdModule:
    case vbide::vbext_ct_ClassModule:
    case vbide::vbext_ct_VBForm:
    case vbide::vbext_ct_VBMDIForm:
    case vbide::vbext_ct_PropPage:
    case vbide::vbext_ct_UserControl:
      return true;
    default:
      return false;
  }
}

frmReport& NewReport(vbide::VBE& vbe, std::string_view type) {
  frmReport& report = vb::NewForm<frmReport>();
  report.VBInstance = &vbe;
  report.SetupReport(std::string(type));
  return report;
}

std::shared_ptr<colDeclarations> Analyse(const ReportKind& kind, vbide::VBProject& project,
                                         vbide::VBComponent& component, vbide::CodeModule& cm) {
  // Starts out null and is handed to the report function to fill, so callers test the pointer
  // before they ask for Count. The last branch takes whatever is not one of the first two kinds; a
  // fourth report would need a branch of its own here and in AddRows.
  std::shared_ptr<colDeclarations> rows;
  if (kind.Op == Operation::VariablePrefixes) ReportOnVariablePrefixes_CodeModule(cm, rows, project.Name());
  else if (kind.Op == Operation::UnusedVariables) ReportOnUnusedVariables_CodeModule(cm, rows, project.Name());
  else ReportOnUnusedProcedure_CodeModule(project, component, cm, rows);
  return rows;
}

void AddRows(frmReport& report, const ReportKind& kind, bool projectRun, const colDeclarations& rows,
             const std::string& activeProject) {
  for (const auto& r : rows) {
    if (kind.Op == Operation::VariablePrefixes) {
      // The project and the module method must keep the same parameter list, since one call
      // through the member pointer serves both.
      auto add = projectRun ? &frmReport::Add_ReportVariablePrefixes_Proj_Item
                            : &frmReport::Add_ReportVariablePrefixes_CM_Item;
      (report.*add)(r->Updated_Name(), r->Original_Name(), r->Original_Prefix(), r->Updated_Prefix(),
                    r->Variable_Type(), r->Scope(), r->Project(), r->Class());
    } else if (kind.Op == Operation::UnusedVariables) {
      // The original prefix is put back in front of the bare name: a prefix "str" and a name
      // "Title" are listed as "strTitle".
      auto add = projectRun ? &frmReport::Add_ReportUnusedVariables_Proj_Item
                            : &frmReport::Add_ReportUnusedVariables_CM_Item;
      (report.*add)(r->Updated_Name(), r->Just_Original_Prefix() + r->Original_Name(), r->Variable_Type(),
                    r->Scope(), r->Project(), r->Class());
    } else if (projectRun) {
      // The project list gets the active project's name as passed in, where the module list below
      // takes the project from the row; the two calls are therefore written out separately.
      report.Add_ReportUnusedProcedures_Proj_Item(r->Updated_Name(), r->Variable_Type(), r->Original_Prefix(),
                                                  r->Updated_Prefix(), r->Scope(), activeProject,
                                                  r->Original_Name());
    } else {
      report.Add_ReportUnusedProcedures_CM_Item(r->Updated_Name(), r->Variable_Type(), r->Original_Prefix(),
                                                r->Updated_Prefix(), r->Scope(), r->Project(), r->Original_Name());
    }
  }
}

// The project run's report windows, filled while it runs and shown at its end; a run that ends
// any other way unloads them.
class ProjectReports {
 public:
  // Only ticked reports get a window, and they get it before any component is analysed. The
  // pointers do not own the forms: a window is ended by unloading it, not by deleting it.
  ProjectReports(vbide::VBE& vbe, const OperationTicks& ticks) {
    for (const ReportKind* kind : {&kPrefixes, &kUnusedVariables, &kUnusedProcedures})
      if (ticks[kind->Op]) windows_.push_back({kind, &NewReport(vbe, kind->ProjectType)});
  }
  ~ProjectReports() {
    // A null window was handed to the user by ShowAll and must stay open. The Try keeps a failing
    // unload from throwing out of the destructor, which would end the program when it runs during
    // another error.
    for (auto& [kind, window] : windows_)
      if (window && window->Loaded()) vb::Try([&] { vb::Unload(*window); });
  }
  // Gives null for a report that was not ticked, and also after ShowAll has let the window go.
  frmReport* For(Operation op) const {
    for (const auto& [kind, window] : windows_)
      if (kind->Op == op) return window;
    return nullptr;
  }
  void ShowAll() {
    for (auto& [kind, window] : windows_) {
      window->ShowCount(kind->CountText);
      window->Show();
      // Letting go only after Show means that an error halfway leaves the shown windows open,
      // while the destructor unloads the rest.
      window = nullptr;
    }
  }

 private:
  std::vector<std::pair<const ReportKind*, frmReport*>> windows_;
};

}  // namespace

bool No_Options_Selected(const OperationTicks& ticks) {
  return !(ticks[Operation::Comments] || ticks[Operation::SortProcedures] || ticks[Operation::InvertLineNumbers] ||
           ticks[Operation::IndentCode] || ticks[Operation::UpdateCalledFrom]);
}

// False means there was nothing to work on: no suitable module selected, or no line after the
// declarations. A read-only refusal, and a run that an operation stopped early, still return true.
bool Format_Module(vbide::VBE& vbe, const OperationTicks& ticks, frmProgress* progress) {
  return vb::Rethrow(kModule, "Format_Module", [&] {
    auto component = vbe.SelectedVBComponent();
    if (!component || !SuitableComponentWithCode(component->Type())) {
      vb::MsgBox("Select a valid module type!", vb::vbExclamation);
      return false;
    }
    auto cm = component->CodeModule();
    // With 10 declaration lines in a module of 10 lines the range would be 11 to 10, so the run
    // ends before any operation, reports included. The range is measured once, ahead of the
    // indenting, and is later given to Format_Comments; an operation put before that one must keep
    // the line count or measure again.
    const long startLine = cm->CountOfDeclarationLines() + 1;
    long endLine = cm->CountOfLines();
    // Nothing after the declarations section: nothing to do.
    if (startLine > endLine) return false;

    if (progress) vb::Try([&] { progress->prgModule.Value(0); });
    vb::DoEvents();
    const Access access = AccessOf(CheckComponentFiles(*component), ticks);
    if (access == Access::LeaveAlone) return true;
    if (access == Access::Refuse) {
      vb::MsgBox(ReadOnlyMessage(component->Name()), vb::vbExclamation);
      vb::DoEvents();
      return true;
    }

    const std::string& name = component->Name();
    bool goOn = true;
    // Tests the tick and goOn, labels the window, runs the body and advances the bar. The bar also
    // advances for the operation that has just set goOn to false.
    auto run = [&](Operation op, std::string_view caption, auto&& body) {
      if (!ticks[op] || !goOn) return;
      Label(progress, name + std::string(caption), false);
      body();
      Step(progress);
    };
    run(Operation::IndentCode, " - Indenting Code", [&] { goOn = Indent_Module(*cm, progress); });
    run(Operation::Comments, " - Formatting Comments", [&] { goOn = Format_Comments(*cm, startLine, endLine); });
    run(Operation::InvertLineNumbers, " - Line Numbers", [&] { goOn = Invert_LineNumbers_Mod(vbe, *component); });
    // Sorting leaves goOn as it is, so the operations after it run whatever the sort did.
    run(Operation::SortProcedures, " - Sort Procedures", [&] { Do_Procedure_Sort(*cm); });
    auto report = [&](const ReportKind& kind, std::string_view caption) {
      if (kind.Op == Operation::UnusedProcedures && !HasProcedureReport(component->Type())) return;
      run(kind.Op, caption, [&] {
        auto project = vbe.ActiveVBProject();
        // The analysis comes before the window is created, so an error in it leaves no empty
        // report form behind. A report without rows is still shown, with its count.
        auto rows = Analyse(kind, *project, *component, *cm);
        frmReport& window = NewReport(vbe, kind.ModuleType);
        if (rows && rows->Count() > 0) AddRows(window, kind, false, *rows, project->Name());
        window.ShowCount(kind.CountText);
        window.Show();
      });
    };
    report(kPrefixes, " - Reporting on Variable Prefixes");
    report(kUnusedProcedures, " - Unused Procedures");
    report(kUnusedVariables, " - Unused Variables");
    run(Operation::UpdateCalledFrom, " - Updating Called From Header Field", [&] {
      goOn = UpdateCalledFrom_CM(*cm);
    });
    // Comes last, so it works on the text as the other operations left it.
    run(Operation::RemoveAllComments, " - Remove All Comments",
        [&] { goOn = RemoveAllCommentsFromCM(*cm, true, true, false); });
    vb::DoEvents();
    return true;
  });
}

bool Format_Project(vbide::VBE& vbe, const OperationTicks& chosen, frmProgress* progress, vb::Form& window) {
  return vb::Rethrow(kModule, "Format_Project", [&] {
    // Works on a copy with Sort taken out, so the caller's ticks stay whole for the sorting pass.
    // With Sort as the only tick, No_Options_Selected is then true and no read-only file raises a
    // question here.
    OperationTicks ticks = chosen;
    ticks.On[static_cast<std::size_t>(Operation::SortProcedures)] = false;
    if (progress) vb::Try([&] { progress->prgModule.Value(0); });
    auto project = vbe.ActiveVBProject();
    if (!project) return true;
    // Must be built from the same ticks that the run lambda below tests. Every early return from
    // here on, and any error, unloads the report windows through its destructor.
    ProjectReports reports(vbe, ticks);
    // One caller index for every module's Called From update; a module changed since it was read
    // is read again before its next lookup.
    CallerIndexRun callerIndex;
    ComponentFilesOfRun files;
    bool goOn = true;

    if (ticks[Operation::IndentCode]) {
      std::string message;
      // Indents all components in one call and advances the bar once for it. It shares files with
      // the loop below, so a component judged there is not looked up on disk again. If it answers
      // false, the loop stops at its first component.
      goOn = CodeIndentProjectLevel(*project, message, progress != nullptr, progress, &files);
      if (!vb::Trim(message).empty()) vb::MsgBox(message, vb::vbExclamation);
      Step(progress);
    }

    // One cancel window for every module's Called From lookups, gone before the reports show; its
    // Cancel ends the update in the modules still to come as well.
    std::optional<CallersPass> callersPass(std::in_place);
    for (const auto& component : project->VBComponents()) {
      if (!goOn) break;
      const Access access = AccessOf(files.Of(*component), ticks);
      if (access == Access::LeaveAlone) continue;
      if (access == Access::Refuse) {
        const std::string question = ReadOnlyMessage(component->Name()) + std::string(kContinueQuestion);
        // No ends the whole run with false, and nothing here takes back what was done to earlier
        // components. Yes skips just this component and goes on with the next.
        if (vb::MsgBox(question, vb::vbQuestion | vb::vbYesNo) == vb::vbNo) return false;
        continue;
      }
      const std::string& name = component->Name();
      window.Caption(name);
      vb::DoEvents();
      auto cm = component->CodeModule();
      if (!cm) continue;
      vb::DoEvents();

      auto run = [&](Operation op, std::string_view caption, auto&& body) {
        if (!ticks[op] || !goOn) return;
        Label(progress, name + std::string(caption), true);
        body();
        Step(progress);
      };
      run(Operation::Comments, " - Formatting Comments", [&] {
        // The procedure map only for an operation that asks for it: a run that indents only
        // reads each module once, in the indenter.
        const long startLine = cm->CountOfDeclarationLines() + 1;
        long endLine = cm->CountOfLines();
        // A module that holds declarations only skips the comment formatting but still gets the
        // other operations, unlike in Format_Module, which stops there.
        if (startLine <= endLine) goOn = Format_Comments(*cm, startLine, endLine);
      });
      run(Operation::InvertLineNumbers, " - Line Numbers", [&] { goOn = Invert_LineNumbers_Mod(vbe, *component); });
      for (const auto& [kind, caption] :
           {std::pair{&kPrefixes, " - Reporting on Variable Prefixes"},
            std::pair{&kUnusedVariables, " - Reporting on Unused Variables"},
            std::pair{&kUnusedProcedures, " - Reporting on Unused Procedures"}}) {
        if (kind->Op == Operation::UnusedProcedures && !HasProcedureReport(component->Type())) continue;
        // kind is a structured binding, which a lambda may capture directly only from C++20 on;
        // the init capture takes a plain copy of the pointer.
        run(kind->Op, caption, [&, kind = kind] {
          auto rows = Analyse(*kind, *project, *component, *cm);
          // For cannot give null here: the body runs only for a ticked report, and ProjectReports
          // made a window for each of those.
          if (rows && rows->Count() > 0) AddRows(*reports.For(kind->Op), *kind, true, *rows, project->Name());
        });
      }
      run(Operation::UpdateCalledFrom, " - Updating 'Called From' field", [&] {
        const std::string caption = name + " (Code)";
        // Remembers whether the pane was closed before, so that only a pane opened here is closed
        // again and the user's own windows stay.
        const bool opened = !IsCodePaneOpen(caption);
        if (opened) cm->CodePane()->Show();
        goOn = UpdateCalledFrom_CM(*cm);
        if (opened) CloseIDEWindow(caption);
      });
      run(Operation::RemoveAllComments, " - Remove All Comments",
          [&] { goOn = RemoveAllCommentsFromCM(*cm, true, true, false); });
    }
    callersPass.reset();
    // A stopped run also answers true, but its partly filled reports are unloaded instead of
    // shown.
    if (!goOn) return true;
    reports.ShowAll();
    window.Caption("Code Maintenance");
    vb::DoEvents();
    return true;
  });
}

// Components never saved are passed over too, although the other operations accept them.
void SortProjectProcedures(vbide::VBE& vbe, frmProgress* progress) {
  auto project = vbe.ActiveVBProject();
  if (!project) return;
  if (progress) {
    vb::Try([&] {
      progress->prgModule.Value(0);
      // The maximum counts all components, while the bar advances only for those sorted: with 5
      // components of which 3 are sorted it ends at 3.
      progress->prgModule.Max(static_cast<double>(project->VBComponents().Count()));
    });
  }
  std::vector<std::string> notSorted;
  for (const auto& component : project->VBComponents()) {
    // Only a component with a writable source file; a read-only one is passed over silently.
    if (CheckComponentFiles(*component) != ComponentFiles::Writable) continue;
    auto cm = component->CodeModule();
    if (!cm) continue;
    Label(progress, component->Name() + " - Sorting", true);
    // The list is handed to each sort, so whatever the sorts put in it is told in one message
    // after the loop instead of one per module.
    Do_Procedure_Sort(*cm, &notSorted);
    Step(progress);
  }
  if (!notSorted.empty()) vb::MsgBox(NotSortedMessage(notSorted), vb::vbExclamation);
}

}  // namespace qv

#include "maintenance/MaintenanceRuns.h"

#include <string>

#include "codemodel/modGeneral.h"
#include "codemodel/modVBIDEFunctions.h"
#include "core/frmProgress.h"
#include "maintenance/ComponentGuard.h"
#include "maintenance/modCodeMaintainance.h"
#include "maintenance/modIndentCode.h"
#include "maintenance/modSortProcedures.h"
#include "maintenance/modVBIDEFunctions.h"
#include "vbide/VBProject.h"
#include "vbrt/ErrorConvention.h"
#include "vbrt/MsgBox.h"
#include "vbrt/Strings.h"

namespace qv {

namespace {

constexpr std::string_view kModule = "modCodeMaintenance";
constexpr std::string_view kContinueQuestion = " Continue with operation?";

// The progress bar refuses a value past its maximum (error 380): the run goes on.
void Step(frmProgress* progress) {
  if (progress) vb::Try([&] { progress->prgModule.Value(progress->prgModule.Value() + 1); });
}

void Label(frmProgress* progress, const std::string& caption, bool refresh) {
  if (!progress) return;
  vb::Try([&] { progress->lblModule.Caption(caption); });
  if (refresh) {
    progress->Refresh();
    vb::DoEvents();
  }
}

enum class Access { Change, LeaveAlone, Refuse };

// Whether the run may work on the component: a single file that is not VB source is left alone;
// a read-only file refuses unless only reports are ticked. The project run does not sort (the
// window sorts afterwards, passing read-only files over), so its ticks come without Sort.
Access AccessOf(const vbide::VBComponent& component, const OperationTicks& ticks) {
  switch (CheckComponentFiles(component)) {
    case ComponentFiles::NotSource:
      return Access::LeaveAlone;
    case ComponentFiles::ReadOnly:
      return No_Options_Selected(ticks) ? Access::Change : Access::Refuse;
    default:
      return Access::Change;
  }
}

}  // namespace

bool No_Options_Selected(const OperationTicks& ticks) {
  return !(ticks[Operation::Comments] || ticks[Operation::SortProcedures] || ticks[Operation::InvertLineNumbers] ||
           ticks[Operation::IndentCode] || ticks[Operation::UpdateCalledFrom]);
}

bool Format_Module(vbide::VBE& vbe, const OperationTicks& ticks, frmProgress* progress) {
  return vb::Rethrow(kModule, "Format_Module", [&] {
    auto component = vbe.SelectedVBComponent();
    if (!component || !SuitableComponentWithCode(component->Type())) {
      vb::MsgBox("Select a valid module type!", vb::vbExclamation);
      return false;
    }
    auto cm = component->CodeModule();
    const long startLine = cm->CountOfDeclarationLines() + 1;
    long endLine = cm->CountOfLines();
    // Nothing after the declarations section: nothing to do.
    if (startLine > endLine) return false;

    if (progress) vb::Try([&] { progress->prgModule.Value(0); });
    vb::DoEvents();
    const Access access = AccessOf(*component, ticks);
    if (access == Access::LeaveAlone) return true;
    if (access == Access::Refuse) {
      vb::MsgBox(ReadOnlyMessage(component->Name()), vb::vbExclamation);
      vb::DoEvents();
      return true;
    }

    const std::string& name = component->Name();
    bool goOn = true;
    auto run = [&](Operation op, std::string_view caption, auto&& body) {
      if (!ticks[op] || !goOn) return;
      Label(progress, name + std::string(caption), false);
      body();
      Step(progress);
    };
    run(Operation::IndentCode, " - Indenting Code", [&] { goOn = Indent_Module(*cm, progress); });
    run(Operation::Comments, " - Formatting Comments", [&] { goOn = Format_Comments(*cm, startLine, endLine); });
    run(Operation::InvertLineNumbers, " - Line Numbers", [&] { goOn = Invert_LineNumbers_Mod(vbe, *component); });
    run(Operation::SortProcedures, " - Sort Procedures", [&] { Do_Procedure_Sort(*cm); });
    run(Operation::RemoveAllComments, " - Remove All Comments",
        [&] { goOn = RemoveAllCommentsFromCM(*cm, true, true, false); });
    vb::DoEvents();
    return true;
  });
}

bool Format_Project(vbide::VBE& vbe, const OperationTicks& chosen, frmProgress* progress, vb::Form& window) {
  return vb::Rethrow(kModule, "Format_Project", [&] {
    OperationTicks ticks = chosen;
    ticks.On[static_cast<std::size_t>(Operation::SortProcedures)] = false;
    if (progress) vb::Try([&] { progress->prgModule.Value(0); });
    VBE_Instance = &vbe;
    auto project = vbe.ActiveVBProject();
    if (!project) return true;
    bool goOn = true;

    if (ticks[Operation::IndentCode]) {
      std::string message;
      goOn = CodeIndentProjectLevel(*project, message, progress != nullptr, progress);
      if (!vb::Trim(message).empty()) vb::MsgBox(message, vb::vbExclamation);
      Step(progress);
    }

    for (const auto& component : project->VBComponents()) {
      if (!goOn) break;
      const Access access = AccessOf(*component, ticks);
      if (access == Access::LeaveAlone) continue;
      if (access == Access::Refuse) {
        const std::string question = ReadOnlyMessage(component->Name()) + std::string(kContinueQuestion);
        if (vb::MsgBox(question, vb::vbQuestion | vb::vbYesNo) == vb::vbNo) return false;
        continue;
      }
      const std::string& name = component->Name();
      window.Caption(name);
      vb::DoEvents();
      auto cm = component->CodeModule();
      if (!cm) continue;
      const long startLine = cm->CountOfDeclarationLines() + 1;
      long endLine = cm->CountOfLines();
      vb::DoEvents();

      auto run = [&](Operation op, std::string_view caption, auto&& body) {
        if (!ticks[op] || !goOn) return;
        Label(progress, name + std::string(caption), true);
        body();
        Step(progress);
      };
      run(Operation::Comments, " - Formatting Comments", [&] {
        if (startLine <= endLine) goOn = Format_Comments(*cm, startLine, endLine);
      });
      run(Operation::InvertLineNumbers, " - Line Numbers", [&] { goOn = Invert_LineNumbers_Mod(vbe, *component); });
      run(Operation::RemoveAllComments, " - Remove All Comments",
          [&] { goOn = RemoveAllCommentsFromCM(*cm, true, true, false); });
    }
    if (!goOn) return true;
    window.Caption("Code Maintenance");
    vb::DoEvents();
    return true;
  });
}

void SortProjectProcedures(vbide::VBE& vbe, frmProgress* progress) {
  auto project = vbe.ActiveVBProject();
  if (!project) return;
  if (progress) {
    vb::Try([&] {
      progress->prgModule.Value(0);
      progress->prgModule.Max(static_cast<double>(project->VBComponents().Count()));
    });
  }
  for (const auto& component : project->VBComponents()) {
    // Only a component with a writable source file; a read-only one is passed over silently.
    if (CheckComponentFiles(*component) != ComponentFiles::Writable) continue;
    auto cm = component->CodeModule();
    if (!cm) continue;
    Label(progress, component->Name() + " - Sorting", true);
    Do_Procedure_Sort(*cm);
    Step(progress);
  }
}

}  // namespace qv

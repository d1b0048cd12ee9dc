// The Standards Monitor's Report tab: the report over one form or the whole project, setting the
// selected rows' controls to the standards, ignoring them, and finding a row's control.
#include <functional>
#include <memory>

#include "analysis/frmStandardsMonitor.h"
#include "analysis/modStandards.h"
#include "codemodel/ActiveProject.h"
#include "codemodel/ComponentKinds.h"
#include "codemodel/modVBIDEFunctionsObjectModel.h"
#include "vbide/VBE.h"
#include "vbide/designer/VBForm.h"
#include "vbrt/edge/App.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"

namespace qv {

namespace {

// Scope returns the key of the item picked in cboFormType, so these texts must equal the keys
// those items are given.
constexpr const char* kCurrentForm = "Current Form";
constexpr const char* kCurrentProject = "Current Project";

// The designers of the active project's components of the kinds `wanted` takes, in project
// order, or nothing when none of them holds a control.
std::vector<std::shared_ptr<vbide::VBForm>> ProjectDesigners(vbide::VBE& vbe,
                                                             bool (*wanted)(vbide::vbext_ComponentType)) {
  std::shared_ptr<vbide::VBProject> project = vbe.ActiveVBProject();
  // Error 91 is what VB itself raises for an object reference that is Nothing.
  if (!project) vb::Raise(91, "", "Object variable or With block variable not set");
  std::vector<std::shared_ptr<vbide::VBForm>> designers;
  bool anyControls = false;
  for (const auto& component : project->VBComponents()) {
    if (!wanted(component->Type())) continue;
    std::shared_ptr<vbide::VBForm> designer = component->Designer();
    // A component of a wanted kind can still yield no designer; it is passed over instead of
    // ending the walk.
    if (!designer) continue;
    anyControls = anyControls || designer->VBControls().Count() > 0;
    designers.push_back(std::move(designer));
  }
  // Designers without controls stay in the list as long as one other has some: three forms with 0,
  // 4 and 0 controls give all three, while 0, 0 and 0 give an empty list. The caller therefore
  // needs only one test for both "no designers" and "no controls".
  if (!anyControls) designers.clear();
  return designers;
}

// Runs `each` on the designers the scope covers; false after the warning that none has controls.
// `formsOnly` narrows the project scope to forms and MDI forms.
bool ForEachDesignerInScope(vbide::VBE* vbe, const std::string& scope, bool formsOnly,
                            const std::function<void(vbide::VBForm&)>& each) {
  if (!vbe) vb::Raise(91, "", "Object variable or With block variable not set");
  // This scope covers the selected component whatever its kind; `formsOnly` is not consulted here.
  if (scope == kCurrentForm) {
    std::shared_ptr<vbide::VBComponent> component = vbe->SelectedVBComponent();
    if (!component) vb::Raise(91, "", "Object variable or With block variable not set");
    std::shared_ptr<vbide::VBForm> designer = component->Designer();
    if (!designer || designer->VBControls().Count() == 0) {
      // The callers have set the hourglass and return at once on false, so the pointer is put back
      // here, before the message waits for an answer.
      vb::Screen().MousePointer = vb::vbDefault;
      vb::MsgBox("No controls exist on " + Get_Component_Type_Name(component->Type()) + "!", vb::vbExclamation);
      return false;
    }
    each(*designer);
    return true;
  }
  if (scope == kCurrentProject) {
    const auto designers = ProjectDesigners(*vbe, formsOnly ? IsFormType : IsDesignerType);
    if (designers.empty()) {
      vb::Screen().MousePointer = vb::vbDefault;
      vb::MsgBox("No controls exist on any form of project " + vbe->ActiveVBProject()->Name() + "!",
                 vb::vbExclamation);
      return false;
    }
    // The designers were gathered beforehand, so `each` never runs while the project's components
    // are being walked.
    for (const auto& designer : designers) each(*designer);
  }
  return true;
}

}  // namespace

// The `qv::` on the call inside picks the free function, which this member of the same name would
// otherwise hide.
std::string frmStandardsMonitor::ActiveProjectName() const {
  // No active project is VB's error 91 here, which the caller's handler reports.
  std::string name = qv::ActiveProjectName(VBInstance);
  if (name.empty()) vb::Raise(91, "", "Object variable or With block variable not set");
  return name;
}

std::string frmStandardsMonitor::Scope() const {
  const vb::ComboItem* item = cboFormType.SelectedItem();
  // The key is returned, not the text shown, and it is empty when no item is selected.
  return item ? item->Key() : std::string();
}

void frmStandardsMonitor::SavePrompt() {
  // An enabled Save button is the sign of unsaved edits. Answering No keeps the edits in the
  // window, and the work goes on against the standards as last stored.
  if (!cmdSave.Enabled()) return;
  if (vb::MsgBox("Standards Monitor uses the stored standards to compare against and you have made changes.\r\n\r\n"
                 "Do you want to save these changes?",
                 vb::vbYesNo | vb::vbQuestion) == vb::vbYes)
    cmdSave_Click();
}

void frmStandardsMonitor::cmdReport_Click() {
  vb::Guard("frmStandardsMonitor", "cmdReport_Click", [&] {
    // This has to come before the check, which compares with the stored standards and not with the
    // working copy on the Setup tab.
    SavePrompt();
    vb::Screen().MousePointer = vb::vbHourglass;
    // The check is called once per designer with this same list, so rows of the previous report
    // must go before the first call.
    lvwReport.ListItems().Clear();
    const std::string scope = Scope();
    const std::string project = ActiveProjectName();
    const bool checked = ForEachDesignerInScope(VBInstance, scope, false, [&](vbide::VBForm& designer) {
      Check_Control_Against_Standards(project, designer, lvwReport);
    });
    // The pointer was already restored when the warning was shown.
    if (!checked) return;
    // List items count from 1. SubItems(1) holds the control's class, which selects the picture.
    for (int i = 1; i <= lvwReport.ListItems().Count(); ++i) {
      vb::ListItem& row = lvwReport.ListItems().Item(i);
      row.SmallIcon = GetControlImageIndex(row.SubItems(1));
    }
    Refresh();
    vb::Screen().MousePointer = vb::vbDefault;
    const bool found = lvwReport.ListItems().Count() > 0;
    if (!found) {
      std::string text = "Project matches your standards!";
      if (scope == kCurrentForm)
        text = Get_Component_Type_Name(VBInstance->SelectedVBComponent()->Type()) + " matches your standards!";
      vb::MsgBox(text, vb::vbInformation);
    }
    // Both buttons act on report rows, so they are enabled just when the report has some.
    cmdSetToStandards.Enabled(found);
    cmdIgnoreStandards.Enabled(found);
  });
}

void frmStandardsMonitor::cmdSetToStandards_Click() {
  vb::Guard("frmStandardsMonitor", "cmdSetToStandards_Click", [&] {
    SavePrompt();
    vb::Screen().MousePointer = vb::vbHourglass;
    const std::string project = ActiveProjectName();
    // Passing true limits the project scope to forms and MDI forms, while the report passes false
    // and takes every designer kind. A project-wide run can thus change fewer designers than were
    // reported.
    if (!ForEachDesignerInScope(VBInstance, Scope(), true, [&](vbide::VBForm& designer) {
          Apply_Standards_To_Control(project, designer, lvwReport);
        }))
      return;
    // The report is rebuilt last because it clears lvwReport, which the apply step above still
    // needs.
    cmdReport_Click();
    vb::Screen().MousePointer = vb::vbDefault;
  });
}

void frmStandardsMonitor::cmdIgnoreStandards_Click() {
  vb::Guard("frmStandardsMonitor", "cmdIgnoreStandards_Click", [&] {
    const std::string project = ActiveProjectName();
    for (int i = 1; i <= lvwReport.ListItems().Count(); ++i) {
      const vb::ListItem& row = lvwReport.ListItems().Item(i);
      // The columns are not passed in list order: the control's name, SubItems(2), goes before its
      // class, SubItems(1).
      if (row.Selected()) IgnoreStandard(project, row.Text, row.SubItems(2), row.SubItems(1), row.SubItems(3));
    }
    cmdClearStandards.Enabled(true);
    // Rerunning the report empties the list, so it must wait until the loop has read every
    // selected row.
    cmdReport_Click();
  });
}

void frmStandardsMonitor::cmdClearStandards_Click() {
  vb::Guard("frmStandardsMonitor", "cmdClearStandards_Click", [&] {
    ClearIgnoredStandards(ActiveProjectName());
    // cmdReport_Click does not touch this button, so its state is set here and stays off until
    // rows are ignored again.
    cmdClearStandards.Enabled(false);
    cmdReport_Click();
  });
}

void frmStandardsMonitor::lvwReport_DblClick() {
  vb::Try([&] {
    const vb::ListItem* row = lvwReport.SelectedItem();
    std::shared_ptr<vbide::VBComponent> component = VBInstance->SelectedVBComponent();
    std::shared_ptr<vbide::VBForm> designer = component ? component->Designer() : nullptr;
    // Without a selected row, a selected component or a designer there is nothing to search, and
    // the double-click does nothing.
    if (!row || !designer) return;
    // A member of a control array is shown with its index, which no control's Name carries.
    for (const vbide::VBControlRef& control : designer->VBControls()) {
      if (control->Name() != row->SubItems(2)) continue;
      // Clearing first leaves the match as the sole selected control.
      designer->SelectedVBControls().Clear();
      designer->SelectedVBControls().Add(control);
      // The window is minimized only after a match, to uncover the designer; without one it stays
      // as it was.
      WindowState(vb::vbMinimized);
      return;
    }
  });
}

}  // namespace qv

// frmStandardsMonitor: the Standards Monitor window. The Setup tab edits the standards of one
// project (or of "Any Project") as a working copy, stores it on Save, clears a project's
// standards or copies another project's onto it. The Report tab checks the controls of the
// selected form, or of every designer of the active project, against the stored standards, sets
// the controls of the selected rows to the standards, or records those mismatches as ignored.
// The store, the check and the apply are modStandards'; this window holds the lists and the
// enable rules around them.
#pragma once

#include <string>
#include <string_view>

#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ImageList.h"
#include "forms/ListControls.h"
#include "forms/ListView.h"
#include "forms/Tabs.h"

namespace vbide {
class VBE;
class VBForm;
}  // namespace vbide

namespace qv {

inline constexpr std::string_view StandardsMonitorName = "Standards Monitor";

class frmStandardsMonitor : public vb::Form {
 public:
  frmStandardsMonitor();

  vbide::VBE* VBInstance = nullptr;

  // Fills the scope, control-type, property and project lists for the selected component and
  // loads the active project's standards.
  void SetUpForm();
  // The property list for the chosen control type.
  void cboControl_Click();
  // Shows the Setup list's selected row in the editor; the argument is not read.
  void lvwSetup_ItemClick(vb::ListItem* item);
  // The launcher's steps once the window shows.
  void AfterShow();
  // The picture of a control class in ilsControlIcons; 2 for a class without one.
  int GetControlImageIndex(std::string_view controlClass) const;

  vb::Menu mnuFile{this, "mnuFile"};
  vb::Menu mnuOptions{this, "mnuOptions", &mnuFile};
  vb::Menu mnuFileGeneral{this, "mnuFileGeneral", &mnuOptions};
  vb::Menu mnuFileSep{this, "mnuFileSep", &mnuFile};
  vb::Menu mnuExit{this, "mnuExit", &mnuFile};
  vb::Menu mnuHelp{this, "mnuHelp"};
  vb::Menu mnuHelpContents{this, "mnuHelpContents", &mnuHelp};
  vb::Menu mnuSepBar2{this, "mnuSepBar2", &mnuHelp};
  vb::Menu mnuAbout{this, "mnuAbout", &mnuHelp};

  vb::SSTab tabStandards{this, "tabStandards"};

  vb::Frame fraProjects{this, "fraProjects", tabStandards.Page(0)};
  vb::Label lblProject{this, "lblProject", fraProjects};
  vb::ComboBox cboProject{this, "cboProject", fraProjects};
  vb::CommandButton cmdClear{this, "cmdClear", fraProjects};
  vb::Label lblSetProjectAs{this, "lblSetProjectAs", fraProjects};
  vb::ComboBox cboOtherProjects{this, "cboOtherProjects", fraProjects};
  vb::CommandButton cmdProjectSetup{this, "cmdProjectSetup", fraProjects};

  vb::Frame fraSetup{this, "fraSetup", tabStandards.Page(0)};
  vb::ListView lvwSetup{this, "lvwSetup", fraSetup};
  vb::Label lblControl{this, "lblControl", fraSetup};
  vb::ImageCombo cboControl{this, "cboControl", fraSetup};
  vb::Label lblProperty{this, "lblProperty", fraSetup};
  vb::ImageCombo cboProperty{this, "cboProperty", fraSetup};
  vb::Label lblValue{this, "lblValue", fraSetup};
  vb::TextBox txtValue{this, "txtValue", fraSetup};
  vb::CommandButton cmdDelete{this, "cmdDelete", fraSetup};
  vb::CommandButton cmdAdd{this, "cmdAdd", fraSetup};
  vb::CommandButton cmdSave{this, "cmdSave", fraSetup};

  vb::Frame fraReport{this, "fraReport", tabStandards.Page(1)};
  vb::ListView lvwReport{this, "lvwReport", fraReport};
  vb::CommandButton cmdIgnoreStandards{this, "cmdIgnoreStandards", fraReport};
  vb::CommandButton cmdClearStandards{this, "cmdClearStandards", fraReport};
  vb::ImageCombo cboFormType{this, "cboFormType", fraReport};
  vb::CommandButton cmdReport{this, "cmdReport", fraReport};
  vb::CommandButton cmdSetToStandards{this, "cmdSetToStandards", fraReport};

  vb::CommandButton cmdClose{this, "cmdClose"};
  vb::ImageList ilsControlIcons{this, "ilsControlIcons"};

 private:
  // Setup tab.
  void LoadControlTypes();
  void LoadSettingsForCurrentProject();
  void GetOtherProjects();
  void FillProperties(std::string_view controlClass);
  void AddRule();
  void AddSetupRow(const std::string& controlType, const std::string& property, const std::string& value);
  void SortImageCombos(vb::ImageCombo& combo);
  void SetTabOrder();
  void cboProject_Click();
  void cboProperty_Click();
  void txtValue_KeyPress(int& keyAscii);
  void cmdAdd_Click();
  void cmdDelete_Click();
  void cmdClear_Click();
  void cmdProjectSetup_Click();
  void cmdSave_Click();

  // Report tab.
  void SavePrompt();
  void cmdReport_Click();
  void cmdSetToStandards_Click();
  void cmdIgnoreStandards_Click();
  void cmdClearStandards_Click();
  void lvwReport_DblClick();
  std::string ActiveProjectName() const;
  // The scope's key: "Current Form" or "Current Project".
  std::string Scope() const;

  // The window.
  void Form_Load();
  void Form_Activate();
  void Form_Resize();
  void tabStandards_Click(int previousTab);
  void cmdClose_Click();
  void mnuHelpContents_Click();
  // Keystrokes for this window's own focused control, never another window's.
  void SendOwnKeys(std::string_view keys);
};

}  // namespace qv

// frmProcedureBuilderOptions: the Procedure Builder's per-project defaults. One entry per open
// project plus "Any Project": edit and apply it, copy another stored entry over it (Setup), or
// reset it to the built-in values (Clear). Every Apply refreshes the Procedure Builder.
#pragma once

#include <string>

#include "builders/ProcedureBuilderDefaults.h"
#include "builders/BuilderControls.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ListControls.h"
#include "vbide/VBE.h"

namespace qv {

// The dialog's name for its stored geometry.
inline constexpr std::string_view ProcedureBuilderOptionsName = "PBO36";

class frmProcedureBuilderOptions : public vb::Form {
 public:
  frmProcedureBuilderOptions();

  vbide::VBE* VBInstance = nullptr;
  // Fills the project lists and selects the named project's entry.
  void LoadForm(const std::string& projectName);

  vb::Frame fraOptions{this, "fraOptions"};
  vb::Frame fraProjects{this, "fraProjects", &fraOptions};
  vb::Label lblProject{this, "lblProject", &fraProjects};
  vb::ComboBox cboProject{this, "cboProject", &fraProjects};
  vb::CommandButton cmdClear{this, "cmdClear", &fraProjects};
  vb::Label lblSetProjectAs{this, "lblSetProjectAs", &fraProjects};
  vb::ComboBox cboOtherProjects{this, "cboOtherProjects", &fraProjects};
  vb::CommandButton cmdProjectSetup{this, "cmdProjectSetup", &fraProjects};
  vb::Frame fraDefaults{this, "fraDefaults", &fraOptions};
  vb::Label lblScope{this, "lblScope", &fraDefaults};
  vb::ComboBox cboScope{this, "cboScope", &fraDefaults};
  vb::Label lblType{this, "lblType", &fraDefaults};
  vb::ComboBox cboType{this, "cboType", &fraDefaults};
  vb::Label lblReturns{this, "lblReturns", &fraDefaults};
  vb::ComboBox cboReturns{this, "cboReturns", &fraDefaults};
  vb::Label lblErrHandler{this, "lblErrHandler", &fraDefaults};
  vb::ComboBox cboErrorHandler{this, "cboErrorHandler", &fraDefaults};
  vb::Frame fraParameters{this, "fraParameters", &fraDefaults};
  vb::TextBox txtName1{this, "txtName1", &fraParameters};
  vb::ComboBox cboParameterType1{this, "cboParameterType1", &fraParameters};
  vb::ComboBox cboDefaultPara1{this, "cboDefaultPara1", &fraParameters};
  vb::CheckBox chkOptional1{this, "chkOptional1", &fraParameters};
  vb::TextBox txtName2{this, "txtName2", &fraParameters};
  vb::ComboBox cboParameterType2{this, "cboParameterType2", &fraParameters};
  vb::ComboBox cboDefaultPara2{this, "cboDefaultPara2", &fraParameters};
  vb::CheckBox chkOptional2{this, "chkOptional2", &fraParameters};
  vb::TextBox txtName3{this, "txtName3", &fraParameters};
  vb::ComboBox cboParameterType3{this, "cboParameterType3", &fraParameters};
  vb::ComboBox cboDefaultPara3{this, "cboDefaultPara3", &fraParameters};
  vb::CheckBox chkOptional3{this, "chkOptional3", &fraParameters};
  vb::CheckBox chkClasses{this, "chkClasses", &fraDefaults};
  vb::CheckBox chkMoveCursor{this, "chkMoveCursor", &fraDefaults};
  vb::CommandButton cmdOK{this, "cmdOK"};
  vb::CommandButton cmdCancel{this, "cmdCancel"};
  vb::CommandButton cmdApply{this, "cmdApply"};

 private:
  ParameterRow Rows(int index);

  void Form_Load();
  void Form_Activate();
  void Form_KeyDown(int& keyCode, int shift);
  void Form_Resize();
  void LoadSettingsForCurrentProject();
  void ResetControls();
  // Reads a stored entry into the controls, with the defaults for missing values.
  void ReadEntry(const std::string& entry, bool withMoveCursor);
  void GetOtherProjects();
  void Update_Registry();
  void cmdApply_Click();
  void cmdOK_Click();
  void cmdCancel_Click();
  void cmdClear_Click();
  void cmdProjectSetup_Click();
  void MarkChanged();

  bool loading_ = false;
  bool classesLoaded_ = false;
};

}  // namespace qv

// frmPropertyBuilderOptions: the Property Builder's per-project defaults. One entry per open
// project plus "Any Project": edit and apply it, copy another stored entry over it (Setup), or
// remove it (Clear).
#pragma once

#include <string>

#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ListControls.h"
#include "vbide/VBE.h"

namespace qv {

// The dialog's name for its stored geometry.
inline constexpr std::string_view PropertyBuilderOptionsName = "PrBO56";

class frmPropertyBuilderOptions : public vb::Form {
 public:
  frmPropertyBuilderOptions();

  vbide::VBE* VBInstance = nullptr;
  // Fills the project list and selects the named project's entry.
  void LoadForm(const std::string& projectName);

  vb::Frame fraProperties{this, "fraProperties"};
  vb::Frame fraProjects{this, "fraProjects", &fraProperties};
  vb::Label lblProject{this, "lblProject", &fraProjects};
  vb::ComboBox cboProject{this, "cboProject", &fraProjects};
  vb::CommandButton cmdClear{this, "cmdClear", &fraProjects};
  vb::Label lblSetProjectAs{this, "lblSetProjectAs", &fraProjects};
  vb::ComboBox cboOtherProjects{this, "cboOtherProjects", &fraProjects};
  vb::CommandButton cmdProjectSetup{this, "cmdProjectSetup", &fraProjects};
  vb::Frame fraOptions{this, "fraOptions", &fraProperties};
  vb::Label lblScope{this, "lblScope", &fraOptions};
  vb::ComboBox cboScope{this, "cboScope", &fraOptions};
  vb::Label lblReturns{this, "lblReturns", &fraOptions};
  vb::ComboBox cboReturns{this, "cboReturns", &fraOptions};
  vb::CheckBox chkUseErrorHandling{this, "chkUseErrorHandling", &fraOptions};
  vb::CheckBox chkClasses{this, "chkClasses", &fraOptions};
  vb::CommandButton cmdOK{this, "cmdOK"};
  vb::CommandButton cmdCancel{this, "cmdCancel"};
  vb::CommandButton cmdApply{this, "cmdApply"};

 private:
  void Form_Load();
  void Form_KeyDown(int& keyCode, int shift);
  void Form_Resize();
  void LoadSettingsForCurrentProject();
  void SetDefaults();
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

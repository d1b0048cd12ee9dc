// frmControlDefaulter: the Control Defaulter. For a project (or "Any Project") and a control type
// of the form being designed, the person picks, from a live control of that type, the properties
// a new control of the type takes over with their values, and whether to be asked first.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "designer/ToolMenus.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ListControls.h"
#include "vbide/VBE.h"
#include "vbide/designer/VBForm.h"

namespace qv {

inline constexpr std::string_view ControlDefaulterName = "Control Defaulter";

// A list entry: name + Tab + "(" + value + ")"; and its two halves.
std::string PropertyEntry(std::string_view name, std::string_view value);
std::string EntryName(std::string_view entry);
std::string EntryValue(std::string_view entry);

class frmControlDefaulter : public vb::Form {
 public:
  frmControlDefaulter();

  vbide::VBE* VBInstance = nullptr;
  // True while LoadForm fills the window: the control-type box ignores its clicks meanwhile.
  bool Loading = false;
  const std::string& ProgID() const { return progID_; }
  void ProgID(std::string progID) { progID_ = std::move(progID); }

  // Fills the window for the form designer: the projects (strProject chosen), the control types
  // (strProgID chosen) and the properties of objControl. strClassName is not used.
  void LoadForm(const std::shared_ptr<vbide::VBForm>& objForm, const std::string& strProject,
                const std::string& strClassName, const std::string& strProgID, const vbide::VBControlRef& objControl);
  // Lists the control's properties, its type's stored defaults on the right.
  void MoveControlProperties(vbide::VBControl& objControl);
  // Moves the type's stored defaults of the chosen project to the defaults list.
  void MoveSelectedProperties(const std::string& strProgID);
  void AddControlProperty(const std::string& strName, const std::string& value);

  ToolMenus menus{this, "ControlDefaulter.html", [this] { cmdCancel_Click(); }};

  vb::Frame fraOptions{this, "fraOptions"};
  vb::Label lblProject{this, "lblProject", &fraOptions};
  vb::ComboBox cboProject{this, "cboProject", &fraOptions};
  vb::Label lblControls{this, "lblControls", &fraOptions};
  vb::ComboBox cboControls{this, "cboControls", &fraOptions};
  vb::Label lblOtherProjects{this, "lblOtherProjects", &fraOptions};
  vb::ComboBox cboOtherProjects{this, "cboOtherProjects", &fraOptions};
  vb::CommandButton cmdProjectSetup{this, "cmdProjectSetup", &fraOptions};
  vb::CommandButton cmdClear{this, "cmdClear", &fraOptions};
  vb::CheckBox chkConfirm{this, "chkConfirm", &fraOptions};
  vb::Frame fraProperties{this, "fraProperties"};
  vb::Label lblAllProperties{this, "lblAllProperties", &fraProperties};
  vb::ListBox lstAllProperties{this, "lstAllProperties", &fraProperties};
  vb::CommandButton cmdSelectOne{this, "cmdSelectOne", &fraProperties};
  vb::CommandButton cmdUnSelectOne{this, "cmdUnSelectOne", &fraProperties};
  vb::CommandButton cmdUnSelectAll{this, "cmdUnSelectAll", &fraProperties};
  vb::Label lblSelectedProperties{this, "lblSelectedProperties", &fraProperties};
  vb::ListBox lstSelectedProperties{this, "lstSelectedProperties", &fraProperties};
  vb::CommandButton cmdOK{this, "cmdOK"};
  vb::CommandButton cmdCancel{this, "cmdCancel"};
  vb::CommandButton cmdApply{this, "cmdApply"};

 private:
  void Form_Load();
  void Form_Activate();
  void Form_Resize();
  void GetOtherProjects();
  void ReadConfirm();
  void cboControls_Click();
  void cmdSelectOne_Click();
  void cmdUnSelectOne_Click();
  void cmdUnSelectAll_Click();
  void cmdApply_Click();
  void SaveDefaults();
  void cmdOK_Click();
  void cmdCancel_Click();
  void cmdProjectSetup_Click();
  void cmdClear_Click();

  std::string progID_;
  std::shared_ptr<vbide::VBForm> form_;
  vbide::VBControlRef launchControl_;
  bool refused_ = false;
};

}  // namespace qv

// frmCodeMaintenanceOptions: the stored defaults of Code Maintenance: the default target, the
// ticks of each target's operations and whether a run shows its progress.
#pragma once

#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ListControls.h"
#include "forms/ListView.h"

namespace qv {

inline constexpr std::string_view CodeMaintenanceOptionsName = "CMS98";

class frmCodeMaintenanceOptions : public vb::Form {
 public:
  frmCodeMaintenanceOptions();

  vb::Frame fraDefaults{this, "fraDefaults"};
  vb::Label lblDefaultTarget{this, "lblDefaultTarget", &fraDefaults};
  vb::ComboBox cboDefaultTarget{this, "cboDefaultTarget", &fraDefaults};
  vb::CheckBox chkShowProgress{this, "chkShowProgress", &fraDefaults};
  vb::Label lblTarget{this, "lblTarget", &fraDefaults};
  vb::ComboBox cboTarget{this, "cboTarget", &fraDefaults};
  vb::ListView lvwOptions{this, "lvwOptions", &fraDefaults};
  vb::CommandButton cmdOK{this, "cmdOK"};
  vb::CommandButton cmdCancel{this, "cmdCancel"};

 private:
  void Form_Load();
  void Load_Options_From_Registry();
  void Update_Registry();
  void cmdOK_Click();
};

}  // namespace qv

// frmCodeMaintenance: choose Project or Module, tick the maintenance operations and press OK. The
// window refuses combinations that may not run, prepares the progress window, starts the module
// or project run, sorts a project's procedures after a completed project run, and closes.
#pragma once

#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ListControls.h"
#include "forms/ListView.h"
#include "maintenance/MaintenanceOperations.h"
#include "vbide/VBE.h"

namespace qv {

inline constexpr std::string_view CodeMaintenanceName = "Code Maintenance";

class frmProgress;

class frmCodeMaintenance : public vb::Form {
 public:
  frmCodeMaintenance();

  vbide::VBE* VBInstance = nullptr;
  // Selects the stored default target ("1" Module, anything else Project), which refills the list.
  void Get_Options(bool apply);

  vb::Menu mnuTools{this, "mnuTools"};
  vb::Menu mnuOptions{this, "mnuOptions", &mnuTools};
  vb::Menu mnuFileCodeMaintenance{this, "mnuFileCodeMaintenance", &mnuOptions};
  vb::Menu mnuFileGeneral{this, "mnuFileGeneral", &mnuOptions};
  vb::Menu mnuFileSep{this, "mnuFileSep", &mnuTools};
  vb::Menu mnuFileExit{this, "mnuFileExit", &mnuTools};
  vb::Menu mnuHelp{this, "mnuHelp"};
  vb::Menu mnuFileContents{this, "mnuFileContents", &mnuHelp};
  vb::Menu mnuSepBar2{this, "mnuSepBar2", &mnuHelp};
  vb::Menu mnuHelpAbout{this, "mnuHelpAbout", &mnuHelp};

  vb::ComboBox cboType{this, "cboType"};
  vb::ListView lvwOptions{this, "lvwOptions"};
  vb::CommandButton cmdOK{this, "cmdOK"};
  vb::CommandButton cmdCancel{this, "cmdCancel"};

 private:
  void Form_Load();
  void Form_QueryUnload(int& cancel, int mode);
  void cmdOK_Click();
  void cmdCancel_Click();
  void mnuFileCodeMaintenance_Click();
  // The checks and the run; false when a refusal ended it (the window stays open).
  bool Run(frmProgress*& progress);

  bool mblnRunning = false;
};

}  // namespace qv

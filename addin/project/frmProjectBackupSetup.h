// frmProjectBackupSetup: how the active project is backed up — which files, the archive's name
// and folder (one, or one per weekday), compression, progress and stored paths — written to the
// project's backup key on OK. It also sites the zip control the backup run drives.
#pragma once

#include <array>
#include <string>

#include "forms/CommonDialog.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ListControls.h"
#include "forms/Tabs.h"
#include "zip/ZipControl.h"

namespace vbide {
class VBE;
}

namespace qv {

class frmProjectBackupSetup : public vb::Form {
 public:
  frmProjectBackupSetup();

  vbide::VBE* VBInstance = nullptr;

  // Fills the window from the active project's settings. False when the zip control is not
  // registered: the user was told and the window is unloaded.
  bool LoadSettings();

  vb::Frame fraProjectBackup{this, "fraProjectBackup"};
  vb::CheckBox chkDoGroup{this, "chkDoGroup", fraProjectBackup};
  vb::CheckBox chkIncludeOtherFiles{this, "chkIncludeOtherFiles", fraProjectBackup};
  vb::CheckBox chkIncludeAllSubfolders{this, "chkIncludeAllSubfolders", fraProjectBackup};
  vb::CheckBox chkShowProgress{this, "chkShowProgress", fraProjectBackup};
  vb::CheckBox chkStorePath{this, "chkStorePath", fraProjectBackup};
  vb::Label lblCompLevel{this, "lblCompLevel", fraProjectBackup};
  vb::ComboBox cboCompressLevel{this, "cboCompressLevel", fraProjectBackup};
  vb::SSTab tabSetup{this, "tabSetup", fraProjectBackup};
  vb::Frame fraName{this, "fraName", tabSetup.Page(0)};
  vb::CheckBox chkDefaultName{this, "chkDefaultName", fraName};
  vb::TextBox txtName{this, "txtName", fraName};
  vb::Frame fraLocation{this, "fraLocation", tabSetup.Page(1)};
  vb::CheckBox chkDifferentLocation{this, "chkDifferentLocation", fraLocation};
  vb::Label lblDays{this, "lblDays", fraLocation};
  vb::ComboBox cboDays{this, "cboDays", fraLocation};
  vb::Label lblFolder{this, "lblFolder", fraLocation};
  vb::TextBox txtLocation{this, "txtLocation", fraLocation};
  vb::CommandButton cmdFind{this, "cmdFind", fraLocation};
  vb::CommandButton cmdOK{this, "cmdOK"};
  vb::CommandButton cmdCancel{this, "cmdCancel"};
  vb::ZipControl zipBackup{this, "zipBackup"};
  vb::CommonDialog CommonDialog1{this, "CommonDialog1"};

 private:
  void Form_Load();
  void Form_Activate();
  void Form_Resize();
  void Form_KeyDown(int& keyCode, int shift);
  void tabSetup_Click(int previousTab);
  void chkDefaultName_Click();
  void txtName_Change();
  void txtName_GotFocus();
  void chkDifferentLocation_Click();
  void cboDays_Click();
  void txtLocation_Change();
  void txtLocation_GotFocus();
  void cmdFind_Click();
  void cmdOK_Click();
  void cmdCancel_Click();
  void zipBackup_Progress(int percent, std::string text);

  // The first of Monday to Friday (1 to 5) without a folder and the question to ask about it;
  // the question is empty when all five have one.
  void LocationForEachDay(int& day, std::string& question);
  void UpdateRegistry();
  std::string ProjectName() const;

  // Entries 1 to 7: the folders of Monday to Sunday; entry 1 is the one folder while weekday
  // folders are off.
  std::array<std::string, 8> mstrDayLocations;
};

}  // namespace qv

// The source-control options: where the database's ini file is, how to log on (the user name and
// password are kept enciphered), and for each run its scope, confirmation and auto close, with
// Multi Check In's Update SourceSafe switch.
#pragma once

#include <string>

#include "forms/CommonDialog.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ListControls.h"
#include "forms/Tabs.h"

namespace qv {

class frmMSSourceSafeOptions : public vb::Form {
 public:
  frmMSSourceSafeOptions();

  vb::SSTab tabSourceSafe{this, "tabSourceSafe"};
  vb::Frame fraSourceSafe{this, "fraSourceSafe", tabSourceSafe.Page(0)};
  vb::Label lblIni{this, "lblIni", &fraSourceSafe};
  vb::TextBox txtINIFile{this, "txtINIFile", &fraSourceSafe};
  vb::CommandButton cmdFile{this, "cmdFile", &fraSourceSafe};
  vb::CheckBox chkUseCurrentUsername{this, "chkUseCurrentUsername", &fraSourceSafe};
  vb::Label lblUsername{this, "lblUsername", &fraSourceSafe};
  vb::TextBox txtUsername{this, "txtUsername", &fraSourceSafe};
  vb::Label lblPassword{this, "lblPassword", &fraSourceSafe};
  vb::TextBox txtPassword{this, "txtPassword", &fraSourceSafe};
  vb::Frame fraGLV{this, "fraGLV", tabSourceSafe.Page(1)};
  vb::Label lblGLVUse{this, "lblGLVUse", &fraGLV};
  vb::ComboBox cboGLVUse{this, "cboGLVUse", &fraGLV};
  vb::CheckBox chkGLVConfirm{this, "chkGLVConfirm", &fraGLV};
  vb::CheckBox chkGLVAutoClose{this, "chkGLVAutoClose", &fraGLV};
  vb::Frame fraMCI{this, "fraMCI", tabSourceSafe.Page(1)};
  vb::Label lblMCIUse{this, "lblMCIUse", &fraMCI};
  vb::ComboBox cboMCIUse{this, "cboMCIUse", &fraMCI};
  vb::CheckBox chkMCIConfirm{this, "chkMCIConfirm", &fraMCI};
  vb::CheckBox chkMCIUpdate{this, "chkMCIUpdate", &fraMCI};
  vb::CheckBox chkMCIAutoClose{this, "chkMCIAutoClose", &fraMCI};
  vb::CommandButton cmdOK{this, "cmdOK"};
  vb::CommandButton cmdCancel{this, "cmdCancel"};
  vb::CommonDialog CommonDialog1{this, "CommonDialog1"};

  // True when a source-control database object can be created.
  bool Is_SourceSafe_Installed();
  void Set_Options();
  void Update_Registry();

 private:
  void Form_Load();
  void cmdOK_Click();
  void cmdFile_Click();
  void chkUseCurrentUsername_Click();
  void tabSourceSafe_Click();
  void Form_Resize();

  std::string mstrUserName;
};

}  // namespace qv

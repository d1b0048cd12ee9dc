// frmDBScripterOptions: the DB Data Scripter's defaults (script file, clear-down mode, user name,
// password) and the two time-outs of its connections.
#pragma once

#include "forms/CommonDialog.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ListControls.h"

namespace qv {

class frmDBScripterOptions : public vb::Form {
 public:
  frmDBScripterOptions();

  vb::Frame fraDefaults{this, "fraDefaults"};
  vb::Label lblName{this, "lblName", fraDefaults};
  vb::TextBox txtFile{this, "txtFile", fraDefaults};
  vb::CommandButton cmdFile{this, "cmdFile", fraDefaults};
  vb::Label lblClearDown{this, "lblClearDown", fraDefaults};
  vb::ComboBox cboClearDown{this, "cboClearDown", fraDefaults};
  vb::Label lblUsername{this, "lblUsername", fraDefaults};
  vb::TextBox txtUsername{this, "txtUsername", fraDefaults};
  vb::Label lblPassword{this, "lblPassword", fraDefaults};
  vb::TextBox txtPassword{this, "txtPassword", fraDefaults};
  vb::Label lblConnTimeout{this, "lblConnTimeout", fraDefaults};
  vb::TextBox txtConnTimeout{this, "txtConnTimeout", fraDefaults};
  vb::Label lblCommTimeout{this, "lblCommTimeout", fraDefaults};
  vb::TextBox txtCommTimeout{this, "txtCommTimeout", fraDefaults};
  vb::CommandButton cmdOK{this, "cmdOK"};
  vb::CommandButton cmdCancel{this, "cmdCancel"};
  vb::CommonDialog CommonDialog1{this, "CommonDialog1"};

 private:
  void Form_Load();
  void Form_Resize();
  void Set_Options();
  void Update_Registry();
  void cmdOK_Click();
};

// A time-out box: digits only, at most three; empty or "0" becomes "30" when it is left.
void WireTimeoutBox(vb::Form& form, vb::TextBox& box);

}  // namespace qv

// frmControlCoderOptions: the Control Coder's defaults for new event code (error-handler kind,
// header, confirmation). OK stores them and hands them to an open Control Coder whose code box is
// empty; Cancel drops the changes.
#pragma once

#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ListControls.h"

namespace qv {

class frmControlCoderOptions : public vb::Form {
 public:
  frmControlCoderOptions();

  void Set_Options();
  void Update_Registry();

  vb::Frame fraControlCoderOptions{this, "fraControlCoderOptions"};
  vb::Label lblErrorHandler{this, "lblErrorHandler", fraControlCoderOptions};
  vb::ComboBox cboErrorHandler{this, "cboErrorHandler", fraControlCoderOptions};
  vb::CheckBox chkCreateHeader{this, "chkCreateHeader", fraControlCoderOptions};
  vb::CheckBox chkConfirmCode{this, "chkConfirmCode", fraControlCoderOptions};
  vb::CommandButton cmdOK{this, "cmdOK"};
  vb::CommandButton cmdCancel{this, "cmdCancel"};

 private:
  void Form_Load();
  void Form_Resize();
  void cmdOK_Click();
};

}  // namespace qv

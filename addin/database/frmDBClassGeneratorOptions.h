// frmDBClassGeneratorOptions: the DB Class Generator's nine settings (login, time-outs, the
// property-name switches, defaults, error handling and the collection class).
#pragma once

#include "forms/Controls.h"
#include "forms/Form.h"

namespace qv {

// Holds the dialog's controls as members, which the constructor positions and wires. A new setting
// needs a control here and a matching line in both LoadOptions and SaveOptions.
class frmDBClassGeneratorOptions : public vb::Form {
 public:
  frmDBClassGeneratorOptions();

  // Must stay ahead of the controls that name it as their container, since members are constructed
  // in declaration order.
  vb::Frame fraOptions{this, "fraOptions"};
  vb::Label lblUsername{this, "lblUsername", fraOptions};
  vb::TextBox txtUsername{this, "txtUsername", fraOptions};
  vb::Label lblPassword{this, "lblPassword", fraOptions};
  vb::TextBox txtPassword{this, "txtPassword", fraOptions};
  vb::Label lblConnTimeout{this, "lblConnTimeout", fraOptions};
  vb::TextBox txtConnTimeout{this, "txtConnTimeout", fraOptions};
  vb::Label lblCommTimeout{this, "lblCommTimeout", fraOptions};
  vb::TextBox txtCommTimeout{this, "txtCommTimeout", fraOptions};
  vb::CheckBox chkRemoveDash{this, "chkRemoveDash", fraOptions};
  vb::CheckBox chkNextCharUpper{this, "chkNextCharUpper", fraOptions};
  vb::CheckBox chkCreateDefaults{this, "chkCreateDefaults", fraOptions};
  vb::CheckBox chkCreateCollection{this, "chkCreateCollection", fraOptions};
  vb::CheckBox chkUseErrorHandling{this, "chkUseErrorHandling", fraOptions};
  // The buttons name no container but the form, so their positions are not relative to the frame.
  vb::CommandButton cmdOK{this, "cmdOK"};
  vb::CommandButton cmdCancel{this, "cmdCancel"};

 private:
  void Form_Load();
  void LoadOptions();
  void SaveOptions();
  void cmdOK_Click();
  // Also the last step of cmdOK_Click, so anything added here runs after saving too.
  void cmdCancel_Click();
};

}  // namespace qv

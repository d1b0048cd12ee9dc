// frmAutoEnumsOptions: the two settings of Auto Enums (rows checked at first, caret on the first
// case after Create). OK writes them; Cancel drops the changes.
#pragma once

#include "forms/Controls.h"
#include "forms/Form.h"

namespace qv {

class frmAutoEnumsOptions : public vb::Form {
 public:
  frmAutoEnumsOptions();

  void Set_Options();
  void Update_Registry();

  vb::Frame fraOptions{this, "fraOptions"};
  vb::CheckBox chkDefaults{this, "chkDefaults", fraOptions};
  vb::CheckBox chkMoveCursor{this, "chkMoveCursor", fraOptions};
  vb::CommandButton cmdOK{this, "cmdOK"};
  vb::CommandButton cmdCancel{this, "cmdCancel"};

 private:
  void Form_Load();
  void Form_Resize();
  void cmdOK_Click();
};

}  // namespace qv

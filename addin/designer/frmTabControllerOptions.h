// frmTabControllerOptions: whether Write Tab Order numbers its lines by their place in the tree.
// OK writes it; Cancel drops the change.
#pragma once

#include "forms/Controls.h"
#include "forms/Form.h"

namespace qv {

class frmTabControllerOptions : public vb::Form {
 public:
  frmTabControllerOptions();

  void Set_Options();
  void Save_Options();

  vb::Frame fraOptions{this, "fraOptions"};
  vb::CheckBox chkUseCurrentTabOrder{this, "chkUseCurrentTabOrder", fraOptions};
  vb::CommandButton cmdOK{this, "cmdOK"};
  vb::CommandButton cmdCancel{this, "cmdCancel"};

 private:
  void Form_Load();
  void Form_Resize();
  void cmdOK_Click();
};

}  // namespace qv

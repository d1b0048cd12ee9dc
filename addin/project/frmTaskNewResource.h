// frmTaskNewResource: asks for one resource's name, new or renamed. Closed by hiding, so that the
// caller can read Cancelled and txtName before it unloads the dialog.
#pragma once

#include <string>

#include "forms/Controls.h"
#include "forms/Form.h"
#include "project/TaskDialog.h"

namespace qv {

class frmTaskNewResource : public TaskDialog {
 public:
  frmTaskNewResource();

  // Edit mode for the name: caption "Edit Resource", the name in the box.
  void EditResource(const std::string& name);

  vb::Frame fraNewResource{this, "fraNewResource"};
  vb::Label Label1{this, "Label1", fraNewResource};
  vb::TextBox txtName{this, "txtName", fraNewResource};
  vb::CommandButton cmdOK{this, "cmdOK"};
  vb::CommandButton cmdCancel{this, "cmdCancel"};

 private:
  void Form_Resize();
  void txtName_Change();
  void txtName_Focus();
  void cmdOK_Click();
  void cmdCancel_Click();
};

}  // namespace qv

// frmTaskEdit: adds or edits one task. The boxes write into the held task as they change (also
// when code selects an entry), and Cancelled tells the caller how the dialog was left.
#pragma once

#include <memory>

#include "forms/Controls.h"
#include "forms/Form.h"
#include "project/TaskDialog.h"
#include "forms/ListControls.h"
#include "project/clsTask.h"

namespace vbide {
class VBE;
}

namespace qv {

class frmTaskEdit : public TaskDialog {
 public:
  frmTaskEdit();

  vbide::VBE* VBInstance = nullptr;
  std::shared_ptr<clsTask> mobjTask;
  // Fills the boxes, holds the task and selects its values ("Edit Task" or "Add Task").
  void Load(std::shared_ptr<clsTask> objTask, bool blnEdit);

  vb::Frame fraTask{this, "fraTask"};
  vb::Label lblPriority{this, "lblPriority", fraTask};
  vb::ComboBox cboPriority{this, "cboPriority", fraTask};
  vb::Label lblObject{this, "lblObject", fraTask};
  vb::ComboBox cboObject{this, "cboObject", fraTask};
  vb::Label lblStatus{this, "lblStatus", fraTask};
  vb::ComboBox cboStatus{this, "cboStatus", fraTask};
  vb::Label lblResource{this, "lblResource", fraTask};
  vb::ComboBox cboResource{this, "cboResource", fraTask};
  vb::Label lblDesc{this, "lblDesc", fraTask};
  vb::TextBox txtDescription{this, "txtDescription", fraTask};
  vb::CommandButton cmdOK{this, "cmdOK"};
  vb::CommandButton cmdCancel{this, "cmdCancel"};

 private:
  void SetUpForm();
  void LoadResources();
  void Form_Resize();
  void cboStatus_Click();
  void cboPriority_Click();
  void cboObject_Click();
  void cboResource_Click();
  void txtDescription_Change();
  void cmdOK_Click();
  void cmdCancel_Click();
  // Runs a binding handler: only while a task is held, errors reported under its name.
  template <class Body>
  void Bind(const char* procedure, Body&& body);
};

}  // namespace qv

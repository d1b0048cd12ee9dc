// frmTaskResources: the people tasks are assigned to, shared by every project. OK saves the list;
// a confirmed Delete saves it at once; Cancel writes nothing.
#pragma once

#include "forms/Controls.h"
#include "forms/Form.h"
#include "project/TaskDialog.h"
#include "forms/ListView.h"

namespace qv {

class frmTaskResources : public TaskDialog {
 public:
  frmTaskResources();


  vb::Frame fraResources{this, "fraResources"};
  vb::ListView lvwResources{this, "lvwResources", fraResources};
  vb::CommandButton cmdAdd{this, "cmdAdd", fraResources};
  vb::CommandButton cmdEdit{this, "cmdEdit", fraResources};
  vb::CommandButton cmdOK{this, "cmdOK"};
  vb::CommandButton cmdCancel{this, "cmdCancel"};

 private:
  void Form_Load();
  void Form_Resize();
  void cmdAdd_Click();
  void cmdEdit_Click();
  void cmdOK_Click();
  void cmdCancel_Click();
  void lvwResources_KeyDown(int& keyCode, int shift);
  void lvwResources_BeforeLabelEdit(int& cancel);
  void SaveResources();
  void LoadResources();
  void EnableEdit();
};

}  // namespace qv

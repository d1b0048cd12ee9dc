// frmTaskList: the active project's tasks, filtered by priority, status, object and resource;
// added, edited and deleted through the task dialog, saved by the buttons, exported as CSV.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ListControls.h"
#include "forms/ListView.h"
#include "project/clsTask.h"

namespace vbide {
class VBE;
}

namespace qv {

class frmTaskList : public vb::Form {
 public:
  frmTaskList();

  vbide::VBE* VBInstance = nullptr;

  void LoadTasks();
  void SaveTasks();

  vb::CommandButton cmdClose{this, "cmdClose"};
  vb::Frame fraTasks{this, "fraTasks"};
  vb::Label lblFilters{this, "lblFilters", fraTasks};
  vb::Label lblPriority{this, "lblPriority", fraTasks};
  vb::ComboBox cboPriority{this, "cboPriority", fraTasks};
  vb::Label lblObject{this, "lblObject", fraTasks};
  vb::ComboBox cboObject{this, "cboObject", fraTasks};
  vb::Label lblStatus{this, "lblStatus", fraTasks};
  vb::ComboBox cboStatus{this, "cboStatus", fraTasks};
  vb::Label lblResouce{this, "lblResouce", fraTasks};
  vb::ComboBox cboResource{this, "cboResource", fraTasks};
  vb::ListView lvwTasks{this, "lvwTasks", fraTasks};
  vb::CommandButton cmdAdd{this, "cmdAdd", fraTasks};
  vb::CommandButton cmdEdit{this, "cmdEdit", fraTasks};
  vb::CommandButton cmdExport{this, "cmdExport", fraTasks};
  vb::CommandButton cmdDelete{this, "cmdDelete", fraTasks};

  vb::Menu mnuFile{this, "mnuFile"};
  vb::Menu mnuTasks{this, "mnuTasks", &mnuFile};
  vb::Menu mnuAdd{this, "mnuAdd", &mnuTasks};
  vb::Menu mnuEdit{this, "mnuEdit", &mnuTasks};
  vb::Menu mnuDelete{this, "mnuDelete", &mnuTasks};
  vb::Menu mnuOptions{this, "mnuOptions", &mnuFile};
  vb::Menu mnuGeneralOptions{this, "mnuGeneralOptions", &mnuOptions};
  vb::Menu mnuSep1{this, "mnuSep1", &mnuFile};
  vb::Menu mnuResources{this, "mnuResources", &mnuFile};
  vb::Menu mnuExport{this, "mnuExport", &mnuFile};
  vb::Menu mnuSep2{this, "mnuSep2", &mnuFile};
  vb::Menu mnuExit{this, "mnuExit", &mnuFile};
  vb::Menu mnuHelp{this, "mnuHelp"};
  vb::Menu mnuContents{this, "mnuContents", &mnuHelp};
  vb::Menu mnuSep3{this, "mnuSep3", &mnuHelp};
  vb::Menu mnuAbout{this, "mnuAbout", &mnuHelp};

 private:
  void Form_Load();
  void Form_Resize();
  void SetUpForm();
  void LoadResources();
  void EnableTaskCommands();
  void Filter_Click();
  void mnuAdd_Click();
  void mnuEdit_Click();
  void mnuDelete_Click();
  void cmdAdd_Click();
  void cmdEdit_Click();
  void cmdDelete_Click();
  void cmdExport_Click();
  void mnuResources_Click();
  void cmdClose_Click();
  void lvwTasks_KeyDown(int& keyCode, int shift);
  void lvwTasks_BeforeLabelEdit(int& cancel);
  void AddRow(const clsTask& task);
  vb::ListItem& SetRow(vb::ListItem& row, const clsTask& task);
  clsTask RowTask(const vb::ListItem& row) const;
  vb::ListItem& SelectedRow() const;

  // The project the list was read from, and its stored tasks that the filters kept out of it,
  // each with its place in the store (a listed row keeps its place in its Tag): a save writes
  // both back under that project, every task in its place.
  std::string mstrProjectName;
  std::vector<std::pair<size_t, clsTask>> mHiddenTasks;
};

}  // namespace qv

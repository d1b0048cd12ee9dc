// frmDBScripter: the DB Data Scripter window. The person picks a data source, moves the tables
// to script into an ordered list, chooses the clear-down mode and the file, and creates a script
// that clears and refills those tables.
#pragma once

#include "database/clsDBDataScripter.h"
#include "designer/ToolMenus.h"
#include "forms/CommonDialog.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ImageList.h"
#include "forms/ListControls.h"
#include "forms/ListView.h"

namespace qv {

class frmDBScripter : public vb::Form {
 public:
  frmDBScripter();

  // Lists the data sources again and loads the defaults; no source chosen, both lists empty.
  void SetUpForm();
  void mnuHelpContents_Click();

  vb::Frame fraDBScriptier{this, "fraDBScriptier"};
  vb::Label lblDSNs{this, "lblDSNs", fraDBScriptier};
  vb::ImageCombo cboDsns{this, "cboDsns", fraDBScriptier};
  vb::Frame fraSettings{this, "fraSettings", fraDBScriptier};
  vb::Label lblUsername{this, "lblUsername", fraSettings};
  vb::TextBox txtUsername{this, "txtUsername", fraSettings};
  vb::Label lblPassword{this, "lblPassword", fraSettings};
  vb::TextBox txtPassword{this, "txtPassword", fraSettings};
  vb::Label lblName{this, "lblName", fraSettings};
  vb::TextBox txtFile{this, "txtFile", fraSettings};
  vb::CommandButton cmdFile{this, "cmdFile", fraSettings};
  vb::Label lblClearDown{this, "lblClearDown", fraSettings};
  vb::ComboBox cboClearDown{this, "cboClearDown", fraSettings};
  vb::ListView lvwAllTables{this, "lvwAllTables", fraDBScriptier};
  vb::ListView lvwScriptTables{this, "lvwScriptTables", fraDBScriptier};
  vb::CommandButton cmdMoveAllToScript{this, "cmdMoveAllToScript", fraDBScriptier};
  vb::CommandButton cmdMoveTableToScriptTables{this, "cmdMoveTableToScriptTables", fraDBScriptier};
  vb::CommandButton cmdScriptTableToAllTables{this, "cmdScriptTableToAllTables", fraDBScriptier};
  vb::CommandButton cmdMoveToAllTables{this, "cmdMoveToAllTables", fraDBScriptier};
  vb::CommandButton cmdUp{this, "cmdUp", fraDBScriptier};
  vb::CommandButton cmdDown{this, "cmdDown", fraDBScriptier};
  vb::CommandButton cmdCreateScript{this, "cmdCreateScript"};
  vb::CommandButton cmdCancel{this, "cmdCancel"};
  vb::CommonDialog CommonDialog1{this, "CommonDialog1"};
  ToolMenus menus{this, "mnuDBScriptier", "&DB Data Scripter...", [this] { mnuDBScriptier_Click(); },
                  "DBDataScripter.html", [this] { cmdCancel_Click(); }};

 private:
  void Form_Load();
  void Form_Resize();
  void cmdCancel_Click();
  void cboDsns_Click();
  void cmdMoveAllToScript_Click();
  void cmdMoveToAllTables_Click();
  void cmdMoveTableToScriptTables_Click();
  void cmdScriptTableToAllTables_Click();
  void cmdUp_Click();
  void cmdDown_Click();
  void cmdFile_Click();
  void cmdCreateScript_Click();
  void mnuDBScriptier_Click();
  int GetNextIndex();
  void UpdateButtons();
  void EnableMoveButtons();
  // Moves the selected item of one list to the end of the other and selects its neighbour.
  void MoveSelected(vb::ListView& from, vb::ListView& to);
  void Shift(int step);

  clsDBDataScripter scripter_;
};

}  // namespace qv

// frmCustomUtilities: the list of custom utilities (name, program, maximised, parameters made of
// the two placeholders). Save rewrites the store; the IDE's menu shows the change at the next
// connection.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "forms/CommonDialog.h"
#include "editing/EditingMenus.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ImageList.h"
#include "forms/ListView.h"

namespace qv {

class frmCustomUtilities : public vb::Form {
 public:
  frmCustomUtilities();

  void LoadParameters();

  EditingMenus menus{this, "mnuSepBar", [] { return std::string("CustomUtilities.html"); }, [this] { cmdClose_Click(); }};

  vb::Frame fraCustomUtilities{this, "fraCustomUtilities"};
  vb::ListView lvwUtilities{this, "lvwUtilities", fraCustomUtilities};
  vb::Label lblName{this, "lblName", fraCustomUtilities};
  vb::TextBox txtName{this, "txtName", fraCustomUtilities};
  vb::Label lblPath{this, "lblPath", fraCustomUtilities};
  vb::TextBox txtPath{this, "txtPath", fraCustomUtilities};
  vb::CommandButton cmdPath{this, "cmdPath", fraCustomUtilities};
  vb::Label lblParameters{this, "lblParameters", fraCustomUtilities};
  vb::ImageCombo cboParameters{this, "cboParameters", fraCustomUtilities};
  vb::CommandButton cmdAddParameter{this, "cmdAddParameter", fraCustomUtilities};
  vb::CommandButton cmdDeleteParameter{this, "cmdDeleteParameter", fraCustomUtilities};
  vb::CheckBox chkMaximized{this, "chkMaximized", fraCustomUtilities};
  vb::TextBox txtParameters{this, "txtParameters", fraCustomUtilities};
  vb::CommandButton cmdUpdate{this, "cmdUpdate", fraCustomUtilities};
  vb::CommandButton cmdDelete{this, "cmdDelete", fraCustomUtilities};
  vb::CommandButton cmdSave{this, "cmdSave"};
  vb::CommandButton cmdClose{this, "cmdClose"};
  vb::CommonDialog CommonDialog1{this, "CommonDialog1"};

 private:
  void Form_Load();
  void Form_Resize();
  void LoadUtilities();
  void UpdateRegistry();
  void EnableUpdateButton();
  void EnableAddParameterButton();
  void SetTabIndexes();
  void ClearFields();
  void lvwUtilities_Click();
  void cmdAddParameter_Click();
  void cmdDeleteParameter_Click();
  void cmdPath_Click();
  void cmdUpdate_Click();
  void cmdDelete_Click();
  void cmdSave_Click();
  void cmdClose_Click();

  // Stored entries that do not read as a utility (name, value as stored): not listed, kept on Save.
  std::vector<std::pair<std::string, std::string>> unreadable_;
};

}  // namespace qv

// frmAutoAccessKeysOptions: the standard access keys table (which key a caption gets wherever it
// occurs) and whether it may be edited. Save replaces the stored table with the list.
#pragma once

#include "core/OptionKeys.h"
#include "core/WindowGeometry.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ListView.h"

namespace qv {

// Whether the table may be edited: "1" or "0" (the window's geometry goes by the same key).
inline constexpr StateSetting AutoAccessKeysEditable{AutoAccessKeysOptionsKey};

class frmAutoAccessKeysOptions : public vb::Form {
 public:
  frmAutoAccessKeysOptions();

  vb::Frame fraDefaults{this, "fraDefaults"};
  vb::CheckBox chkStandardKeys{this, "chkStandardKeys", fraDefaults};
  vb::ListView lvwStandardAccessKeys{this, "lvwStandardAccessKeys", fraDefaults};
  vb::Label lblMenuItem{this, "lblMenuItem", fraDefaults};
  vb::TextBox txtMenuItem{this, "txtMenuItem", fraDefaults};
  vb::Label lblAccessKey{this, "lblAccessKey", fraDefaults};
  vb::TextBox txtAccessKey{this, "txtAccessKey", fraDefaults};
  vb::CommandButton cmdUpdate{this, "cmdUpdate", fraDefaults};
  vb::CommandButton cmdClear{this, "cmdClear", fraDefaults};
  vb::CommandButton cmdSave{this, "cmdSave"};
  vb::CommandButton cmdClose{this, "cmdClose"};

 private:
  void Form_Load();
  void Form_Resize();
  void Set_Options();
  void LoadStandardAccessKeys();
  bool UpdateRegistry();
  void chkStandardKeys_Click();
  void cmdUpdate_Click();
  void cmdClear_Click();
  void cmdSave_Click();
  void cmdClose_Click();
  void lvwStandardAccessKeys_ItemClick(vb::ListItem& item);
  void lvwStandardAccessKeys_KeyDown(int& keyCode, int shift);
  void ClearBoxes();
};

}  // namespace qv

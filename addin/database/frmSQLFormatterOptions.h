// frmSQLFormatterOptions: the stored defaults of the SQL Formatter, the window's own option
// controls and the choices only this dialog offers (left alignment, keyword and table-name case).
#pragma once

#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ListControls.h"

namespace qv {

// Each control names its parent in its initialiser, so the declaration order matters: fraDefaults
// must come before Frame1 and fraCaps, and those two before the controls placed in them.
class frmSQLFormatterOptions : public vb::Form {
 public:
  frmSQLFormatterOptions();

  // Overwrites what the controls show with the stored settings, discarding edits not yet saved.
  void Set_Options();
  // Stores what the controls show at the time of the call, without hiding the window; cmdOK_Click
  // does that afterwards.
  void Update_Registry();

  vb::Frame fraDefaults{this, "fraDefaults"};
  vb::Frame Frame1{this, "Frame1", fraDefaults};
  vb::CheckBox chkLeftAlignSQL{this, "chkLeftAlignSQL", Frame1};
  vb::Label lblLineLength{this, "lblLineLength", Frame1};
  vb::TextBox txtLineLen{this, "txtLineLen", Frame1};
  vb::Label lblVariableName{this, "lblVariableName", Frame1};
  vb::TextBox txtVariableName{this, "txtVariableName", Frame1};
  vb::CheckBox chkContinuation{this, "chkContinuation", Frame1};
  vb::CheckBox chkUseVariable{this, "chkUseVariable", Frame1};
  vb::CheckBox chkDoubleQuotes{this, "chkDoubleQuotes", Frame1};
  vb::Frame fraCaps{this, "fraCaps", fraDefaults};
  vb::Label lblCharInCap{this, "lblCharInCap", fraCaps};
  // Enabled by cboTableName_Click only while the table-name choice is initial capitals.
  vb::ComboBox cboChar{this, "cboChar", fraCaps};
  vb::Label lblTableName{this, "lblTableName", fraCaps};
  vb::ComboBox cboTableName{this, "cboTableName", fraCaps};
  vb::Label lblReservedWords{this, "lblReservedWords", fraCaps};
  vb::ComboBox cboReservedWords{this, "cboReservedWords", fraCaps};
  vb::CommandButton cmdOK{this, "cmdOK"};
  vb::CommandButton cmdCancel{this, "cmdCancel"};

 private:
  void Form_Load();
  void Form_Resize();
  void cmdOK_Click();
  void cboTableName_Click();
};

}  // namespace qv

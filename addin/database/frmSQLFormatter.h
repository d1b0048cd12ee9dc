// frmSQLFormatter: the SQL Formatter window. A statement typed or pasted into the upper box is
// cleaned, recased and turned into Visual Basic code that builds it, shown in the lower box.
#pragma once

#include "database/clsSQLFormatter.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/RichTextBox.h"

namespace qv {

class frmSQLFormatter : public vb::Form {
 public:
  frmSQLFormatter();

  // Loads the line length, variable name and the three check boxes from the settings.
  void SetUpForm();
  void cmdFormat_Click();

  vb::RichTextBox txtOldSQL{this, "txtOldSQL"};
  vb::RichTextBox txtNewSQL{this, "txtNewSQL"};
  vb::CommandButton cmdFormat{this, "cmdFormat"};
  vb::CommandButton cmdClose{this, "cmdClose"};
  vb::Frame fraOptions{this, "fraOptions"};
  vb::TextBox txtVar{this, "txtVar", fraOptions};
  vb::CheckBox chkDeclareVariable{this, "chkDeclareVariable", fraOptions};
  vb::CheckBox chkContinuations{this, "chkContinuations", fraOptions};
  vb::Label lblLineLen{this, "lblLineLen", fraOptions};
  vb::TextBox txtLineLen{this, "txtLineLen", fraOptions};
  vb::CheckBox chkQuotes{this, "chkQuotes", fraOptions};

 private:
  void cmdClose_Click();
  void chkDeclareVariable_Click();

  clsSQLFormatter formatter_;
};

}  // namespace qv

// frmListMyCallersOptions: the two options of List My Callers, the widest line of a Called From
// field and whether module-level declarations count when calls go through variables. OK writes
// them and hides the dialog, Cancel hides it; its owner unloads it.
#pragma once

#include "forms/Controls.h"
#include "forms/Form.h"

namespace qv {

class frmListMyCallersOptions : public vb::Form {
 public:
  frmListMyCallersOptions();

  void LoadOptions();
  void SaveOptions();

  vb::Frame fraOptions{this, "fraOptions"};
  vb::Label lblMaxWidth{this, "lblMaxWidth", fraOptions};
  vb::TextBox txtMaxWidth{this, "txtMaxWidth", fraOptions};
  vb::CheckBox chkModuleDeclarations{this, "chkModuleDeclarations", fraOptions};
  vb::CommandButton cmdOK{this, "cmdOK"};
  vb::CommandButton cmdCancel{this, "cmdCancel"};

 private:
  void Form_Load();
  void Form_Resize();
  void cmdOK_Click();
};

}  // namespace qv

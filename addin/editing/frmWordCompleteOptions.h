// frmWordCompleteOptions: Word Complete's one option, Use Form Properties. OK stores it; Cancel
// leaves it. The setup window shows it modally and unloads it afterwards.
#pragma once

#include "forms/Controls.h"
#include "forms/Form.h"

namespace qv {

// Section "Options": non-zero lets Word Complete fill the form-property placeholders.
inline constexpr std::string_view WordCompleteUseFormPropertiesKey = "wfdg356fgdsfgafdfsderb";

class frmWordCompleteOptions : public vb::Form {
 public:
  frmWordCompleteOptions();

  void Set_Options();
  void Update_Registry();

  vb::Frame fraOptions{this, "fraOptions"};
  vb::CheckBox chkUseFormProperties{this, "chkUseFormProperties", fraOptions};
  vb::CommandButton cmdOK{this, "cmdOK"};
  vb::CommandButton cmdCancel{this, "cmdCancel"};

 private:
  void Form_Load();
  void Form_Resize();
  void cmdOK_Click();
};

}  // namespace qv

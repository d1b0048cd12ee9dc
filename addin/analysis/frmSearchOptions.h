// frmSearchOptions: the Search tool's defaults (scope and options), the context lines shown
// around each hit, left trimming and the result limit. It keeps nothing itself: OK writes the
// settings, Cancel drops the changes.
#pragma once

#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ListControls.h"

namespace qv {

class frmSearchOptions : public vb::Form {
 public:
  frmSearchOptions();

  void Set_Options();
  void Update_Registry();

  vb::Frame fraOptions{this, "fraOptions"};
  vb::CheckBox chkLimitSearch{this, "chkLimitSearch", fraOptions};
  vb::TextBox txtMaxSearchResults{this, "txtMaxSearchResults", fraOptions};
  vb::Frame fraDefaults{this, "fraDefaults", fraOptions};
  vb::Label lblDefaultScope{this, "lblDefaultScope", fraDefaults};
  vb::ComboBox cboDefaultScope{this, "cboDefaultScope", fraDefaults};
  vb::CheckBox chkPatternSearch{this, "chkPatternSearch", fraDefaults};
  vb::CheckBox chkMatchCase{this, "chkMatchCase", fraDefaults};
  vb::CheckBox chkWholeWord{this, "chkWholeWord", fraDefaults};
  vb::CheckBox chkIgnoreComments{this, "chkIgnoreComments", fraDefaults};
  vb::CheckBox chkLeftTrim{this, "chkLeftTrim", fraDefaults};
  vb::CheckBox chkRegExp{this, "chkRegExp", fraDefaults};
  vb::Label lblIncludeOtherLines{this, "lblIncludeOtherLines", fraOptions};
  vb::Label lblAbove{this, "lblAbove", fraOptions};
  vb::TextBox txtAbove{this, "txtAbove", fraOptions};
  vb::Label lblBelow{this, "lblBelow", fraOptions};
  vb::TextBox txtBelow{this, "txtBelow", fraOptions};
  vb::CommandButton cmdOK{this, "cmdOK"};
  vb::CommandButton cmdCancel{this, "cmdCancel"};

 private:
  void Form_Load();
  void Form_Resize();
  void Form_KeyDown(int& keyCode, int shift);
  void chkPatternSearch_Click();
  void chkMatchCase_Click();
  void chkLimitSearch_Click();
  void cmdOK_Click();
  void cmdCancel_Click();
};

}  // namespace qv

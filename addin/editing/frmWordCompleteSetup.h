// frmWordCompleteSetup: the editor of Word Complete's pairs (typed text and code). Every save
// and deletion rewrites section "WCW92" from the grid, in row order.
#pragma once

#include <string>

#include "forms/Controls.h"
#include "forms/FlexGrid.h"
#include "forms/Form.h"
#include "forms/ImageList.h"
#include "forms/RichTextBox.h"

namespace qv {

// The controls are public members, while the handlers bound to their events in the constructor are
// private. The form holds no copy of the pairs: they live in the grid, and the two private fields
// hold only editing state.
class frmWordCompleteSetup : public vb::Form {
 public:
  frmWordCompleteSetup();

  // Members are constructed in declaration order, so a menu must stay below the one it names as
  // its parent.
  vb::Menu mnuFile{this, "mnuFile"};
  vb::Menu mnuOptions{this, "mnuOptions", &mnuFile};
  vb::Menu mnuWordCompleteOptions{this, "mnuWordCompleteOptions", &mnuOptions};
  vb::Menu mnuGeneral{this, "mnuGeneral", &mnuOptions};
  vb::Menu mnuFileSep{this, "mnuFileSep", &mnuFile};
  vb::Menu mnuExit{this, "mnuExit", &mnuFile};
  vb::Menu mnuHelp{this, "mnuHelp"};
  vb::Menu mnuContents{this, "mnuContents", &mnuHelp};
  vb::Menu mnuSepBar{this, "mnuSepBar", &mnuHelp};
  vb::Menu mnuAbout{this, "mnuAbout", &mnuHelp};

  // Declared before the controls inside it, which receive it in their constructors.
  vb::Frame fraCurrentWords{this, "fraCurrentWords"};
  vb::MSFlexGrid grdWords{this, "grdWords", fraCurrentWords};
  vb::Label lblTypedText{this, "lblTypedText", fraCurrentWords};
  vb::TextBox txtTypedText{this, "txtTypedText", fraCurrentWords};
  vb::Label lblCode{this, "lblCode", fraCurrentWords};
  vb::RichTextBox txtCode{this, "txtCode", fraCurrentWords};
  vb::CommandButton cmdSave{this, "cmdSave", fraCurrentWords};
  vb::CommandButton cmdDelete{this, "cmdDelete", fraCurrentWords};
  vb::CommandButton cmdClear{this, "cmdClear", fraCurrentWords};
  vb::CommandButton cmdNew{this, "cmdNew", fraCurrentWords};
  vb::Label lblStandardElements{this, "lblStandardElements", fraCurrentWords};
  vb::ImageCombo imgcboStandardElements{this, "imgcboStandardElements", fraCurrentWords};
  vb::CommandButton cmdAdd{this, "cmdAdd", fraCurrentWords};
  vb::CommandButton cmdClose{this, "cmdClose"};

 private:
  void Form_Load();
  void Form_Resize();
  void Setup_Grid();
  // Writes out the whole grid, so the grid must already hold the change when this is called.
  void Update_Registry();
  void LoadStandardElements();
  void LoadFormProperties();
  void grdWords_Click();
  // Also called by cmdDelete_Click with a key code of its own.
  void grdWords_KeyDown(int& keyCode, int shift);
  void cmdNew_Click();
  void cmdSave_Click();
  void cmdDelete_Click();
  void cmdClose_Click();
  void mnuWordCompleteOptions_Click();
  void txtTypedText_GotFocus();
  void TextChanged();
  // The typed-text box read-only on the button face, or editable on the window colour.
  void SetTypedTextEditable(bool editable);
  // Save is set apart from Clear, New, Add and Delete, which change together.
  void SetButtons(bool save, bool others);

  // True while code moves or fills the grid; RowColChange is then ignored.
  bool mblnUpdatingGrid = false;
  // As many spaces as the editor's tab width, read once at load.
  std::string mstrTabSpaces;
};

}  // namespace qv

// frmCustomErrorHandlers: the editor of the custom error handler templates, up to twelve named
// blocks of error-handling code that the code window's "Custo&m Errors" items, the builders and the
// Control Coder insert into procedures, with the standard elements expanded there.
#pragma once

#include <string>

#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ImageList.h"
#include "forms/ListControls.h"
#include "forms/RichTextBox.h"

namespace qv {

// The window's name for its stored geometry, and how many templates the store holds at most.
inline constexpr std::string_view CustomErrorHandlersName = "ManEs148";
inline constexpr int MaxCustomErrorHandlers = 12;

class frmCustomErrorHandlers : public vb::Form {
 public:
  frmCustomErrorHandlers();

  // True while the window fills its template list: a selection then never asks to save.
  bool Loading = false;

  vb::Menu mnuFile{this, "mnuFile"};
  vb::Menu mnuOptions{this, "mnuOptions", &mnuFile};
  vb::Menu mnuFileGeneral{this, "mnuFileGeneral", &mnuOptions};
  vb::Menu mnuFileSep{this, "mnuFileSep", &mnuFile};
  vb::Menu mnuFileExit{this, "mnuFileExit", &mnuFile};
  vb::Menu mnuHelp{this, "mnuHelp"};
  vb::Menu mnuHelpContents{this, "mnuHelpContents", &mnuHelp};
  vb::Menu mnuSepBar{this, "mnuSepBar", &mnuHelp};
  vb::Menu mnuAbout{this, "mnuAbout", &mnuHelp};

  vb::Label lblErrors{this, "lblErrors"};
  vb::ComboBox cboErrors{this, "cboErrors"};
  vb::CommandButton cmdDelete{this, "cmdDelete"};
  vb::Label lblName{this, "lblName"};
  vb::TextBox txtName{this, "txtName"};
  vb::CommandButton cmdAdd{this, "cmdAdd"};
  vb::Frame fraHandler{this, "fraHandler"};
  vb::RichTextBox txtError{this, "txtError", &fraHandler};
  vb::CommandButton cmdSave{this, "cmdSave", &fraHandler};
  vb::CommandButton cmdClear{this, "cmdClear", &fraHandler};
  vb::Label lblStandardElements{this, "lblStandardElements", &fraHandler};
  vb::ImageCombo cboStandardElements{this, "cboStandardElements", &fraHandler};
  vb::CommandButton cmdAddElements{this, "cmdAddElements", &fraHandler};
  vb::CommandButton cmdClose{this, "cmdClose"};

 private:
  void Form_Load();
  void Form_Activate();
  void Form_Resize();
  void GetErrorTypes();
  void Load_StandardElements();
  void Save_Error(const std::string& name);
  void cboErrors_Click();
  void cmdAdd_Click();
  void cmdSave_Click();
  void cmdDelete_Click();
  void cmdClear_Click();
  void cmdAddElements_Click();
  void cmdClose_Click();
  void txtError_KeyDown(int& keyCode, int shift);
  void SetEditing(bool enabled);

  // The template the code box shows: what Save and the save prompt store under.
  std::string shownName_;
  // The list's text when it last received the focus.
  std::string rememberedName_;
  std::string tabString_;
};

}  // namespace qv

// frmMsgboxBuilder: the MsgBox Builder. The person composes one message-box call (prompt, title,
// icon, button set, modality and one of four statement forms), previews the real box, and copies
// the statement to the clipboard or pastes it at the caret of the selected module.
#pragma once

#include <string>

#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ImageList.h"
#include "forms/ListControls.h"
#include "vbide/VBE.h"

namespace qv {

// The window's name for its stored geometry.
inline constexpr std::string_view MsgBoxBuilderName = "MsgBox Builder";

class frmMsgboxBuilder : public vb::Form {
 public:
  frmMsgboxBuilder();

  vbide::VBE* VBInstance = nullptr;

  vb::Menu mnuFile{this, "mnuFile"};
  vb::Menu mnuOptions{this, "mnuOptions", &mnuFile};
  vb::Menu mnuGeneral{this, "mnuGeneral", &mnuOptions};
  vb::Menu mnuFileSep{this, "mnuFileSep", &mnuFile};
  vb::Menu mnuExit{this, "mnuExit", &mnuFile};
  vb::Menu mnuHelp{this, "mnuHelp"};
  vb::Menu mnuContents{this, "mnuContents", &mnuHelp};
  vb::Menu mnuSep2{this, "mnuSep2", &mnuHelp};
  vb::Menu mnuAbout{this, "mnuAbout", &mnuHelp};

  vb::Frame fraMsgBox{this, "fraMsgBox"};
  vb::Label lblTitle{this, "lblTitle", &fraMsgBox};
  vb::TextBox txtTitle{this, "txtTitle", &fraMsgBox};
  vb::Label lblCaption{this, "lblCaption", &fraMsgBox};
  vb::TextBox txtCaption{this, "txtCaption", &fraMsgBox};
  vb::Label lblIcons{this, "lblIcons", &fraMsgBox};
  vb::CommandButton cmdExclamation{this, "cmdExclamation", &fraMsgBox};
  vb::CommandButton cmdQuestion{this, "cmdQuestion", &fraMsgBox};
  vb::CommandButton cmdCritical{this, "cmdCritical", &fraMsgBox};
  vb::Label lblSelected{this, "lblSelected", &fraMsgBox};
  vb::PictureBox picSelectedIcon{this, "picSelectedIcon", &fraMsgBox};
  vb::Label lblButton{this, "lblButton", &fraMsgBox};
  vb::ImageCombo imgcboButtons{this, "imgcboButtons", &fraMsgBox};
  vb::Label lblModal{this, "lblModal", &fraMsgBox};
  vb::ImageCombo imgcboModal{this, "imgcboModal", &fraMsgBox};
  vb::Label lblOptions{this, "lblOptions", &fraMsgBox};
  vb::ComboBox cboOptions{this, "cboOptions", &fraMsgBox};
  vb::TextBox txtVariable{this, "txtVariable", &fraMsgBox};
  vb::ImageCombo imgcboEquals{this, "imgcboEquals", &fraMsgBox};
  vb::CommandButton cmdCopyToClipboard{this, "cmdCopyToClipboard", &fraMsgBox};
  vb::CommandButton cmdPasteCode{this, "cmdPasteCode", &fraMsgBox};
  vb::CommandButton cmdView{this, "cmdView", &fraMsgBox};
  vb::CommandButton cmdClose{this, "cmdClose"};
  vb::ImageList ImageList1{this, "ImageList1"};
  vb::ImageList iltEquals{this, "iltEquals"};

 private:
  void cboOptions_Click();
  void cmdCopyToClipboard_Click();
  void ToggleIcon(vb::CommandButton& button, std::string_view value);
  void cmdPasteCode_Click();
  void LoadButtonTypes();
  bool ValidButton(std::string_view button);
  void LoadEqualsCombo();
  void cmdView_Click();
  void Form_Load();
  void Form_Resize();
  void LoadModalTypes();
  void LoadIconTypes();
  void txtVariable_Change();
  void SetTabOrder();
  // The chosen button set's number, or -1 while none is chosen.
  long ChosenSet() const;
  std::string GetMessageCode(long indent);
  std::string GetButtonCases(long buttonSet, long indent);

  std::string SelectedIcon;
};

// The statement texts of the choices, letter for letter.
std::string GetButtonConstant(long buttonSet);
std::string GetIconConstant(std::string_view icon);
std::string GetReturnConstant(std::string_view key);

}  // namespace qv

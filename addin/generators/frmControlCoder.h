// frmControlCoder: the Control Coder. For a project (or "Any Project") and a control type of the
// form in the designer, the person writes the code each event of a new control of that type gets,
// with its header, error-handler and confirm choices, and clears or copies what is stored.
#pragma once

#include <string>

#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ImageList.h"
#include "forms/ListControls.h"
#include "forms/RichTextBox.h"
#include "vbide/VBE.h"

namespace qv {

class frmControlCoder : public vb::Form {
 public:
  frmControlCoder();

  vbide::VBE* VBInstance = nullptr;
  // True while a stored event is put into the controls: the choices then mark nothing as changed.
  bool Loading = false;

  // Fills every list and selects the project and the control type.
  void LoadForm(const std::string& projectName, const std::string& controlType);
  // Selects the error-handler kind in the box; a kind it no longer lists selects the empty item.
  void SelectErrorHandler(const std::string& kind);

  vb::Frame fraControlCoder{this, "fraControlCoder"};
  vb::Label lblProject{this, "lblProject", fraControlCoder};
  vb::ComboBox cboProject{this, "cboProject", fraControlCoder};
  vb::CommandButton cmdClearProject{this, "cmdClearProject", fraControlCoder};
  vb::Label lblOtherProjects{this, "lblOtherProjects", fraControlCoder};
  vb::ComboBox cboOtherProjects{this, "cboOtherProjects", fraControlCoder};
  vb::CommandButton cmdProjectSetup{this, "cmdProjectSetup", fraControlCoder};
  vb::Label lblControls{this, "lblControls", fraControlCoder};
  vb::ComboBox cboControls{this, "cboControls", fraControlCoder};
  vb::CommandButton cmdClearControls{this, "cmdClearControls", fraControlCoder};
  vb::Label lblEvents{this, "lblEvents", fraControlCoder};
  vb::ComboBox cboEvents{this, "cboEvents", fraControlCoder};
  vb::CommandButton cmdClearEvent{this, "cmdClearEvent", fraControlCoder};
  vb::Label lblStandardElements{this, "lblStandardElements", fraControlCoder};
  vb::ImageCombo imgcboStandardElements{this, "imgcboStandardElements", fraControlCoder};
  vb::CommandButton cmdAdd{this, "cmdAdd", fraControlCoder};
  vb::RichTextBox txtCode{this, "txtCode", fraControlCoder};
  vb::Frame fraOptions{this, "fraOptions"};
  vb::CheckBox chkConfirm{this, "chkConfirm", fraOptions};
  vb::CheckBox chkCreateHeader{this, "chkCreateHeader", fraOptions};
  vb::Label lblErrorHandler{this, "lblErrorHandler", fraOptions};
  vb::ComboBox cboErrorHandler{this, "cboErrorHandler", fraOptions};
  vb::CommandButton cmdClear{this, "cmdClear"};
  vb::CommandButton cmdSave{this, "cmdSave"};
  vb::CommandButton cmdClose{this, "cmdClose"};

  vb::Menu mnuFile{this, "mnuFile"};
  vb::Menu mnuCustomErrors{this, "mnuCustomErrors", &mnuFile};
  vb::Menu mnuFileSep1{this, "mnuFileSep1", &mnuFile};
  vb::Menu mnuOptions{this, "mnuOptions", &mnuFile};
  vb::Menu mnuControlCoderOptions{this, "mnuControlCoderOptions", &mnuOptions};
  vb::Menu mnuGeneral{this, "mnuGeneral", &mnuOptions};
  vb::Menu mnuFileSep2{this, "mnuFileSep2", &mnuFile};
  vb::Menu mnuExit{this, "mnuExit", &mnuFile};
  vb::Menu mnuHelp{this, "mnuHelp"};
  vb::Menu mnuContents{this, "mnuContents", &mnuHelp};
  vb::Menu mnuHelpSep{this, "mnuHelpSep", &mnuHelp};
  vb::Menu mnuAbout{this, "mnuAbout", &mnuHelp};

 private:
  void Form_Load();
  void Form_Resize();
  void GetOtherProjects();
  void DeleteProject();
  void cboProject_Click();
  void cboControls_Click();
  void cboEvents_Click();
  void Choice_Click();
  void txtCode_Change();
  void txtCode_KeyDown(int& keyCode, int shift);
  void cmdAdd_Click();
  void cmdClear_Click();
  void cmdSave_Click();
  void cmdClearEvent_Click();
  void cmdClearControls_Click();
  void cmdClearProject_Click();
  void cmdProjectSetup_Click();
  void cmdClose_Click();
  void mnuCustomErrors_Click();
  void mnuControlCoderOptions_Click();
  bool ShowsPlaceholder() const;
  // The selected event as the store names it (the "* " mark taken off).
  std::string EventName() const;
  void SetEditing(bool enabled);

  std::string tabText_;
};

}  // namespace qv

// frmProcedureBuilder: the Procedure Builder. The person describes one new Sub or Function (scope,
// kind, return type, name, description, up to three parameters, error handler); Apply checks the
// input in a fixed order and appends the procedure, with its header and handler, to the module
// selected in the IDE, then resets the window to the project's stored defaults.
#pragma once

#include <functional>
#include <string>

#include "builders/BuilderControls.h"
#include "codemodel/ProcedureHeader.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ListControls.h"
#include "vbide/VBE.h"

namespace qv {

// The window's name for its stored geometry, and its title.
inline constexpr std::string_view ProcedureBuilderName = "Procedure Builder";

class frmProcedureBuilder : public vb::Form {
 public:
  frmProcedureBuilder();

  vbide::VBE* VBInstance = nullptr;
  // Puts the window into the default state of the active project (its stored entry, else "Any
  // Project", else the built-in state).
  void ApplyDefaults();
  void LoadErrorsAndTypes();

  // The naming helpers of the checks and the generator.
  void TagVariable(std::string& name, std::string_view typeName, std::string_view passing);
  std::string Cap(std::string_view text);
  bool Array_Variable(std::string_view text);

  vb::Menu mnuFile{this, "mnuFile"};
  vb::Menu mnuManageErrors{this, "mnuManageErrors", &mnuFile};
  vb::Menu mnuSep34{this, "mnuSep34", &mnuFile};
  vb::Menu mnuOptions{this, "mnuOptions", &mnuFile};
  vb::Menu mnuFileProcedureBuilder{this, "mnuFileProcedureBuilder", &mnuOptions};
  vb::Menu mnuFileGeneral{this, "mnuFileGeneral", &mnuOptions};
  vb::Menu mnuFileSep{this, "mnuFileSep", &mnuFile};
  vb::Menu mnuFileExit{this, "mnuFileExit", &mnuFile};
  vb::Menu mnuHelp{this, "mnuHelp"};
  vb::Menu mnuHelpContents{this, "mnuHelpContents", &mnuHelp};
  vb::Menu mnuSepBar3{this, "mnuSepBar3", &mnuHelp};
  vb::Menu mnuAbout{this, "mnuAbout", &mnuHelp};

  vb::Frame fraProcedure{this, "fraProcedure"};
  vb::Label lblScope{this, "lblScope", &fraProcedure};
  vb::ComboBox cboScope{this, "cboScope", &fraProcedure};
  vb::Label lblType{this, "lblType", &fraProcedure};
  vb::ComboBox cboType{this, "cboType", &fraProcedure};
  vb::Label lblReturnType{this, "lblReturnType", &fraProcedure};
  vb::ComboBox cboReturns{this, "cboReturns", &fraProcedure};
  vb::Label lblName{this, "lblName", &fraProcedure};
  vb::TextBox txtName{this, "txtName", &fraProcedure};
  vb::Label lblDesc{this, "lblDesc", &fraProcedure};
  vb::TextBox txtDesc{this, "txtDesc", &fraProcedure};
  vb::Label lblParameters{this, "lblParameters", &fraProcedure};
  vb::TextBox txtParaName1{this, "txtParaName1", &fraProcedure};
  vb::ComboBox cboParaByVal1{this, "cboParaByVal1", &fraProcedure};
  vb::ComboBox cboPara1{this, "cboPara1", &fraProcedure};
  vb::CheckBox chkPara1Opt{this, "chkPara1Opt", &fraProcedure};
  vb::TextBox txtParaName2{this, "txtParaName2", &fraProcedure};
  vb::ComboBox cboParaByVal2{this, "cboParaByVal2", &fraProcedure};
  vb::ComboBox cboPara2{this, "cboPara2", &fraProcedure};
  vb::CheckBox chkPara2Opt{this, "chkPara2Opt", &fraProcedure};
  vb::TextBox txtParaName3{this, "txtParaName3", &fraProcedure};
  vb::ComboBox cboParaByVal3{this, "cboParaByVal3", &fraProcedure};
  vb::ComboBox cboPara3{this, "cboPara3", &fraProcedure};
  vb::CheckBox chkPara3Opt{this, "chkPara3Opt", &fraProcedure};
  vb::Label lblErrHandlers{this, "lblErrHandlers", &fraProcedure};
  vb::ComboBox cboErrors{this, "cboErrors", &fraProcedure};
  vb::CommandButton cmdOK{this, "cmdOK"};
  vb::CommandButton cmdCancel{this, "cmdCancel"};
  vb::CommandButton cmdApply{this, "cmdApply"};

 private:
  ParameterRow Rows(int index);

  void Form_Load();
  void Form_Activate();
  void Form_Unload(int& cancel);
  void Form_Resize();
  void cmdApply_Click();
  void cmdOK_Click();
  void cmdCancel_Click();
  void SetDefaults();
  void DataChanged(bool value);
  void ForceByRefForArray(int row);
  bool CheckInput();
  bool Refuse(std::string_view message, vb::Control* focus);

  void Create_Procedure(bool blnFunction, bool& blnPrivate, std::string strReturnType, std::string strErrorHandler);
  // Create_Procedure's parts: the options that shape what it writes, the name and description
  // boxes (false when there is no name), the declaration with the Parameters field's text, and the
  // body below the declaration, written through `insert` above the module's last lines.
  struct ProcedureWork;
  using Insert = std::function<void(const std::string&)>;
  HeaderSettings ReadProcedureOptions(ProcedureWork& w);
  bool TakeNameAndDescription(ProcedureWork& w);
  std::string DeclareProcedure(ProcedureWork& w, vbide::CodeModule& cm, bool blnFunction, bool blnPrivate,
                               const std::string& strReturnType);
  void WriteBody(ProcedureWork& w, const Insert& insert, vbide::CodeModule& cm, long componentType,
                 const std::string& name, const std::string& strErrorHandler);
  std::string Format_Header_Parameter_String(std::string_view parameters, long ruleLength, long indentWidth,
                                             std::string_view commentCharacter, std::string_view headerTabs);
  long FindLineForCursor(vbide::CodeModule& cm, std::string_view kind, std::string_view handlerKind);

  void mnuManageErrors_Click();
  void mnuFileProcedureBuilder_Click();

  std::string AuthorName;
  bool ApplyFailed = false;
  bool MoveCursorToProcedure = false;
  bool dataChanged_ = false;
  // Recorded by the checks for Apply.
  std::string componentTypeName_;
};

}  // namespace qv

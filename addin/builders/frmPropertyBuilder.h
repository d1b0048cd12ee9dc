// frmPropertyBuilder: the Property Builder. The person describes one property (name, description,
// scope, type, which of Get, Let and Set); Apply checks it and writes the member variable and the
// property procedures into the module selected in the IDE. Opened on a member variable it offers
// to wrap that variable in a property, on an upper-case word to declare it as a constant.
#pragma once

#include <string>

#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ListControls.h"
#include "vbide/VBE.h"

namespace qv {

// The window's name for its stored geometry.
inline constexpr std::string_view PropertyBuilderName = "Property Builder";

// Each whole identifier `word` in the code of the line becomes `replacement`; strings and the
// comment stay as they are.
std::string ReplaceIdentifierInCode(std::string_view line, std::string_view word, std::string_view replacement);
// Whether the type names a user-defined Type of the project's modules, which VB passes by
// reference only.
bool NamesProjectType(const vbide::VBProject* project, std::string_view type);

class frmPropertyBuilder : public vb::Form {
 public:
  frmPropertyBuilder();

  vbide::VBE* VBInstance = nullptr;
  // The word in txtName as a module variable: wraps it in property procedures and makes `line` of
  // the selected module use the property. True when the procedures were written.
  bool ConvertVariableToProperty(long line);
  // The word in txtName declared as a constant after the declarations. True when written.
  bool ConvertVariableToConstant();
  // Resets scope, type and the two switches, then loads the active project's defaults.
  void ApplyDefaults();
  bool LoadClasses() const { return loadClasses_; }
  void LoadClasses(bool value) { loadClasses_ = value; }
  void LoadTypes();

  vb::Menu mnuFile{this, "mnuFile"};
  vb::Menu mnuOptions{this, "mnuOptions", &mnuFile};
  vb::Menu mnuFilePropertyBuilder{this, "mnuFilePropertyBuilder", &mnuOptions};
  vb::Menu mnuFileGeneral{this, "mnuFileGeneral", &mnuOptions};
  vb::Menu mnuFileSep{this, "mnuFileSep", &mnuFile};
  vb::Menu mnuExit{this, "mnuExit", &mnuFile};
  vb::Menu mnuHelp{this, "mnuHelp"};
  vb::Menu mnuHelpContents{this, "mnuHelpContents", &mnuHelp};
  vb::Menu mnuSepBar2{this, "mnuSepBar2", &mnuHelp};
  vb::Menu mnuAbout{this, "mnuAbout", &mnuHelp};

  vb::Frame fraProperty{this, "fraProperty"};
  vb::Label lblName{this, "lblName", &fraProperty};
  vb::TextBox txtName{this, "txtName", &fraProperty};
  vb::Label lblDesc{this, "lblDesc", &fraProperty};
  vb::TextBox txtDesc{this, "txtDesc", &fraProperty};
  vb::Label lblScope{this, "lblScope", &fraProperty};
  vb::ComboBox cboScope{this, "cboScope", &fraProperty};
  vb::Label lblReturnType{this, "lblReturnType", &fraProperty};
  vb::ComboBox cboTypes{this, "cboTypes", &fraProperty};
  vb::Frame fraTypes{this, "fraTypes", &fraProperty};
  vb::CheckBox chkLet{this, "chkLet", &fraTypes};
  vb::CheckBox chkGet{this, "chkGet", &fraTypes};
  vb::CheckBox chkSet{this, "chkSet", &fraTypes};
  vb::CommandButton cmdOK{this, "cmdOK"};
  vb::CommandButton cmdCancel{this, "cmdCancel"};
  vb::CommandButton cmdApply{this, "cmdApply"};

 private:
  void Form_Load();
  void Form_Activate();
  void Form_Resize();
  void cboTypes_Click();
  void cmdApply_Click();
  void cmdOK_Click();
  void cmdCancel_Click();
  void mnuFilePropertyBuilder_Click();
  void SetDefaults();
  void NameEntryChanged();
  bool Refuse(std::string_view message, vb::Control* focus);
  bool CheckInput(std::string& typeName);

  bool loadClasses_ = true;
  bool UseErrorHandling = false;
  bool ApplyFailed = false;
};

}  // namespace qv

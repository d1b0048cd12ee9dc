// frmAutoDocumentorOptions: the Auto Documentor Setup window. Its General page edits the options
// of a documentation run (the help compiler and the switches); its Templates page edits the page
// templates of the add-in's Templates folder, with the placeholders each page type understands.
#pragma once

#include <string>
#include <vector>

#include "forms/CommonDialog.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ListControls.h"
#include "forms/Tabs.h"

namespace qv {

class frmAutoDocumentorOptions : public vb::Form {
 public:
  frmAutoDocumentorOptions();

  vb::SSTab tabOptions{this, "tabOptions"};
  // General
  vb::Frame fraSetup{this, "fraSetup", tabOptions.Page(0)};
  vb::Label lblCompiler{this, "lblCompiler", fraSetup};
  vb::TextBox txtFile{this, "txtFile", fraSetup};
  vb::CommandButton cmdFile{this, "cmdFile", fraSetup};
  vb::Frame fraOptions{this, "fraOptions", tabOptions.Page(0)};
  vb::CheckBox chkIncludeSourceCode{this, "chkIncludeSourceCode", fraOptions};
  vb::CheckBox chkOnlyPublicMembers{this, "chkOnlyPublicMembers", fraOptions};
  vb::CheckBox chkStats{this, "chkStats", fraOptions};
  vb::CheckBox chkShowProgress{this, "chkShowProgress", fraOptions};
  vb::CheckBox chkRemoveEmptyTables{this, "chkRemoveEmptyTables", fraOptions};
  vb::CheckBox chkSort{this, "chkSort", fraOptions};
  vb::CheckBox chkSelections{this, "chkSelections", fraOptions};
  vb::Frame fraDefault{this, "fraDefault", tabOptions.Page(0)};
  vb::CheckBox chkProcedures{this, "chkProcedures", fraDefault};
  vb::CheckBox chkUDTs{this, "chkUDTs", fraDefault};
  vb::CheckBox chkProperties{this, "chkProperties", fraDefault};
  vb::CheckBox chkConstants{this, "chkConstants", fraDefault};
  vb::CheckBox chkModuleVariables{this, "chkModuleVariables", fraDefault};
  vb::CheckBox chkEvents{this, "chkEvents", fraDefault};
  vb::CheckBox chkEnums{this, "chkEnums", fraDefault};
  vb::CheckBox chkSourceCode{this, "chkSourceCode", fraDefault};
  // Templates
  vb::Label lblTypes{this, "lblTypes", tabOptions.Page(1)};
  vb::ComboBox cboTypes{this, "cboTypes", tabOptions.Page(1)};
  vb::TextBox txtTemplate{this, "txtTemplate", tabOptions.Page(1)};
  vb::ComboBox cboElements{this, "cboElements", tabOptions.Page(1)};
  vb::CommandButton cmdAdd{this, "cmdAdd", tabOptions.Page(1)};
  vb::CommandButton cmdUpdate{this, "cmdUpdate", tabOptions.Page(1)};
  vb::CommandButton cmdClear{this, "cmdClear", tabOptions.Page(1)};

  vb::CommandButton cmdOK{this, "cmdOK"};
  vb::CommandButton cmdCancel{this, "cmdCancel"};
  vb::CommonDialog CommonDialog1{this, "CommonDialog1"};

  // True while the window loads: a missing Templates folder is not reported then.
  bool Loading() const { return mblnLoading; }

 private:
  void Form_Load();
  void Form_Resize();
  void Form_KeyDown(int& keyCode, int shift);
  void tabOptions_Click(int previousTab);
  void cmdFile_Click();
  void cmdOK_Click();
  void cboTypes_Click();
  void cmdAdd_Click();
  void cmdUpdate_Click();
  void Load_Template_Code();
  void LoadElements();
  void ShowPage();
  // The check boxes with the keys they edit, in the order they are stored.
  std::vector<std::pair<vb::CheckBox*, std::string_view>> Boxes();

  bool mblnLoading = false;
};

}  // namespace qv

// frmSQLFormatter: the SQL Formatter window. A statement typed or pasted into the upper box is
// cleaned, recased and turned into Visual Basic code that builds it, shown in the lower box. Both
// boxes colour SQL keywords, logical words and comparison operators as their text changes.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "database/clsSQLFormatter.h"
#include "designer/ToolMenus.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/RichTextBox.h"

namespace qv {

class frmSQLFormatter : public vb::Form {
 public:
  frmSQLFormatter();

  // The word of that number (runs of characters other than the space, from 1) and its start.
  std::string GetWord(const std::string& text, long wordNumber, long& startPosition);
  long CountWords(const std::string& text);
  // Loads the line length, variable name and the three check boxes from the settings.
  void SetUpForm();
  void cmdFormat_Click();
  // The rich-text document with keywords, logical words and operators marked; "" on an error.
  // `code`: the document shows the VB code the formatter wrote, whose literals hold the SQL.
  std::string RTF_ProcessSQLKeyWords(std::string document, bool code = false);

  vb::RichTextBox txtOldSQL{this, "txtOldSQL"};
  vb::RichTextBox txtNewSQL{this, "txtNewSQL"};
  vb::CommandButton cmdFormat{this, "cmdFormat"};
  vb::CommandButton cmdClose{this, "cmdClose"};
  vb::Frame fraOptions{this, "fraOptions"};
  vb::TextBox txtVar{this, "txtVar", fraOptions};
  vb::CheckBox chkDeclareVariable{this, "chkDeclareVariable", fraOptions};
  vb::CheckBox chkContinuations{this, "chkContinuations", fraOptions};
  vb::Label lblLineLen{this, "lblLineLen", fraOptions};
  vb::TextBox txtLineLen{this, "txtLineLen", fraOptions};
  vb::CheckBox chkQuotes{this, "chkQuotes", fraOptions};
  ToolMenus menus{this, "mnuSQLFormatter", "SQL For&matter...", [this] { mnuSQLFormatter_Click(); },
                  "SQLFormatter.html", [this] { cmdClose_Click(); }};

 private:
  struct KeywordForms {
    std::string SearchKey;                // the keyword and one space
    std::array<std::string, 3> Written;  // upper, lower, initial capital
  };

  void Form_Load();
  void Form_Resize();
  void cmdClose_Click();
  void chkDeclareVariable_Click();
  void mnuSQLFormatter_Click();
  void CreateSQLItemsArray();
  void ColourBox(vb::RichTextBox& box, bool isInput);

  clsSQLFormatter formatter_;
  std::vector<KeywordForms> keywords_;
  bool colouring_ = false;  // the rich text being written back must not colour itself again
};

}  // namespace qv

// frmAutoEnums: turns an enumeration variable written alone on a line into a Select Case block
// over the members of its Enum. LoadEnums lists the members; Create replaces the line.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ListView.h"
#include "vbide/VBE.h"

namespace qv {

// The settings of the tool, section "Options", "1" or "0".
inline constexpr std::string_view AutoEnumsSelectAllKey = "srthtrhstrhsdrthsdfg";
inline constexpr std::string_view AutoEnumsMoveCursorKey = "sdfkgsdfkgsdfgsdfgdj";

class frmAutoEnums : public vb::Form {
 public:
  frmAutoEnums();

  vbide::VBE* VBInstance = nullptr;
  // Reads the variable at the caret and lists the members of its Enum; false (the person told
  // why) when there is nothing to list.
  bool LoadEnums();

  vb::Frame fraAutoEnums{this, "fraAutoEnums"};
  vb::ListView lvwAutoEnums{this, "lvwAutoEnums", fraAutoEnums};
  vb::CommandButton cmdPaste{this, "cmdPaste"};
  vb::CommandButton cmdClose{this, "cmdClose"};
  vb::Menu mnuFile{this, "mnuFile"};
  vb::Menu mnuOptions{this, "mnuOptions", &mnuFile};
  vb::Menu mnuAutoEnums{this, "mnuAutoEnums", &mnuOptions};
  vb::Menu mnuGeneral{this, "mnuGeneral", &mnuOptions};
  vb::Menu mnuFileSep{this, "mnuFileSep", &mnuFile};
  vb::Menu mnuExit{this, "mnuExit", &mnuFile};
  vb::Menu mnuHelp{this, "mnuHelp"};
  vb::Menu mnuContents{this, "mnuContents", &mnuHelp};
  vb::Menu mnuHelpSep{this, "mnuHelpSep", &mnuHelp};
  vb::Menu mnuAbout{this, "mnuAbout", &mnuHelp};

 private:
  void Form_Load();
  void Form_Resize();
  void cmdPaste_Click();
  void mnuAutoEnums_Click();
  bool PasteSelectStatement();
  bool FindVariableType(vbide::VBProject& project, vbide::CodeModule& cm, const std::string& word,
                        std::string& type);
  void EnableCreate();

  // What LoadEnums read, for Create: the module, the line's number and text, and its indent.
  std::weak_ptr<vbide::VBComponent> component_;
  long line_ = 0;
  std::string lineText_;
  std::string indent_;

 public:
  // The #If directives a listed member's case goes under, level by level; empty for most.
  using Branch = std::vector<std::vector<std::string>>;

 private:
  std::vector<Branch> branches_;  // one a listed row
  std::vector<std::string> caseNames_;  // one a listed row: the member as its case names it
};

}  // namespace qv

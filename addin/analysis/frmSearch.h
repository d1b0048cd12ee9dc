// frmSearch: the Search tool. A find box with its history, the scope, five options, the results
// grid and a status bar around the search run that finds a text in the current module, the
// active project or every project of the group. Each hit comes back as a grid row (project,
// module, procedure, line number, code), with as many neighbouring lines above and below as the
// options ask for; a double-click takes the user to the line.
//
// The run reads code only through the IDE's object model and never changes it. It yields to the
// IDE after every text search of the plain scan, so the Close button, which reads "Cancel" while a
// run is going on, can stop it; the regular-expression scan tests each line and does not yield.
#pragma once

#include <memory>
#include <string>

#include "forms/Controls.h"
#include "forms/FlexGrid.h"
#include "forms/Form.h"
#include "forms/ListControls.h"
#include "vbrt/runtime/RegExp.h"

namespace vbide {
class VBE;
class VBProject;
class VBComponent;
}  // namespace vbide

namespace qv {

class frmSearch : public vb::Form {
 public:
  frmSearch();

  // The scope list's positions.
  enum Scope : int { ScopeCurrentModule = 0, ScopeProject = 1, ScopeProjectGroup = 2 };

  vbide::VBE* VBInstance = nullptr;

  // A run is going on; the Close button asked it to stop; the launcher is preparing the window
  // (an empty find text is then no mistake).
  bool mblnSearching = false;
  bool mblnStop = false;
  bool Loading = false;

  // The relative widths of the grid's five columns.
  long mlngWidthOfColumnZero = 0;
  long mlngWidthOfColumnOne = 0;
  long mlngWidthOfColumnTwo = 0;
  long mlngWidthOfColumnThree = 0;
  long mlngWidthOfColumnFour = 0;

  // When set, laying the grid out also writes its column headings.
  bool Write_Headings() const { return writeHeadings_; }
  void Write_Headings(bool v) { writeHeadings_ = v; }
  // The results grid's row height in twips.
  long RowHeight() const { return 350; }

  // Runs one search with the window's controls as they stand (the Search button, Enter in the
  // find box, and the launcher's preparing call).
  void cmdSearch_Click();
  void cboScope_Click();
  void txtFind_Change();
  void Find_Item(const std::string& findText, int scope, bool wholeWord, bool matchCase, bool patternSearch,
                 bool regularExpression, vb::MSFlexGrid& grid);
  void SearchByRegExp(vbide::VBProject& project, vbide::VBComponent& component, bool matchCase, vb::MSFlexGrid& grid,
                      const std::string& findText);
  void Set_Grid_Layout();
  void Load_Search_Options();

  vb::Frame fraSearch{this, "fraSearch"};
  vb::TextBox txtFind{this, "txtFind", fraSearch};
  vb::ComboBox cboFindWhat{this, "cboFindWhat", fraSearch};
  vb::CommandButton cmdSearch{this, "cmdSearch", fraSearch};
  vb::CommandButton cmdCodeClose{this, "cmdCodeClose", fraSearch};
  vb::CommandButton cmdClose{this, "cmdClose", fraSearch};
  vb::Frame fraScope{this, "fraScope", fraSearch};
  vb::ComboBox cboScope{this, "cboScope", fraScope};
  vb::Frame fraOptions{this, "fraOptions", fraSearch};
  vb::CheckBox chkWholeWord{this, "chkWholeWord", fraOptions};
  vb::CheckBox chkMatchCase{this, "chkMatchCase", fraOptions};
  vb::CheckBox chkPattern{this, "chkPattern", fraOptions};
  vb::CheckBox chkIgnoreComments{this, "chkIgnoreComments", fraOptions};
  vb::CheckBox chkRegExp{this, "chkRegExp", fraOptions};
  vb::MSFlexGrid grdResult{this, "grdResult"};
  vb::TextBox txtCover{this, "txtCover"};
  vb::StatusBar StatusBar1{this, "StatusBar1"};

  vb::Menu mnuFile{this, "mnuFile"};
  vb::Menu mnuOptions{this, "mnuOptions", mnuFile};
  vb::Menu mnuFileSearch{this, "mnuFileSearch", mnuOptions};
  vb::Menu mnuFileGeneral{this, "mnuFileGeneral", mnuOptions};
  vb::Menu mnuFileSep{this, "mnuFileSep", mnuFile};
  vb::Menu mnuFileExit{this, "mnuFileExit", mnuFile};
  vb::Menu mnuHelp{this, "mnuHelp"};
  vb::Menu mnuHelpContents{this, "mnuHelpContents", mnuHelp};
  vb::Menu mnuSepBar3{this, "mnuSepBar3", mnuHelp};
  vb::Menu mnuAbout{this, "mnuAbout", mnuHelp};

 private:
  // What one run reads once: the request's flags and the settings that shape each row.
  struct Run {
    bool wholeWord = false, matchCase = false, patternSearch = false, regularExpression = false;
    int scope = ScopeCurrentModule;
    long linesAbove = 0, linesBelow = 0;
    bool leftTrim = false;
  };

  // VBInstance, or error 91 while the launcher has not set it.
  vbide::VBE& Ide() const;
  // The object an IDE reference points at, or error 91 when it points at nothing.
  template <class P>
  static auto& Set(const P& reference) {
    if (!reference) vb::Raise(vb::vbErrObjectNotSet, "frmSearch");
    return *reference;
  }
  void Form_Load();
  void Form_Resize();
  void cmdSearch_Run();
  void ReturnToIdle(const std::string& keptCaption);
  void FindInAllProject(vbide::VBProject& project, const std::string& findText, vb::MSFlexGrid& grid);
  void FindInProject(vbide::VBProject& project, const std::string& findText, vb::MSFlexGrid& grid);
  void FindInModule(vbide::VBProject& project, const std::shared_ptr<vbide::VBComponent>& component,
                    const std::string& findText, vb::MSFlexGrid& grid);
  void Search_Component(vbide::VBProject& project, vbide::VBComponent& component, const std::string& findText,
                        bool wholeWord, bool matchCase, bool patternSearch, vb::MSFlexGrid& grid);
  void AddRow(vb::MSFlexGrid& grid, const std::string& project, const std::string& component,
              const std::string& procedure, long line, std::string_view code, bool leftTrim);
  bool Limit_Reached() const;

  void AddToList();
  void Enable_Search_Button();
  void Save_Search_History();
  void Load_Search_History();
  void ShowRowStatus();

  void cboFindWhat_Click();
  void txtFind_GotFocus();
  void txtFind_KeyPress(int& keyAscii);
  void chkPattern_Click();
  void chkMatchCase_Click();
  void cmdClose_Click();
  void cmdCodeClose_Click();
  void grdResult_Click();
  void grdResult_DblClick();
  void grdResult_KeyDown(int& keyCode, int shift);
  void grdResult_MouseDown(int button, int shift, float x, float y);
  void mnuFileSearch_Click();
  void mnuFileGeneral_Click();
  void mnuHelpContents_Click();
  void mnuAbout_Click();

  bool writeHeadings_ = false;
  bool mblnLimitResults = false;
  long mlngMaxResults = 0;
  long mlngResultCount = 0;
  std::unique_ptr<vb::RegExp> mobjRegExp;
  Run run_;
};

}  // namespace qv

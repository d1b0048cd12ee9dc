// frmSearch, the window around the run: controls and layout, the find history, the option rules,
// the saved defaults, the grid's status, jump, marks and row removal, menus and keys.
#include "analysis/frmSearch.h"

#include "analysis/SearchOptions.h"
#include "analysis/frmSearchOptions.h"
#include "codemodel/modVBIDEFunctions.h"
#include "codemodel/modVBIDEFunctionsObjectModel.h"
#include "commands/Launchers.h"
#include "core/modGeneralWindows.h"
#include "core/modSettings.h"
#include "host/ConnectGlobals.h"
#include "vbide/VBE.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/Strings.h"

namespace qv {

namespace {

constexpr const char* kModule = "frmSearch";
// The smallest size is also the size the constructor lays the window out for. The grid starts at
// 1395 and is the form's height less 2415, so at 6120 it is 3705 high and ends at 5100, just where
// the status bar is placed (6120 - 1020). A change to one of these numbers needs the others
// changed too.
constexpr long kMinWidth = 11600;
constexpr long kMinHeight = 6120;
constexpr long kWhite = 0xFFFFFF;
// Colours hold red in the lowest byte, then green, then blue, so this is 0x1728FF and not
// 0xFF2817.
constexpr long kMarkRed = 255 + 40 * 256 + 23 * 65536;  // RGB(255, 40, 23)

// The constant exists for its initializer: the class is registered under its name when the
// program's static objects are set up, before a window is asked for.
const bool registered = vb::RegisterFormClass<frmSearch>("frmSearch");

// The launcher's share: an empty grid laid out under its headings, the status cleared, the word at
// the code window's cursor in the find box and the scope's caption; once shown, idle with the
// focus in the find box.
const bool launcher = RegisterLauncher<frmSearch>(
    "Show_SearchAddin",
    [](frmSearch& w, Launch&) {
      // Loading must be on before the search call, because the find box has just been emptied and
      // a run without a text would otherwise count as a mistake. It goes off again before the word
      // at the cursor is filled in.
      w.Loading = true;
      w.txtFind.Text("");
      w.cmdSearch_Click();
      w.StatusBar1.Panels().Item(1).Text.clear();
      w.Loading = false;
      w.txtFind.Text(Get_Word_At_Cursor(*gobjVBInstance));
      // Called directly, so that the caption names the project and module active at this launch
      // even when the list position has not changed.
      w.cboScope_Click();
      return SetUpResult::Show;
    },
    [](frmSearch& w, Launch&) {
      w.mblnSearching = false;
      w.cmdClose.Caption("&Close");
      vb::Try([&] { w.txtFind.SetFocus(); });
    });

}  // namespace

// Builds the fixed part of the window only; saved options, history and position wait for
// Form_Load. The handlers are attached at the end, so the values set here reach none of them.
frmSearch::frmSearch() : Form("frmSearch") {
  Caption("Search");
  Move(500, 500, kMinWidth, kMinHeight);

  mnuFile.Caption("&File");
  mnuOptions.Caption("&Options");
  mnuFileSearch.Caption("&Search...");
  mnuFileGeneral.Caption("&General...");
  mnuFileSep.Caption("-");
  mnuFileExit.Caption("E&xit");
  mnuHelp.Caption("&Help");
  mnuHelpContents.Caption("&Contents...");
  mnuHelpContents.Shortcut("{F1}");
  mnuSepBar3.Caption("-");
  mnuAbout.Caption("&About");

  fraSearch.Move(60, 0, kMinWidth - 135, 1335);
  // The find box lies over the edit part of the history combo: same corner, but 255 narrower,
  // which leaves just the drop-down button in view. Form_Resize keeps that difference.
  txtFind.Move(120, 240, 4500, 315);
  cboFindWhat.Move(120, 240, 4755, 315);
  cboFindWhat.Style(vb::vbComboDropdown);
  cmdSearch.Caption("&Search");
  cmdSearch.Move(4955, 225, 1215, 345);
  cmdCodeClose.Caption("Goto Co&de && Close");
  cmdCodeClose.Move(6250, 225, 1815, 345);
  cmdCodeClose.Enabled(false);
  cmdClose.Caption("&Close");
  // Escape presses this button too, so during a run it cancels the search, and when idle it closes
  // the window.
  cmdClose.Cancel(true);
  cmdClose.Move(8145, 225, 1215, 345);
  fraScope.Caption("Sc&ope of Search");
  fraScope.Move(120, 630, 1800, 615);
  cboScope.Style(vb::vbComboDropdownList);
  cboScope.Move(120, 240, 1560, 315);
  // The order must match the Scope enum, since the list position itself is compared with it and is
  // also what the saved default scope holds.
  for (const char* scope : {"Current Module", "Project", "Project Group"}) cboScope.AddItem(scope);
  fraOptions.Caption("Opt&ions");
  fraOptions.Move(2040, 630, kMinWidth - 135 - 1920, 615);
  chkWholeWord.Caption("Find Whole &Word Only");
  chkWholeWord.Move(120, 270, 2055, 255);
  chkMatchCase.Caption("Ma&tch Case");
  chkMatchCase.Move(2280, 270, 1335, 255);
  chkPattern.Caption("Patt&ern Search");
  chkPattern.Move(3720, 270, 1575, 255);
  chkIgnoreComments.Caption("Ig&nore Comments");
  chkIgnoreComments.Move(5400, 270, 1695, 255);
  chkRegExp.Caption("&Regular Exp.");
  chkRegExp.Move(7200, 270, 1455, 255);

  grdResult.Cols(5);
  grdResult.FixedCols(0);
  grdResult.MergeCells(1);
  grdResult.Move(0, 1395, kMinWidth - 105, kMinHeight - 2415);
  txtCover.Locked(true);
  txtCover.TabStop(false);
  txtCover.Move(grdResult.Left(), grdResult.Top(), grdResult.Width(), grdResult.Height());
  // This one panel is reached both by position 1 (the launcher) and by the key "RowCount"
  // (ShowRowStatus).
  StatusBar1.Panels().Add(1, "RowCount");
  StatusBar1.Move(0, kMinHeight - 1020, kMinWidth - 120, 300);

  // The order of this list is the tab order, from 0 for the find box to 11 for the grid.
  int tab = 0;
  for (vb::Control* c : std::initializer_list<vb::Control*>{&txtFind, &cboFindWhat, &cmdSearch, &cmdCodeClose,
                                                            &cmdClose, &cboScope, &chkWholeWord, &chkMatchCase,
                                                            &chkPattern, &chkIgnoreComments, &chkRegExp, &grdResult})
    c->TabIndex(tab++);

  On(Load, &frmSearch::Form_Load);
  On(Resize, &frmSearch::Form_Resize);
  On(txtFind.Change, &frmSearch::txtFind_Change);
  On(txtFind.GotFocus, &frmSearch::txtFind_GotFocus);
  On(txtFind.KeyPress, &frmSearch::txtFind_KeyPress);
  On(cboFindWhat.Click, &frmSearch::cboFindWhat_Click);
  On(cboScope.Click, &frmSearch::cboScope_Click);
  On(chkPattern.Click, &frmSearch::chkPattern_Click);
  On(chkMatchCase.Click, &frmSearch::chkMatchCase_Click);
  On(cmdSearch.Click, &frmSearch::cmdSearch_Click);
  On(cmdClose.Click, &frmSearch::cmdClose_Click);
  On(cmdCodeClose.Click, &frmSearch::cmdCodeClose_Click);
  On(grdResult.Click, &frmSearch::grdResult_Click);
  // Shares the click handler so that moving through the rows with the arrow keys updates the
  // status as well.
  On(grdResult.RowColChange, &frmSearch::grdResult_Click);
  On(grdResult.DblClick, &frmSearch::grdResult_DblClick);
  On(grdResult.KeyDown, &frmSearch::grdResult_KeyDown);
  On(grdResult.MouseDown, &frmSearch::grdResult_MouseDown);
  On(mnuFileSearch.Click, &frmSearch::mnuFileSearch_Click);
  On(mnuFileGeneral.Click, &frmSearch::mnuFileGeneral_Click);
  // Exit takes the same path as Close, so during a run it stops the search and leaves the window
  // open.
  On(mnuFileExit.Click, &frmSearch::cmdClose_Click);
  On(mnuHelpContents.Click, &frmSearch::mnuHelpContents_Click);
  On(mnuAbout.Click, &frmSearch::mnuAbout_Click);
}

vbide::VBE& frmSearch::Ide() const {
  if (!VBInstance) vb::Raise(vb::vbErrObjectNotSet, kModule);
  return *VBInstance;
}

void frmSearch::Form_Load() {
  vb::Guard(kModule, "Form_Load", [&] {
    // The widths have to be there before Set_Grid_Layout runs below.
    mlngWidthOfColumnZero = 950;
    mlngWidthOfColumnOne = 950;
    mlngWidthOfColumnTwo = 1000;
    mlngWidthOfColumnThree = 300;
    mlngWidthOfColumnFour = 1350;
    Load_Search_Options();
    Enable_Search_Button();
    grdResult.Rows(1);
    // Headings are switched on for this one layout; left on, each layout made by Form_Resize would
    // write them again.
    Write_Headings(true);
    Set_Grid_Layout();
    Write_Headings(false);
    mnuAbout.Caption(GetAboutMenuCaption());
    mblnSearching = false;
    RestoreFormPosition(*this, "Search");
    // Called directly, so that the controls fit the restored size without relying on a resize
    // event.
    Form_Resize();
    grdResult.Width(Width() - 105);
    grdResult.Height(Height() - 2415);
    txtCover.Move(grdResult.Left(), grdResult.Top(), grdResult.Width(), grdResult.Height());
    Load_Search_History();
  });
}

void frmSearch::Form_Resize() {
  vb::Try([&] {
    // The return leaves only this block. A maximized window skips the minimum size, which can be
    // set in the normal state only, but still gets the layout below.
    if (WindowState() != vb::vbNormal) return;
    if (Width() < kMinWidth) Width(kMinWidth);
    if (Height() < kMinHeight) Height(kMinHeight);
  });
  vb::Try([&] {
    if (WindowState() == vb::vbMinimized) return;
    grdResult.Width(Width() - 105);
    grdResult.Height(Height() - 2415);
    txtCover.Width(grdResult.Width() - 307);
    txtCover.Height(grdResult.Height());
    fraSearch.Width(Width() - 135);
    fraOptions.Width(fraSearch.Width() - 1920);
    // At the smallest width the frame is 11465, so the find box gets (11465 - 180) * 0.41 = 4627,
    // the combo 4882, and the Search button starts at 120 + 4882 + 80 = 5082. Each button is
    // placed from the one before it, so the order of these lines matters.
    txtFind.Width(vb::CLng((fraSearch.Width() - 180) * 0.41));
    cboFindWhat.Width(txtFind.Width() + 255);
    cmdSearch.Left(cboFindWhat.Left() + cboFindWhat.Width() + 80);
    cmdCodeClose.Left(cmdSearch.Left() + cmdSearch.Width() + 80);
    cmdClose.Left(cmdCodeClose.Left() + cmdCodeClose.Width() + 80);
    StatusBar1.Top(ScaleHeight() - StatusBar1.Height());
    StatusBar1.Width(ScaleWidth());
    Set_Grid_Layout();
  });
}

void frmSearch::cboScope_Click() {
  vb::Try([&] {
    switch (cboScope.ListIndex()) {
      case ScopeCurrentModule:
        // Without an active project or selected component, Set raises error 91 before Caption is
        // reached, and the old caption stays.
        Caption("Search " + Set(Ide().ActiveVBProject()).Name() + " module " + Set(Ide().SelectedVBComponent()).Name());
        break;
      case ScopeProject:
        Caption("Search " + Set(Ide().ActiveVBProject()).Name());
        break;
      case ScopeProjectGroup:
        Caption("Search Project Group");
        break;
      default:
        break;
    }
  });
}

void frmSearch::txtFind_Change() { Enable_Search_Button(); }

void frmSearch::Enable_Search_Button() {
  // A text of blanks alone counts as empty.
  vb::Try([&] { cmdSearch.Enabled(!vb::Trim(txtFind.Text()).empty()); });
}

void frmSearch::txtFind_GotFocus() { SelectTextOnFocus(*this, txtFind); }

// Enter searches even while the Search button is disabled, so an empty find text is told why.
void frmSearch::txtFind_KeyPress(int& keyAscii) {
  if (keyAscii != vb::vbKeyReturn) return;
  // Zero swallows the keystroke, so the text box does not handle Enter itself.
  keyAscii = 0;
  cmdSearch_Click();
}

void frmSearch::cboFindWhat_Click() {
  // The find box, not the combo, holds the text to search for, so a chosen entry has to be copied
  // over.
  vb::Try([&] { txtFind.Text(cboFindWhat.Text()); });
}

void frmSearch::chkPattern_Click() { PatternSearch_Rule(chkPattern, chkMatchCase, chkRegExp); }

void frmSearch::chkMatchCase_Click() { MatchCase_Rule(chkPattern, chkMatchCase); }

void frmSearch::Load_Search_Options() {
  auto read = [](std::string_view key, long missing) { return Options::ReadLong(key, missing); };
  // Each value has its own Try, so one that cannot be applied does not keep the rest from loading.
  // With nothing saved, the scope is the current module and only Pattern Search is ticked.
  vb::Try([&] { cboScope.ListIndex(static_cast<int>(read(keys::DefaultScope, 0))); });
  vb::Try([&] { chkPattern.Value(static_cast<int>(read(keys::PatternSearch, 1))); });
  // The rule runs before the saved values of the other boxes are read, so those are set on top of
  // whatever it changed.
  chkPattern_Click();
  vb::Try([&] { chkWholeWord.Value(static_cast<int>(read(keys::WholeWord, 0))); });
  vb::Try([&] { chkMatchCase.Value(static_cast<int>(read(keys::MatchCase, 0))); });
  chkMatchCase_Click();
  vb::Try([&] { chkIgnoreComments.Value(static_cast<int>(read(keys::IgnoreComments, 0))); });
  vb::Try([&] { chkRegExp.Value(static_cast<int>(read(keys::RegularExpression, 0))); });
}

// A find text equal to an entry but for case and outer blanks adds no second entry. The text
// searched stays the one typed: with Match Case or a pattern, fileexists and \D are other searches
// than FileExists and \d.
void frmSearch::AddToList() {
  vb::Guard(kModule, "AddToList", [&] {
    const std::string text = vb::Trim(txtFind.Text());
    if (text.empty()) return;
    for (int i = 0; i < cboFindWhat.ListCount(); ++i)
      if (vb::IEquals(vb::Trim(cboFindWhat.List(i)), text)) return;
    cboFindWhat.AddItem(text);
  });
}

void frmSearch::Save_Search_History() {
  vb::Try([&] {
    if (cboFindWhat.ListCount() == 0) return;
    std::string history;
    // Each entry ends with a carriage return: "a" and "b" become "a\rb\r". Splitting that gives an
    // empty last part, which Load_Search_History skips. An empty list returns above and leaves the
    // stored history as it was.
    for (int i = 0; i < cboFindWhat.ListCount(); ++i) history += cboFindWhat.List(i) + "\r";
    gstrSearchHistory = history;
  });
}

void frmSearch::Load_Search_History() {
  vb::Try([&] {
    if (vb::Trim(gstrSearchHistory).empty()) return;
    for (const std::string& entry : vb::Split(gstrSearchHistory, "\r"))
      if (!vb::Trim(entry).empty()) cboFindWhat.AddItem(entry);
  });
}

void frmSearch::ShowRowStatus() {
  vb::Try([&] {
    // The heading is row 0 and is not counted: with 6 grid rows and the third one current, the
    // text reads "Row 2 out of 5 row(s) returned".
    StatusBar1.Panels().Item("RowCount").Text = "Row " + std::to_string(grdResult.Row()) + " out of " +
                                                std::to_string(grdResult.Rows() - 1) + " row(s) returned";
  });
}

void frmSearch::grdResult_Click() { ShowRowStatus(); }

void frmSearch::grdResult_DblClick() {
  vb::Guard(kModule, "grdResult_DblClick", [&] {
    const int row = grdResult.Row();
    const std::string module = vb::Trim(grdResult.TextMatrix(row, 1));
    const std::string project = vb::Trim(grdResult.TextMatrix(row, 0));
    const std::string lineText = grdResult.TextMatrix(row, 3);
    // The heading row holds this text instead of a number, so it is no place to jump to.
    if (lineText == "Line #") return;
    const long line = vb::CLng(lineText);
    // Showing the module's pane comes first, because the next line works on whichever pane is
    // active. The selection then starts and ends at column 1, which places the cursor without
    // marking text.
    Set(Set(Ide().VBProjects().Item(project)->VBComponents().Item(module)).CodeModule()).CodePane()->Show();
    vbide::CodePane& pane = Set(Ide().ActiveCodePane());
    pane.SetTopLine(line);
    pane.SetSelection(line, 1, line, 1);
  });
}

// Delete removes a result row; the first one stays, so the grid keeps a row under its heading.
void frmSearch::grdResult_KeyDown(int& keyCode, int) {
  vb::Try([&] {
    if (keyCode == vb::vbKeyDelete && grdResult.Row() >= 2) grdResult.RemoveItem(grdResult.Row());
  });
}

// A click on a line number marks it red, a second click white again.
void frmSearch::grdResult_MouseDown(int, int, float, float) {
  vb::Try([&] {
    if (grdResult.ColSel() != 3 || grdResult.Rows() <= 1) return;
    const long colour = grdResult.CellBackColor();
    // A cell never coloured reports 0 and is treated like a white one, so the first click turns it
    // red.
    grdResult.CellBackColor(colour == kWhite || colour == 0 ? kMarkRed : kWhite);
  });
}

void frmSearch::cmdCodeClose_Click() {
  // The close follows even when the current row is the heading and no jump was made.
  grdResult_DblClick();
  cmdClose_Click();
}

void frmSearch::cmdClose_Click() {
  vb::Try([&] {
    if (mblnSearching) {
      // Cancel: the walk and the scan stop at their next look at the flag.
      mblnStop = true;
      // Cleared at once, so that the next click on the button closes the window.
      mblnSearching = false;
      cmdClose.Caption("&Close");
      return;
    }
    // The grid needs more rows than fixed rows, so it gets two before one is fixed.
    grdResult.Rows(2);
    grdResult.FixedRows(1);
    grdResult.Clear();
    // Must come before Unload, while the combo still holds its entries.
    Save_Search_History();
    vb::Unload(*this);
  });
}

void frmSearch::mnuFileSearch_Click() {
  vb::Try([&] {
    // Modal, so the options are read again only after the dialog has been dismissed.
    vb::FormInstance<frmSearchOptions>().Show(vb::vbModal);
    // Also after Cancel: the window's options go back to the saved ones.
    Load_Search_Options();
    if (vb::Form* options = vb::Forms().DefaultInstance(typeid(frmSearchOptions))) vb::Unload(*options);
  });
}

void frmSearch::mnuFileGeneral_Click() {
  vb::Try([] { ShowGeneralOptions(); });
}

void frmSearch::mnuHelpContents_Click() {
  vb::Try([&] { ShowHelp(hWnd(), "Search.html"); });
}

void frmSearch::mnuAbout_Click() {
  vb::Try([] { ShowAbout(); });
}

}  // namespace qv

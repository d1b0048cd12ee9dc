// The Search window around the run: saved defaults and option rules, the history, the grid's
// status, jump, marks and row removal, keys, menus and size.
#include "SearchTest.h"
#include "analysis/SearchOptions.h"
#include "analysis/frmSearchOptions.h"
#include "forms/Automation.h"

namespace qv::test {
namespace {

using Lines = std::vector<std::string>;

class SearchWindow : public SearchTest {};

TEST_F(SearchWindow, OpensWithTheSavedDefaultsAndTheScopeCaptions) {
  auto module = Component({"a"});
  frmSearch& w = Window(module);
  EXPECT_EQ(w.cboScope.Text(), "Current Module");
  EXPECT_EQ(w.chkPattern.Value(), 1);
  EXPECT_FALSE(w.chkMatchCase.Enabled());
  EXPECT_FALSE(w.chkRegExp.Enabled());
  const Lines captions = {"Search " + project->Name() + " module " + module->Name(), "Search " + project->Name(),
                          "Search Project Group"};
  for (int scope = 0; scope < 3; ++scope) {
    w.cboScope.ListIndex(scope);
    EXPECT_EQ(w.Caption(), captions[scope]);
  }
  vb::Unload(w);

  // A saved Match Case under a saved Pattern Search loads unchecked and disabled.
  SetOption(keys::DefaultScope, "2");
  SetOption(keys::MatchCase, "1");
  SetOption(keys::WholeWord, "1");
  frmSearch& again = Window(module);
  EXPECT_EQ(again.Caption(), "Search Project Group");
  EXPECT_EQ(again.chkMatchCase.Value(), 0);
  EXPECT_FALSE(again.chkMatchCase.Enabled());
  EXPECT_EQ(again.chkWholeWord.Value(), 1);
}

TEST_F(SearchWindow, PatternSearchRulesOutMatchCaseAndRegularExpressions) {
  frmSearch& w = Window(Component({"a"}));
  w.chkPattern.UserClick();
  w.chkMatchCase.UserClick();
  w.chkRegExp.UserClick();
  ASSERT_EQ(w.chkMatchCase.Value() + w.chkRegExp.Value(), 2);
  w.chkPattern.UserClick();
  EXPECT_EQ(w.chkMatchCase.Value() + w.chkRegExp.Value(), 0);
  EXPECT_FALSE(w.chkMatchCase.Enabled() || w.chkRegExp.Enabled());
  w.chkPattern.UserClick();
  EXPECT_TRUE(w.chkMatchCase.Enabled() && w.chkRegExp.Enabled());
  EXPECT_EQ(w.chkMatchCase.Value() + w.chkRegExp.Value(), 0);
}

// The history holds each text once, in any letter case, and never changes the text typed: with
// Match Case on, total is searched as typed, not as the Total of the history.
TEST_F(SearchWindow, TheHistoryKeepsTheStoredSpellingAndOutlivesTheWindow) {
  auto module = Component({"Total = 1", "curSum = 2", "total2 = 3"});
  gstrSearchHistory = "Total\r";
  frmSearch& w = Window(module);
  w.chkPattern.Value(0);
  w.chkMatchCase.Value(1);
  Search(w, "total");
  EXPECT_EQ(w.txtFind.Text(), "total");
  EXPECT_EQ(Column(w, 3), (Lines{"3"}));
  ASSERT_EQ(w.cboFindWhat.ListCount(), 1);
  w.chkMatchCase.Value(0);
  Search(w, "curSum");
  ASSERT_EQ(w.cboFindWhat.ListCount(), 2);

  w.cmdClose.UserClick();
  EXPECT_EQ(vb::Forms().Find("frmSearch"), nullptr);  // unloaded, and freed: w is gone
  EXPECT_EQ(gstrSearchHistory, "Total\rcurSum\r");
  frmSearch& again = Window(module);
  EXPECT_EQ(again.cboFindWhat.List(0), "Total");
  EXPECT_EQ(again.cboFindWhat.List(1), "curSum");

  // Choosing an entry puts it in the find box; the close box leaves the history as it was.
  again.txtFind.Text("");
  EXPECT_FALSE(again.cmdSearch.Enabled());
  again.cboFindWhat.UserPick("curSum");
  EXPECT_EQ(again.txtFind.Text(), "curSum");
  EXPECT_TRUE(again.cmdSearch.Enabled());
  Search(again, "new");
  again.CloseBox();
  EXPECT_EQ(gstrSearchHistory, "Total\rcurSum\r");
}

TEST_F(SearchWindow, TheGridTellsTheRowJumpsToItsLineAndTakesMarksAndDeletes) {
  SetOption(keys::LinesAbove, "1");
  SetOption(keys::LinesBelow, "1");
  auto other = Component(Numbered(5, {}, ""));
  auto module = Component(Numbered(20, {10, 11}, "curSum"));
  frmSearch& w = Window(module);
  w.chkPattern.Value(0);
  Search(w, "curSum");
  ASSERT_EQ(Status(w), "6 Row(s) Returned");

  w.grdResult.UserPick("2,4");
  EXPECT_EQ(Status(w), "Row 2 out of 6 row(s) returned");

  // A double-click on a context row goes to that line, in the row's module.
  vbe.OpenCodeWindow(other);
  w.grdResult.Row(1);
  w.grdResult.DblClick();
  auto pane = vbe.ActiveCodePane();
  ASSERT_TRUE(pane);
  EXPECT_EQ(pane->CodeModule(), module->CodeModule());
  long sl = 0, el = 0;
  vb::Column sc, ec;
  pane->GetSelection(sl, sc, el, ec);
  EXPECT_EQ((std::vector<long>{sl, sc.Number(), el, ec.Number()}), (std::vector<long>{9, 1, 9, 1}));
  EXPECT_EQ(pane->TopLine(), 9);
  w.grdResult.Row(0);
  w.grdResult.DblClick();
  EXPECT_EQ(pane->TopLine(), 9);
  EXPECT_TRUE(reports.empty());

  // Line numbers take a red mark and lose it again; other columns take none.
  w.grdResult.UserPick("3,3");
  EXPECT_EQ(w.grdResult.CellBackColor(), 0x1728FF);
  w.grdResult.UserPick("3,3");
  EXPECT_EQ(w.grdResult.CellBackColor(), 0xFFFFFF);
  w.grdResult.UserPick("3,4");
  EXPECT_EQ(w.grdResult.CellBackColor(), 0);

  // Delete removes rows from the second on.
  w.grdResult.UserPick("1,4");
  vb::automation::Keys("frmSearch", "{DEL}");
  EXPECT_EQ(w.grdResult.Rows(), 7);
  w.grdResult.UserPick("2,4");
  vb::automation::Keys("frmSearch", "{DEL}");
  EXPECT_EQ(Column(w, 3), (Lines{"9", "11", "10", "11", "12"}));

  // Goto Code & Close: the current row's line, then the window goes.
  w.grdResult.UserPick("5,4");
  w.cmdCodeClose.UserClick();
  vbe.ActiveCodePane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ(sl, 12);
  EXPECT_EQ(vb::Forms().Find("frmSearch"), nullptr);  // unloaded, and freed: w is gone
}

TEST_F(SearchWindow, AJumpToAModuleThatIsGoneIsReported) {
  auto module = Component({"k = 1"});
  frmSearch& w = Window(module);
  Search(w, "k");
  project->VBComponents().Remove(module);
  w.grdResult.Row(1);
  w.grdResult.DblClick();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].Source.find(".frmSearch.grdResult_DblClick"), std::string::npos);
}

TEST_F(SearchWindow, EnterSearchesEscClosesAndTheWindowKeepsItsMinimumSize) {
  frmSearch& w = Window(Component({"k = 1"}));
  vb::automation::Keys("frmSearch.txtFind", "k{ENTER}");
  EXPECT_EQ(w.grdResult.Rows(), 2);
  driver.Button(vb::vbOK);
  vb::automation::Keys("frmSearch.txtFind", "{BS}  {ENTER}");
  EXPECT_EQ(Messages().size(), 1u);

  w.Move(0, 0, 5000, 3000);
  EXPECT_EQ(w.Width(), 11600);
  EXPECT_EQ(w.Height(), 6120);
  w.Move(0, 0, 13000, 8000);
  EXPECT_EQ(w.grdResult.Width(), 13000 - 105);
  EXPECT_EQ(w.grdResult.Height(), 8000 - 2415);
  EXPECT_EQ(w.txtCover.Width(), w.grdResult.Width() - 307);

  vb::automation::Keys("frmSearch.txtFind", "{F1}");
  ASSERT_FALSE(transcript.empty());
  EXPECT_EQ(transcript.back(), "help " + vb::App().Path() + "\\Qorvanette.chm::Contents\\Search.html");

  vb::automation::Keys("frmSearch.txtFind", "{ESC}");
  EXPECT_EQ(vb::Forms().Find("frmSearch"), nullptr);  // unloaded, and freed: w is gone
}

TEST_F(SearchWindow, TheOptionsDialogSetsTheWindowBackToTheSavedDefaults) {
  frmSearch& w = Window(Component({"a"}));
  w.chkPattern.Value(0);
  w.chkMatchCase.Value(1);
  driver.Modal("frmSearchOptions", [] { vb::automation::Click("frmSearchOptions.cmdCancel"); });
  w.mnuFileSearch.UserClick();
  EXPECT_EQ(w.chkPattern.Value(), 1);
  EXPECT_EQ(w.chkMatchCase.Value(), 0);
  EXPECT_EQ(vb::Forms().Find("frmSearchOptions"), nullptr);

  driver.Modal("frmSearchOptions", [] {
    vb::automation::SetValue("frmSearchOptions.cboDefaultScope", "Project");
    vb::automation::Click("frmSearchOptions.chkPatternSearch");
    vb::automation::Click("frmSearchOptions.cmdOK");
  });
  w.mnuFileSearch.UserClick();
  EXPECT_EQ(w.cboScope.ListIndex(), 1);
  EXPECT_EQ(w.chkPattern.Value(), 0);
  EXPECT_TRUE(w.chkMatchCase.Enabled());
  EXPECT_EQ(vb::Forms().Find("frmSearchOptions"), nullptr);
}

}  // namespace
}  // namespace qv::test

// The search run: hits and their context rows, the comment filter, the limit, the scopes, the
// regular-expression scan, cancelling, and the idle state after every way out.
#include <functional>

#include "SearchTest.h"
#include "analysis/SearchOptions.h"
#include "registry/Registry.h"
#include "vbrt/runtime/RegExp.h"

namespace qv::test {
namespace {

using Lines = std::vector<std::string>;

class SearchRun : public SearchTest {};

TEST_F(SearchRun, ContextRowsComeAroundEachHitWithinTheModule) {
  struct Case {
    const char* above;
    const char* below;
    std::vector<int> hits;
    Lines rows;
  };
  const Case cases[] = {
      {"1", "1", {10, 11}, {"9", "10", "11", "10", "11", "12"}},
      {"5", "0", {2}, {"1", "2"}},      // only the lines the module has above
      {"0", "3", {20}, {"20"}},         // nothing below the last line
      {"", "x", {5}, {"5"}},            // missing or not a number: no context
      {"0", "0", {1, 20}, {"1", "20"}}, // the first and the last line
  };
  for (const Case& c : cases) {
    SetOption(keys::LinesAbove, c.above);
    SetOption(keys::LinesBelow, c.below);
    frmSearch& w = Window(Component(Numbered(20, c.hits, "curSum")));
    w.chkPattern.Value(0);
    Search(w, "curSum");
    EXPECT_EQ(Column(w, 3), c.rows) << c.above << "/" << c.below;
    EXPECT_EQ(Status(w), std::to_string(c.rows.size()) + " Row(s) Returned");
    EXPECT_TRUE(w.cmdCodeClose.Enabled());
    vb::Unload(w);
  }
  EXPECT_TRUE(reports.empty());
}

TEST_F(SearchRun, ARowCarriesProjectModuleProcedureLineAndCode) {
  SetOption(keys::LeftTrim, "1");
  auto module = Component({"Option Explicit", "Private Sub Total()", "    curSum = 1", "End Sub"});
  frmSearch& w = Window(module);
  Search(w, "cursum");
  ASSERT_EQ(w.grdResult.Rows(), 2);
  EXPECT_EQ(w.grdResult.TextMatrix(1, 0), project->Name());
  EXPECT_EQ(w.grdResult.TextMatrix(1, 1), module->Name());
  EXPECT_EQ(w.grdResult.TextMatrix(1, 2), "Total");
  EXPECT_EQ(w.grdResult.TextMatrix(1, 3), "3");
  EXPECT_EQ(w.grdResult.TextMatrix(1, 4), "curSum = 1");
  EXPECT_EQ(w.Caption(), "Search " + project->Name() + " module " + module->Name());
}

TEST_F(SearchRun, ALineGivesOneRowAndTheLastLineIsFound) {
  frmSearch& w = Window(Component({"a = b + b + b", "c = 1", "b = 2", "d = b"}));
  Search(w, "b");
  EXPECT_EQ(Column(w, 3), (Lines{"1", "3", "4"}));
}

TEST_F(SearchRun, NoHitLeavesTheHeadingRowAndNothingToGoTo) {
  frmSearch& w = Window(Component({"a = 1"}));
  Search(w, "zzz");
  EXPECT_EQ(w.grdResult.Rows(), 1);
  EXPECT_EQ(w.grdResult.TextMatrix(0, 4), "Code");
  EXPECT_EQ(Status(w), "0 Row(s) Returned");
  EXPECT_FALSE(w.cmdCodeClose.Enabled());
  EXPECT_EQ(w.cmdClose.Caption(), "&Close");
  EXPECT_FALSE(w.mblnSearching);
}

TEST_F(SearchRun, AnEmptyFindTextIsToldAndSearchesNothing) {
  frmSearch& w = Window(Component({"a = 1"}));
  Search(w, "a");
  driver.Button(vb::vbOK);
  Search(w, "   ");
  EXPECT_EQ(Messages(), (Lines{"msgbox [" + w.Caption() + "] Enter some text to search for! -> OK"}));
  EXPECT_EQ(w.grdResult.Rows(), 2);
}

// A hit is kept when the same search, with the same pattern and whole-word rule, finds it in the
// line's code; the comment begins where the compiler reads one (an apostrophe, Rem as a
// statement's first word, a line after a comment continued with " _").
TEST_F(SearchRun, IgnoreCommentsKeepsOnlyHitsInCode) {
  struct Case {
    const char* find;
    int pattern;
    int matchCase;
    int wholeWord;
    Lines rows;
  };
  frmSearch& w = Window(Component({
      "x = 1 ' total here",        // 1: only in the comment
      "total = 2 ' total",         // 2: in the code too
      "s = \"it's total\"",        // 3: an apostrophe inside a string starts no comment
      "Total = 3 ' total",         // 4: in the code only in another case
      "Dim a As Long",             // 5
      "As y: Dim x ' As",          // 6: Dim before As only across the comment
      "Dim z ' As",                // 7: the second part only in the comment
      "    y = Error",             // 8
      "Rem Error",                 // 9
      "10  Rem Error",             // 10: Rem after a line number
      "v = 2: Rem Error",          // 11: Rem after a separator
      "x = 1 ' note _",            // 12
      "    Error goes on here",    // 13: the comment continued
      "Remark = Error",            // 14: a name that begins with Rem is code
      "x = Length ' Len here",     // 15: the word only in the comment
      "k = Len(s) ' Len",          // 16
      "n = 7 ' = 42",              // 17
      "m = 42",                    // 18
  }));
  w.chkIgnoreComments.Value(1);
  const Case cases[] = {
      {"total", 0, 0, 0, {"2", "3", "4"}},
      {"total", 0, 1, 0, {"2", "3"}},
      {"dim*as", 1, 0, 0, {"5"}},
      {"Error", 0, 0, 0, {"8", "14"}},
      {"Err?r", 1, 0, 0, {"8", "14"}},
      {"E[q-s]ror", 1, 0, 0, {"8", "14"}},
      {"= #2", 1, 0, 0, {"18"}},
      {"Len", 0, 0, 1, {"16"}},
      {"L?n", 1, 0, 1, {"16"}},
  };
  for (const Case& c : cases) {
    w.chkPattern.Value(c.pattern);
    w.chkMatchCase.Value(c.matchCase);
    w.chkWholeWord.Value(c.wholeWord);
    Search(w, c.find);
    EXPECT_EQ(Column(w, 3), c.rows) << c.find << " " << c.matchCase;
  }

  // The regular-expression scan takes the same comment start.
  w.chkPattern.Value(0);
  w.chkWholeWord.Value(0);
  w.chkRegExp.Value(1);
  Search(w, "Err.r");
  EXPECT_EQ(Column(w, 3), (Lines{"8", "14"}));
  EXPECT_TRUE(reports.empty());
}

// A tab in the code stays in the Code cell, from either scan.
TEST_F(SearchRun, ACodeLineWithATabFillsItsOwnCell) {
  const std::string line = "\tx = 1\t' tabbed\tcomment";
  frmSearch& w = Window(Component({"Option Explicit", line}));
  for (int regExp : {0, 1}) {
    w.chkPattern.Value(0);
    w.chkRegExp.Value(regExp);
    Search(w, "tabbed");
    ASSERT_EQ(w.grdResult.Rows(), 2) << regExp;
    EXPECT_EQ(w.grdResult.TextMatrix(1, 3), "2");
    EXPECT_EQ(w.grdResult.TextMatrix(1, 4), line) << regExp;
  }
}

TEST_F(SearchRun, TheLimitStopsAfterTheLastAllowedHitWithItsContext) {
  SetOption(keys::LimitResults, "True");
  SetOption(keys::MaxResults, "3");
  SetOption(keys::LinesBelow, "1");
  auto first = Component(Numbered(10, {2, 4}, "k"));
  Component(Numbered(10, {2, 4, 6}, "k"));
  frmSearch& w = Window(first);
  Search(w, "k", frmSearch::ScopeProject);
  EXPECT_EQ(Column(w, 3), (Lines{"2", "3", "4", "5", "2", "3"}));

  SetOption(keys::MaxResults, "0");
  Search(w, "k", frmSearch::ScopeProjectGroup);
  EXPECT_EQ(w.grdResult.Rows(), 1);
}

TEST_F(SearchRun, ScopesWalkTheirComponentsInOrderAndSkipOtherKinds) {
  auto a = Component({"k = 1"});
  auto doc = Component({"k = 2"}, vbide::vbext_ct_DocObject);
  auto c = Component({"k = 3"}, vbide::vbext_ct_ClassModule);
  auto other = vbe.VBProjects().Add(vbide::vbext_pt_ActiveXDll);
  auto d = Component({"k = 4"}, vbide::vbext_ct_StdModule, other);
  vbe.SetActiveVBProject(project);
  frmSearch& w = Window(a);

  Search(w, "k", frmSearch::ScopeCurrentModule);
  EXPECT_EQ(Column(w, 4), (Lines{"k = 1"}));
  EXPECT_EQ(w.grdResult.ColWidth(0), 1);
  EXPECT_EQ(w.grdResult.ColWidth(1), 1);
  Search(w, "k", frmSearch::ScopeProject);
  EXPECT_EQ(Column(w, 1), (Lines{a->Name(), c->Name()}));
  EXPECT_EQ(w.Caption(), "Search " + project->Name());
  EXPECT_EQ(w.grdResult.TextMatrix(0, 0), "");
  Search(w, "k", frmSearch::ScopeProjectGroup);
  EXPECT_EQ(Column(w, 4), (Lines{"k = 1", "k = 3", "k = 4"}));
  EXPECT_EQ(Column(w, 0), (Lines{project->Name(), project->Name(), other->Name()}));
  EXPECT_EQ(w.grdResult.TextMatrix(0, 0), "Project");
  EXPECT_EQ(w.Caption(), "Search Project Group");
  (void)doc;
  (void)d;
}

TEST_F(SearchRun, GridColumnsShareTheGridWidthByTheirWeights) {
  frmSearch& w = Window(Component({"a"}));
  w.grdResult.Width(11495);
  w.cboScope.ListIndex(frmSearch::ScopeProjectGroup);
  w.Set_Grid_Layout();
  // 11495 / 4550 * 0.9 = 2.2737...: 950 -> 2160, 1000 -> 2274, 300 -> 682.
  EXPECT_EQ(w.grdResult.ColWidth(0), 2160);
  EXPECT_EQ(w.grdResult.ColWidth(1), 2160);
  EXPECT_EQ(w.grdResult.ColWidth(2), 2274);
  EXPECT_EQ(w.grdResult.ColWidth(3), 682);
  EXPECT_EQ(w.grdResult.ColWidth(4), 11495 - (2160 + 2160 + 2274 + 682) - 345);
  EXPECT_TRUE(w.grdResult.MergeCol(0));
  EXPECT_FALSE(w.grdResult.MergeCol(4));
}

TEST_F(SearchRun, RegularExpressionsTestEachLineWithoutContextOrLimit) {
  SetOption(keys::LinesAbove, "2");
  SetOption(keys::LimitResults, "True");
  SetOption(keys::MaxResults, "1");
  SetOption(keys::LeftTrim, "1");
  frmSearch& w = Window(Component({
      "    Dim strName As String",
      "    x = 1 ' Dim lngCount As Long",
      "    Dim lngTotal As Long",
      "    DIM intX AS Integer",
  }));
  w.chkPattern.Value(0);
  w.chkRegExp.Value(1);
  Search(w, "^\\s*Dim\\s+[a-z]{3}[A-Z]");
  EXPECT_EQ(Column(w, 3), (Lines{"1", "3", "4"}));
  EXPECT_EQ(w.grdResult.TextMatrix(1, 4), "    Dim strName As String");  // never trimmed

  w.chkMatchCase.Value(1);
  Search(w, "Dim \\w+ As");
  EXPECT_EQ(Column(w, 3), (Lines{"1", "2", "3"}));

  // With Ignore Comments the expression itself must match the code, not its own spelling.
  w.chkIgnoreComments.Value(1);
  Search(w, "Dim \\w+ As");
  EXPECT_EQ(Column(w, 3), (Lines{"1", "3"}));
  EXPECT_TRUE(reports.empty());
}

// A pattern that cannot be read, or that runs away, fails on every module alike: it is reported
// once and the run stops, whatever the number of modules.
TEST_F(SearchRun, ARejectedOrRunawayPatternIsReportedOnceAndTheRunStops) {
  const std::string runaway = std::string(40, 'a') + "d";
  auto first = Component({"x", runaway});
  Component({runaway});
  Component({"y", runaway});
  frmSearch& w = Window(first);
  w.chkPattern.Value(0);
  w.chkRegExp.Value(1);
  Search(w, "(abc", frmSearch::ScopeProject);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].Number, vb::vbErrRegExpParenthesis);
  EXPECT_EQ(reports[0].Source, "RegExp.frmSearch.FindInModule");
  EXPECT_EQ(Status(w), "0 Row(s) Returned");

  reports.clear();
  Search(w, "(a+)+[bc]", frmSearch::ScopeProjectGroup);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].Number, vb::vbErrOutOfStackSpace);
  EXPECT_EQ(Status(w), "0 Row(s) Returned");
  EXPECT_EQ(w.cmdClose.Caption(), "&Close");
  EXPECT_FALSE(w.mblnStop);

  // The next search runs as usual.
  reports.clear();
  Search(w, "^y$", frmSearch::ScopeProject);
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(Status(w), "1 Row(s) Returned");
}

// Cancel stops a regular-expression scan between two lines of a module, not at its end.
TEST_F(SearchRun, CancelStopsARegularExpressionScanInsideAModule) {
  auto first = Component(Numbered(200, {1, 3, 150}, "k"));
  frmSearch& w = Window(first);
  w.chkPattern.Value(0);
  w.chkRegExp.Value(1);
  std::function<void()> cancel = [&] {
    if (w.grdResult.Rows() < 3) return void(driver.Idle(cancel));
    w.cmdClose.UserClick();
  };
  driver.Idle(cancel);
  Search(w, "= k \\+");
  EXPECT_EQ(Column(w, 3), (Lines{"1", "3"}));
  EXPECT_EQ(w.cmdClose.Caption(), "&Close");
}

// Match Case off: the code page's letters pair as in the plain search.
TEST_F(SearchRun, CaselessRegularExpressionKnowsTheCodePagesLetters) {
  frmSearch& w = Window(Component({"    s = \"Caf\xE9 M\xFCller\"", "    t = \"Cafe Muller\""}));
  w.chkPattern.Value(0);
  w.chkRegExp.Value(1);
  Search(w, "CAF\xC9 M\xDCLLER");
  EXPECT_EQ(Column(w, 3), (Lines{"1"}));
}

TEST_F(SearchRun, CancelStopsTheWalkAndKeepsTheRowsFoundSoFar) {
  auto first = Component(Numbered(6, {1, 3, 5}, "k"));
  for (int i = 0; i < 3; ++i) Component(Numbered(6, {1, 3, 5}, "k"));
  frmSearch& w = Window(first);
  w.chkPattern.Value(0);
  // The person presses Cancel while the run yields after its second hit.
  std::function<void()> cancel = [&] {
    if (w.grdResult.Rows() < 3) return void(driver.Idle(cancel));
    EXPECT_EQ(w.cmdClose.Caption(), "Cancel");
    w.cmdClose.UserClick();
  };
  driver.Idle(cancel);
  Search(w, "k", frmSearch::ScopeProjectGroup);
  EXPECT_EQ(Column(w, 3), (Lines{"1", "3"}));
  EXPECT_EQ(Status(w), "2 Row(s) Returned");
  EXPECT_EQ(w.cmdClose.Caption(), "&Close");
  EXPECT_FALSE(w.mblnStop);
  EXPECT_TRUE(w.Loaded());
}

TEST_F(SearchRun, SearchIsIgnoredWhileARunIsGoingOn) {
  frmSearch& w = Window(Component(Numbered(4, {1, 3}, "k")));
  w.chkPattern.Value(0);
  int nested = -1;
  std::function<void()> again = [&] {
    if (w.grdResult.Rows() < 2) return void(driver.Idle(again));
    w.txtFind.Text("x");
    w.cmdSearch_Click();
    nested = w.grdResult.Rows();
  };
  driver.Idle(again);
  Search(w, "k", frmSearch::ScopeProject);
  EXPECT_EQ(nested, 2);  // the first hit's row, untouched by a second run
  EXPECT_EQ(Column(w, 3), (Lines{"1", "3"}));
}

TEST_F(SearchRun, AFailedRunStillEndsIdle) {
  // A context-line count left as binary data holds no text the run could read: the run fails.
  reg::ImportText("REGEDIT4\r\n[HKCU\\Software\\VB and VBA Program Settings\\Qorvanette\\Options]\r\n\"" +
                  std::string(keys::LinesAbove) + "\"=hex:01\r\n");
  frmSearch& w = Window(Component({"k"}));
  w.cboScope.ListIndex(frmSearch::ScopeProject);
  const std::string caption = w.Caption();
  Search(w, "k", frmSearch::ScopeProject);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].Source.substr(reports[0].Source.rfind(".frmSearch")), ".frmSearch.cmdSearch_Click");
  EXPECT_FALSE(w.mblnSearching);
  EXPECT_EQ(w.cmdClose.Caption(), "&Close");
  EXPECT_EQ(w.MousePointer(), 0);
  EXPECT_LT(w.txtCover.ZIndex(), w.grdResult.ZIndex());
  EXPECT_EQ(w.Caption(), caption);
}

TEST_F(SearchRun, TheLaunchersPreparingRunLeavesTheCoverOverAnEmptyGrid) {
  frmSearch& w = Window(Component({"k"}));
  EXPECT_EQ(w.grdResult.Rows(), 1);
  EXPECT_GT(w.txtCover.ZIndex(), w.grdResult.ZIndex());
  EXPECT_TRUE(Messages().empty());
  Search(w, "k");
  EXPECT_LT(w.txtCover.ZIndex(), w.grdResult.ZIndex());
}

}  // namespace
}  // namespace qv::test

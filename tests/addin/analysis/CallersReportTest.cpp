// The List My Callers report window and the Called From field: rows and duplicates, the count
// line, the layout, the callers text, the field's rewrite, and the options dialog.
#include <gtest/gtest.h>

#include <functional>

#include "CallersTest.h"
#include "analysis/frmCancelSearch.h"
#include "analysis/frmListMyCallersOptions.h"
#include "forms/Automation.h"

namespace qv::test {
namespace {

using vbide::vbext_ct_StdModule;

// Checks the callers report from both ends: some tests fill the grid by hand with
// Add_ListMyCallers_Item, others let ListMyCallers search small modules and read what it left
// there. The helper below hands the form's default instance its VBE before SetupReport prepares it
// as the callers list. The field tests go one step further, clicking the update button and
// comparing the module's text before and after. The last tests drive the options dialog, whose
// width setting also decides where the field tests expect a long list to be cut.
frmReport& CallersWindow(vbide::VBE& vbe) {
  frmReport& report = vb::FormInstance<frmReport>();
  report.VBInstance = &vbe;
  report.SetupReport(std::string(ReportListMyCallers));
  return report;
}

// Project, module, procedure and line together make a row unique: the second "12" is dropped while
// "14" in the same procedure is kept, so four adds give three rows. With no rows the count is 0
// and the status text stays empty.
TEST_F(CallersTest, RowsCountAndDuplicates) {
  frmReport& report = CallersWindow(vbe);
  EXPECT_EQ(report.ShowCount_ListMyCallers("Foo"), 0);
  EXPECT_EQ(report.StatusBar1.Panels().Item(1).Text, "");
  report.Add_ListMyCallers_Item("P1", "modA", "Foo", "12");
  report.Add_ListMyCallers_Item("P1", "modA", "Foo", "12");
  report.Add_ListMyCallers_Item("P1", "modA", "Foo", "14");
  report.Add_ListMyCallers_Item("P1", "modB", "Bar", "3");
  EXPECT_EQ(Rows(report), (std::vector<std::string>{"P1 modA 12 Foo", "P1 modA 14 Foo", "P1 modB 3 Bar"}));
  // Data rows start at 1, below the heading, so row 3 is the modB caller and column 2 of grdLines
  // holds its line number.
  EXPECT_EQ(report.grdLines.TextMatrix(3, 2), "3");
  EXPECT_EQ(report.ShowCount_ListMyCallers("Target"), 3);
  EXPECT_EQ(report.StatusBar1.Panels().Item(1).Text, "Procedure Target called 3 time(s).");
}

TEST_F(CallersTest, LayoutCaptionsAndUpdateButton) {
  frmReport& report = CallersWindow(vbe);
  report.Width(5670);
  report.Height(3000);
  // Resize raises the height of 3000 to 5000. The results grid comes out 120 narrower than the
  // form (5670 - 120 = 5550), and its four columns add up to 5420, which leaves 130 of the grid
  // free.
  report.Resize();
  EXPECT_EQ(report.Height(), 5000);
  EXPECT_EQ(report.grdResults.Width(), 5550);
  EXPECT_EQ(report.grdResults.ColWidth(0), 1185);
  EXPECT_EQ(report.grdResults.ColWidth(1), 1185);
  EXPECT_EQ(report.grdResults.ColWidth(2), 550);
  EXPECT_EQ(report.grdResults.ColWidth(3), 2500);
  EXPECT_EQ(report.Caption(), "List My Callers");
  EXPECT_TRUE(report.cmdUpdateHeaders.Visible());
  vb::Unload(report);

  SetOption("SCF29", "False");
  EXPECT_FALSE(CallersWindow(vbe).cmdUpdateHeaders.Visible());
  vb::Unload(vb::FormInstance<frmReport>());

  auto tools = Add(vbext_ct_StdModule, "Tools", {"Option Explicit"});
  // The prefixes report puts the selected component's name at the end of its caption, so Tools is
  // selected before the setup.
  vbe.SetSelectedVBComponent(tools);
  frmReport& prefixes = vb::NewForm<frmReport>();
  prefixes.VBInstance = &vbe;
  prefixes.SetupReport(std::string(ReportModuleVariablePrefixes));
  EXPECT_EQ(prefixes.Caption(), "Variable prefixes report  - Tools");
  EXPECT_FALSE(prefixes.cmdUpdateHeaders.Visible());
}

// Cancelled after its first caller, the run shows the rows found so far, but they are not all the
// callers: no Update button offers to write them into the header.
TEST_F(CallersTest, ACancelledRunShowsItsRowsWithoutTheUpdateButton) {
  auto target = Add(vbext_ct_StdModule, "modA", {"Option Explicit", "Public Sub Helper()", "End Sub"});
  Add(vbext_ct_StdModule, "modB", {"Public Sub B()", "    Helper", "End Sub"});
  Add(vbext_ct_StdModule, "modC", {"Public Sub C()", "    Helper", "End Sub"});
  // Queues itself again on each idle turn until row 1 holds a caller. The row count is tested
  // first, so that row 1 is read only once it exists, and the null test covers the turns before
  // the report window is created.
  std::function<void()> cancel = [&] {
    auto* report = static_cast<frmReport*>(vb::Forms().DefaultInstance(typeid(frmReport)));
    if (!report || report->grdResults.Rows() < 2 || report->grdResults.TextMatrix(1, 0).empty())
      return void(driver.Idle(cancel));
    vb::automation::Click("frmCancelSearch.cmdCancel");
  };
  // Has to be queued before ListMyCallers, which runs the whole search before it returns.
  driver.Idle(cancel);
  target->CodeModule()->CodePane()->SetSelection(2, 1, 2, 1);
  ListMyCallers(target.get(), true);
  frmReport& report = vb::FormInstance<frmReport>();
  EXPECT_TRUE(report.Visible());
  // modB's call is already listed when the cancel arrives; the equal call in modC is not reached.
  EXPECT_EQ(Rows(report), (std::vector<std::string>{"P1 modB 2 B"}));
  EXPECT_FALSE(report.cmdUpdateHeaders.Visible());
  vb::Unload(report);
}

TEST_F(CallersTest, LineCellsAreMarkedAndUnmarked) {
  frmReport& report = CallersWindow(vbe);
  report.Add_ListMyCallers_Item("P1", "modA", "Foo", "12");
  report.Show();
  // CellBackColor speaks of the current cell, so Row and Col pick the line cell before the mouse
  // events. The first press colours it red 255, green 40, blue 23, with red in the low byte; the
  // second press turns it white again.
  report.grdResults.Row(1);
  report.grdResults.Col(2);
  report.grdResults.MouseDown(1, 0, 0, 0);
  EXPECT_EQ(report.grdResults.CellBackColor(), 255 | (40 << 8) | (23 << 16));
  report.grdResults.MouseDown(1, 0, 0, 0);
  EXPECT_EQ(report.grdResults.CellBackColor(), 0xFFFFFF);
}

TEST_F(CallersTest, CallersTextIsQualifiedByProjectOrModule) {
  auto modA = Add(vbext_ct_StdModule, "modA", {"Option Explicit"});
  vbe.SetSelectedVBComponent(modA);
  frmReport& report = CallersWindow(vbe);
  EXPECT_EQ(report.GetCallers(), "");
  report.Add_ListMyCallers_Item("P1", "modA", "Foo", "12");
  report.Add_ListMyCallers_Item("P1", "modB", "Bar", "30");
  report.Add_ListMyCallers_Item("P2", "modA", "Baz", "5");
  report.Add_ListMyCallers_Item("P2", "modC", "Qux", "7");
  // Names are qualified against the selected component, P1's modA. Foo lives there and stays bare,
  // Bar gets its module, Baz sits in a module of the same name in P2 and so gets the project, and
  // Qux gets only its module although its project differs too.
  EXPECT_EQ(report.GetCallers(), "Foo, modB.Bar, P2.Baz, modC.Qux");
}

class CalledFromField : public CallersTest {
 protected:
  void SetUp() override {
    CallersTest::SetUp();
    SetOption("CoCh10", "*");
    // "False" keeps the rewritten field at the left margin whatever TaHe5 says; with "True" that
    // number is the count of leading tabs.
    SetOption("InHe4", "False");
    SetOption("TaHe5", "1");
    // The tests address this text by line number: 6 is Helper with its header above, 11 is Bare
    // without one. Inserting a line here shifts them all.
    target = Add(vbext_ct_StdModule, "modA",
                 {"Option Explicit",                          // 1
                  "'*  Name         : Helper",                // 2
                  "'*  Called From  : Old",                   // 3
                  "'*               : OldToo",                // 4
                  "'*  Description  : Helps",                 // 5
                  "Public Sub Helper()",                      // 6
                  "End Sub",                                  // 7
                  "Public Sub Caller()",                      // 8
                  "    Helper",                               // 9
                  "End Sub",                                  // 10
                  "Public Sub Bare()",                        // 11
                  "End Sub"});
    vbe.SetSelectedVBComponent(target);
  }
  std::vector<std::string> Lines() { return LinesOf(*target->CodeModule()); }
  static std::vector<std::string> LinesOf(const vbide::CodeModule& cm) {
    std::vector<std::string> out;
    for (long i = 1; i <= cm.CountOfLines(); ++i) out.emplace_back(cm.Line(i));
    return out;
  }
  // The Update button of the window List My Callers opened for the procedure at the line.
  void Update(long line) {
    // The cursor decides whose callers are listed, so it is placed before the search starts.
    target->CodeModule()->CodePane()->SetSelection(line, 1, line, 1);
    frmReport* report = ListMyCallers(target.get(), false);
    // On a null report this leaves Update only; the calling test runs on.
    ASSERT_NE(report, nullptr);
    report->cmdUpdateHeaders.Click();
    vb::Unload(*report);
  }
  std::shared_ptr<vbide::VBComponent> target;
};

TEST_F(CalledFromField, UpdateReplacesTheFieldAndItsContinuations) {
  Update(6);
  EXPECT_EQ(Lines()[2], "'*  Called From  : Caller");
  EXPECT_EQ(Lines()[3], "'*  Description  : Helps");
  // The old field took two lines and the new one takes one, so 12 lines become 11.
  EXPECT_EQ(target->CodeModule()->CountOfLines(), 11);
  EXPECT_TRUE(reports.empty());
}

TEST_F(CalledFromField, IndentedHeadersAndLongListsAreSplit) {
  SetOption("InHe4", "True");
  SetOption("TaHe5", "2");
  SetOption("etrertretre4fg405ertwrt", "50");
  auto cm = target->CodeModule();
  for (int i = 0; i < 6; ++i)
    cm->InsertLines(cm->CountOfLines() + 1,
                    "Public Sub CallerNumber" + std::to_string(i) + "()\r\n    Helper\r\nEnd Sub");
  Update(6);
  const std::vector<std::string> lines = Lines();
  EXPECT_EQ(lines[2].rfind("\t\t'*  Called From  : ", 0), 0u);
  // Pieces of 50 - 19 characters; continuation lines carry no indent.
  EXPECT_EQ(lines[2].substr(2), "'*  Called From  : Caller, CallerNumber0, CallerNu");
  EXPECT_EQ(lines[3], "'*               : mber1, CallerNumber2, CallerNum");
  EXPECT_EQ(lines[4], "'*               : ber3, CallerNumber4, CallerNumb");
  EXPECT_EQ(lines[5], "'*               : er5");
  EXPECT_EQ(lines[6], "'*  Description  : Helps");
}

// A width wider than a line VB loads cuts the list by that length after a comma all the same.
TEST_F(CalledFromField, AWidthPastTheLineLimitStillWritesLinesVBLoads) {
  SetOption("etrertretre4fg405ertwrt", "5000");
  auto cm = target->CodeModule();
  // Ninety names and Caller make a list of 1436 characters. That fits a width of 5000 but not a
  // line of 1023, so the line limit forces the cut, and here it falls between names.
  for (int i = 0; i < 90; ++i)
    cm->InsertLines(cm->CountOfLines() + 1, "Public Sub CallerNumber" + std::to_string(i) + "()\r\n    Helper\r\nEnd Sub");
  Update(6);
  const std::vector<std::string> lines = Lines();
  EXPECT_EQ(lines[2].rfind("'*  Called From  : Caller, CallerNumber0, ", 0), 0u);
  EXPECT_EQ(lines[2].back(), ',');
  EXPECT_EQ(lines[3].rfind("'*               : CallerNumber", 0), 0u);
  for (const std::string& line : lines) EXPECT_LE(line.size(), 1023u);
}

TEST_F(CalledFromField, NothingChangesWithoutAFieldOrOutsideAProcedure) {
  const std::vector<std::string> before = Lines();
  Update(11);  // no header
  target->CodeModule()->CodePane()->SetSelection(1, 1, 1, 1);
  frmReport& report = CallersWindow(vbe);
  report.cmdUpdateHeaders.Click();
  EXPECT_EQ(Lines(), before);
}

class OptionsDialog : public CallersTest {
 protected:
  frmListMyCallersOptions& Open() {
    auto& d = vb::FormInstance<frmListMyCallersOptions>();
    d.Show();
    return d;
  }
};

TEST_F(OptionsDialog, WidthBoxTakesWholeNumbersOfFiftyOrMore) {
  frmListMyCallersOptions& d = Open();
  EXPECT_EQ(d.txtMaxWidth.Text(), "80");
  EXPECT_EQ(d.chkModuleDeclarations.Value(), 0);
  // The keys select the old text and delete it, then type a mix from which only the digits
  // survive.
  vb::automation::Keys("frmListMyCallersOptions.txtMaxWidth", "{END}+{HOME}{DEL}1a2-3.4");
  EXPECT_EQ(d.txtMaxWidth.Text(), "1234");
  struct Case {
    const char* typed;
    const char* stored;
  } cases[] = {{"30", "50"}, {"", "50"}, {"200", "200"}, {"(60)", "50"}};
  for (const Case& c : cases) {
    frmListMyCallersOptions& dialog = Open();
    // Setting the text directly skips the filter on typed keys, so OK itself has to bring the
    // value into range: 30, an empty box and "(60)" are all stored as 50, while 200 is kept.
    dialog.txtMaxWidth.Text(c.typed);
    vb::automation::Click("frmListMyCallersOptions.chkModuleDeclarations");
    vb::automation::Click("frmListMyCallersOptions.cmdOK");  // by Enter: no lost focus first
    EXPECT_EQ(Option("etrertretre4fg405ertwrt"), c.stored) << c.typed;
    vb::Unload(dialog);
  }
  EXPECT_TRUE(reports.empty());
}

TEST_F(OptionsDialog, CancelStoresNothing) {
  frmListMyCallersOptions& d = Open();
  // Both inputs are changed first, so that a store on Cancel would show up as a value in place of
  // "<missing>".
  d.txtMaxWidth.Text("120");
  d.chkModuleDeclarations.Value(1);
  vb::automation::Click("frmListMyCallersOptions.cmdCancel");
  EXPECT_FALSE(d.Visible());
  EXPECT_EQ(Option("etrertretre4fg405ertwrt"), "<missing>");
  EXPECT_EQ(Option("srtgkhsdfjh46vsdfgshg"), "<missing>");
}

}  // namespace
}  // namespace qv::test

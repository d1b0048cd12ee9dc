// Module and project statistics: the counters one component adds, and the rows and totals of a
// project's list view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CodeModelFixture.h"
#include "codemodel/modAutoDocumentor.h"
#include "forms/Form.h"
#include "forms/ListView.h"

namespace qv::test {
namespace {

using Statistics = CodeModelTest;

// The Project Stats window's list: a name column and ten sub-item columns.
struct frmStatsHost : vb::Form {
  // lvwStats is a member, so it is already built when this body runs and can take its headers.
  // They have to be there before rows are written: GetProjectStats fails on a list with too few
  // columns for its sub-items. Their order is the one Row() reads back.
  frmStatsHost() : Form("frmStatsHost") {
    for (const char* c : {"Name", "Type", "Code", "Blank", "Declarations", "Comments", "Procedures", "Properties",
                          "Variables", "Constants", "Events"})
      lvwStats.ColumnHeaders().Add(0, "", c);
  }
  vb::ListView lvwStats{this, "lvwStats"};
};

// Joins the counters into one string, so a single comparison shows whether any of them moved, and
// a failure prints all the values side by side.
std::string CountersText(const StatsCounters& c) {
  std::string text;
  for (long v : {c.lngFormCount, c.lngStandModuleCount, c.lngClassModuleCount, c.lngUserControlCount,
                 c.lngPropPageCount, c.lngProcCount, c.lngConstsCount, c.lngEventsCount, c.lngPropsCount,
                 c.lngModuleVariableCount, c.lngDeclarationLines, c.lngCodeLines, c.lngBlankLines, c.lngCommentLines})
    text += std::to_string(v) + ",";
  return text;
}

// Column 0 is the item's own Text; SubItems count from 1 to 10, which makes eleven strings in
// header order.
std::vector<std::string> Row(const vb::ListItem& item) {
  std::vector<std::string> row{item.Text};
  for (int i = 1; i <= 10; ++i) row.push_back(item.SubItems(i));
  return row;
}

// Two tests share these twelve lines, and the project totals include them as well, so adding or
// changing a line shifts the expected numbers in both.
const std::vector<std::string> kCounterClass = {
    "",                                 // 1 declarations: a blank,
    "' what is counted",                // 2 a comment,
    "",                                 // 3 a blank
    "Private mlngCount As Long",        // 4 and one module variable
    "' adds one",                       // 5
    "Public Sub Add()",                 // 6
    "    ' nothing else to do yet",     // 7
    "End Sub",                          // 8
    "Public Sub Reset()",               // 9
    "End Sub",                          // 10
    "Public Function Count() As Long",  // 11
    "End Function ' code with a comment is no comment line",
};

TEST_F(Statistics, ModuleCountsMembersAndLines) {
  auto component = Component(kCounterClass, vbide::vbext_ct_ClassModule);
  StatsCounters c;
  EXPECT_TRUE(GetModuleStats(*component, c));
  EXPECT_EQ(c.lngClassModuleCount, 1);
  EXPECT_EQ(c.lngProcCount, 3);
  EXPECT_EQ(c.lngModuleVariableCount, 1);
  EXPECT_EQ(c.lngDeclarationLines, 4);
  // Code lines are those after the declarations section, 12 - 4 = 8, with the comments among them.
  // Blank and comment lines are counted over the whole module, so the figures overlap and do not
  // add up to 12.
  EXPECT_EQ(c.lngCodeLines, 8);
  EXPECT_EQ(c.lngBlankLines, 2);
  EXPECT_EQ(c.lngCommentLines, 3);

  // Counters are only added to; a last line that is a comment counts.
  auto more =
      Component({"Public Event Changed()", "Public Const Limit = 5", "Rem not counted", "Property Get Size() As Long",
                 "End Property", "Property Let Size(v As Long)", "End Property", "  ' last"},
                vbide::vbext_ct_ClassModule);
  GetModuleStats(*more, c);
  EXPECT_EQ(c.lngClassModuleCount, 2);
  EXPECT_EQ(c.lngEventsCount, 1);
  EXPECT_EQ(c.lngConstsCount, 1);
  EXPECT_EQ(c.lngPropsCount, 1);  // the IDE lists Get and Let of one name as one member
  // 3 from the first module plus 1: the indented last line counts, the Rem line does not.
  EXPECT_EQ(c.lngCommentLines, 4);
  EXPECT_TRUE(reports.empty());
}

TEST_F(Statistics, KindsAndComponentsWithoutCode) {
  StatsCounters c;
  for (auto type : {vbide::vbext_ct_VBForm, vbide::vbext_ct_VBMDIForm, vbide::vbext_ct_StdModule,
                    vbide::vbext_ct_PropPage, vbide::vbext_ct_UserControl, vbide::vbext_ct_DocObject})
    GetModuleStats(*project_->VBComponents().Add(type), c);
  // Taken after the six components with code, so the comparison below isolates what the resource
  // file adds: nothing, although the call still returns true.
  const StatsCounters before = c;
  vbide::VBComponent resources(nullptr, vbide::vbext_ct_ResFile);
  EXPECT_TRUE(GetModuleStats(resources, c));
  EXPECT_EQ(CountersText(c), CountersText(before));
  EXPECT_EQ(c.lngFormCount, 2);  // a form and an MDI form
  EXPECT_EQ(c.lngStandModuleCount, 1);
  EXPECT_EQ(c.lngPropPageCount, 1);
  EXPECT_EQ(c.lngUserControlCount, 1);
}

TEST_F(Statistics, ProjectRowsSortedByKindWithTotals) {
  Component({"Option Explicit", "Public gstrName As String", "Sub Main()", "", "End Sub"});
  Component(kCounterClass, vbide::vbext_ct_ClassModule);
  auto form = project_->VBComponents().Item(1);  // Form1 of the new project
  // One string holding three lines: 3 code lines and 1 comment line in the row for Form1.
  form->CodeModule()->InsertLines(1, "Private Sub Form_Load()\r\n    ' starts\r\nEnd Sub");

  frmStatsHost host;
  StatsCounters c;
  c.lngCodeLines = 99;  // started anew
  GetProjectStats(*project_, false, c, &host.lvwStats);
  EXPECT_TRUE(reports.empty());
  ASSERT_EQ(host.lvwStats.ListItems().Count(), 4);
  using R = std::vector<std::string>;
  // Rows are ordered by the Type text, Class, Form, Standard Module, and not by the order of
  // creation, where the form came first.
  EXPECT_EQ(Row(host.lvwStats.ListItems()(1)), (R{"Class1", "Class", "8", "2", "4", "3", "3", "0", "1", "0", "0"}));
  EXPECT_EQ(Row(host.lvwStats.ListItems()(2)), (R{"Form1", "Form", "3", "0", "0", "1", "1", "0", "0", "0", "0"}));
  EXPECT_EQ(Row(host.lvwStats.ListItems()(3)),
            (R{"Module1", "Standard Module", "3", "1", "2", "0", "1", "0", "1", "0", "0"}));
  // Each total is the sum of the column above it, for example code 8 + 3 + 3 = 14 and blank 2 + 0
  // + 1 = 3. The 99 set beforehand is not in it.
  EXPECT_EQ(Row(host.lvwStats.ListItems()(4)), (R{"Totals", "", "14", "3", "6", "4", "5", "0", "2", "0", "0"}));
  // With sorting off, the Totals row keeps its place at the end.
  EXPECT_FALSE(host.lvwStats.Sorted());
  // Once the rows are written, the line and member counters are back at 0; a caller who needs the
  // sums has to ask for totals only, as below.
  EXPECT_EQ(c.lngCodeLines, 0);
  EXPECT_EQ(c.lngProcCount, 0);
  EXPECT_EQ(c.lngFormCount, 1);  // kind counters keep counting components
  EXPECT_EQ(c.lngStandModuleCount, 1);

  // Totals only: the counters hold the sums and the list is left alone.
  StatsCounters t;
  GetProjectStats(*project_, true, t, &host.lvwStats);
  EXPECT_EQ(host.lvwStats.ListItems().Count(), 4);
  EXPECT_EQ(t.lngCodeLines, 14);
  EXPECT_EQ(t.lngBlankLines, 3);
  EXPECT_EQ(t.lngDeclarationLines, 6);
  EXPECT_EQ(t.lngCommentLines, 4);
  EXPECT_EQ(t.lngProcCount, 5);
  EXPECT_EQ(t.lngModuleVariableCount, 2);
  EXPECT_EQ(t.lngClassModuleCount, 1);
}

TEST_F(Statistics, AFailureIsReportedWithTheCountersAndKeepsTheRowsAdded) {
  Component({"Sub Main()", "End Sub"});
  vb::Form host("frmNarrow");
  // Two headers, where a full row needs eleven.
  vb::ListView narrow(&host, "lvwNarrow");  // too few columns for the sub-items
  narrow.ColumnHeaders().Add(0, "", "Name");
  narrow.ColumnHeaders().Add(0, "", "Type");
  StatsCounters c;
  GetProjectStats(*project_, false, c, &narrow);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find(".modAutoDocumentor.GetProjectStats"), std::string::npos);
  ASSERT_EQ(docData.size(), 1u);
  // rfind with position 0 tests for a prefix. Form1 was counted before its row failed, so the
  // first counter is already 1. The pairs follow each other without a separator.
  EXPECT_EQ(docData[0].Parameters.rfind("lngFormCount - 1lngStandModuleCount - 0lngClassModuleCount - 0", 0), 0u)
      << docData[0].Parameters;
  // The item is added before its sub-items are filled, and the failure does not take it out again.
  EXPECT_EQ(narrow.ListItems().Count(), 1);

  GetProjectStats(*project_, false, c, nullptr);  // rows wanted but no list: error 91, reported
  ASSERT_EQ(reports.size(), 2u);
}

}  // namespace
}  // namespace qv::test

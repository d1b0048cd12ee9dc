// The Code Maintenance analyses: what counts as a call, a use or a declaration, event procedures,
// and the rows each report builds.
#include <gtest/gtest.h>

#include <functional>

#include "MaintenanceTest.h"
#include "analysis/modVBIDEFunctionsCallers.h"
#include "codemodel/modVBIDEFunctions.h"
#include "maintenance/modVBIDEFunctionsReports.h"
#include "vbrt/VbError.h"

namespace qv::test {
namespace {

using ReportsTest = MaintenanceTest;

TEST_F(ReportsTest, PlainCallRules) {
  struct Case {
    const char* line;
    bool call;
  } cases[] = {
      {"    Helper", true},
      {"    Call Helper(1, 2)", true},
      {"    x = Helper(1)", true},
      {"    x = Foo(Helper, a)", true},
      {"    x = Helper$", true},
      {"10  Helper", true},
      {"    ' Helper", false},
      {"    x = 1 ' Helper", false},
      {"    s = \"Helper\"", false},
      {"    modOther.Helper", false},
      {"    Dim Helper As Long", false},
      {"    x = Foo(a, Helper)", false},
      {"Helper:", false},
  };
  for (const Case& c : cases) {
    const std::string line = c.line;
    const long column = static_cast<long>(line.find("Helper")) + 1;
    EXPECT_EQ(IsPlainCall(line, "Helper", column), c.call) << c.line;
  }
}

TEST_F(ReportsTest, RemoveDeclarationsKeepsWhatStandsBeforeDim) {
  EXPECT_EQ(RemoveDeclarations("Dim x As Long"), "");
  EXPECT_EQ(RemoveDeclarations("y = 1: Dim x As Long"), "y = 1: ");
  EXPECT_EQ(RemoveDeclarations("ReDim arr(5)"), "ReDim arr(5)");
  EXPECT_EQ(RemoveDeclarations("    ReDim Preserve arr(5)"), "    ReDim Preserve arr(5)");
  EXPECT_EQ(RemoveDeclarations("x = 1"), "x = 1");
}

TEST_F(ReportsTest, UnusedVariables) {
  auto cm = Module({"Option Explicit", "Private Sub A()", "    Dim objA As Object", "    Dim lngB As Long",
                    "    Dim strC As String", "    Dim lngD As Long: lngD = 1", "    Dim arrE() As Long",
                    "    Dim intF As Integer", "    Dim intG As Integer", "    Dim intH As Integer",
                    "    objA.Refresh", "    Debug.Print lngB", "    ' strC", "    ReDim arrE(5)",
                    "    x = Foo(intF, intG)", "    x = intH ' last", "End Sub"});
  std::shared_ptr<colDeclarations> rows;
  ReportOnUnusedVariables_CodeModule(*cm, rows, "");
  ASSERT_TRUE(rows);
  std::vector<std::string> names;
  for (const auto& row : *rows) names.push_back(row->Just_Original_Prefix() + row->Original_Name());
  EXPECT_EQ(names, (std::vector<std::string>{"strC", "lngD", "intH"}));
}

// Each copy of a procedure written in both branches of an #If block is looked into on its own: a
// variable the other copy uses is unused all the same. Copies apart and one-line copies included.
TEST_F(ReportsTest, UnusedVariablesInEveryCopyOfAProcedure) {
  auto cm = Module({"Option Explicit", "#If Tracing Then", "Private Sub A()", "    Dim lngUsed As Long",
                    "    Debug.Print lngUsed", "End Sub ' traced", "#Else", "Private Sub A()",
                    "    Dim lngUsed As Long", "End Sub", "#End If", "Private Sub B(): End Sub", "#If Tracing Then",
                    "Private Sub C()", "End Sub", "#Else", "Private Sub C()", "    Dim strLost As String",
                    "End Sub", "#End If"});
  std::shared_ptr<colDeclarations> rows;
  ReportOnUnusedVariables_CodeModule(*cm, rows, "");
  ASSERT_TRUE(rows);
  std::vector<std::string> found;
  for (const auto& row : *rows) found.push_back(row->Just_Original_Prefix() + row->Original_Name() + "/" + row->Scope());
  EXPECT_EQ(found, (std::vector<std::string>{"lngUsed/8", "strLost/17"}));
}

TEST_F(ReportsTest, UnusedProceduresSkipEventsPublicsAndCalledOnes) {
  auto cm = Module({"Option Explicit", "Private Sub Called()", "End Sub", "Private Sub Self()", "    Self",
                    "End Sub", "Private Sub InString()", "    s = \"InString\"", "End Sub",
                    "Public Sub Caller()", "    Called", "End Sub", "Private Function Lonely() As Long",
                    "End Function", "Private Property Get P() As Long", "End Property"});
  std::shared_ptr<colDeclarations> rows;
  ReportOnUnusedProcedure_CodeModule(*project, *cm->Parent(), *cm, rows);
  ASSERT_TRUE(rows);
  std::vector<std::string> names;
  for (const auto& row : *rows) names.push_back(row->Updated_Name() + "/" + row->Variable_Type() + "/" +
                                                row->Original_Prefix() + "/" + row->Scope());
  EXPECT_EQ(names, (std::vector<std::string>{"Self/Sub/Nothing/4", "InString/Sub/Nothing/7",
                                             "Lonely/Function/Long/13"}));
}

// A search that does not finish never makes a procedure unused: a failed one (reported) leaves its
// procedure out, a cancelled one every procedure not yet checked.
TEST_F(ReportsTest, UnusedProceduresLeaveOutWhatWasNotSearched) {
  struct Case {
    const char* what;
    std::function<void()> meanwhile;  // at the first pause of the first procedure's search
    std::vector<std::string> listed;
  } cases[] = {
      {"failed", [] { vb::Raise(vb::vbErrObjectNotSet); }, {"B"}},
      {"cancelled", [] { gblnCancelCallers = true; }, {}},
  };
  for (const Case& c : cases) {
    auto cm = Module({"Option Explicit", "Private Sub A()", "End Sub", "Private Sub B()", "End Sub"});
    driver.Idle(c.meanwhile);
    std::shared_ptr<colDeclarations> rows;
    ReportOnUnusedProcedure_CodeModule(*project, *cm->Parent(), *cm, rows);
    ASSERT_TRUE(rows) << c.what;
    std::vector<std::string> names;
    for (const auto& row : *rows) names.push_back(row->Updated_Name());
    EXPECT_EQ(names, c.listed) << c.what;
  }
  gblnCancelCallers = false;
  gblnCallerScanFailed = false;
}

TEST_F(ReportsTest, EventProcedures) {
  EXPECT_TRUE(Is_Standard_Event_Procedure(vbide::vbext_ct_VBForm, "Form_Load"));
  EXPECT_TRUE(Is_Standard_Event_Procedure(vbide::vbext_ct_ClassModule, "Class_Terminate"));
  EXPECT_FALSE(Is_Standard_Event_Procedure(vbide::vbext_ct_ClassModule, "class_terminate"));
  EXPECT_FALSE(Is_Standard_Event_Procedure(vbide::vbext_ct_VBMDIForm, "MDIForm_Load"));
  EXPECT_TRUE(Is_Standard_Event_Procedure(vbide::vbext_ct_UserControl, "UserControl_Resize"));
  EXPECT_FALSE(Is_Standard_Event_Procedure(vbide::vbext_ct_StdModule, "Form_Load"));
  EXPECT_TRUE(Is_Control_Event_Sub("cmdOK_Click", "PRIVATE SUB CMDOK_,PRIVATE SUB TXTNAME_,"));
  EXPECT_FALSE(Is_Control_Event_Sub("cmdOK_Click", ""));
  EXPECT_FALSE(Is_Control_Event_Sub("Refresh", "PRIVATE SUB CMDOK_,"));
}

TEST_F(ReportsTest, GetProcEndLine) {
  auto cm = Module({"Option Explicit", "Sub A()", "End Sub", "Property Get B()", "End Property",
                    "Property Let B(v)", "End Property"});
  EXPECT_EQ(GetProcEndLine(*cm, 2, "A"), 3);
  EXPECT_EQ(GetProcEndLine(*cm, 4, "B"), 7);
  EXPECT_EQ(GetProcEndLine(*cm, 4, "A"), 3);
}

}  // namespace
}  // namespace qv::test

// The Code Maintenance analyses: what counts as a call, a use or a declaration, event procedures,
// and the rows each report builds.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "MaintenanceTest.h"
#include "codemodel/modDeclarations.h"
#include "maintenance/modVBIDEFunctionsReports.h"
#include "support/CodePageInForce.h"
#include "support/TrailByteNames.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/files/Paths.h"
#include "vbrt/files/SafeWrite.h"
#include "vbrt/text/Text.h"

namespace qv::test {
namespace {

using ReportsTest = MaintenanceTest;

// The Unused Variables report's rows over the module, each its prefix and name.
std::vector<std::string> UnusedVariablesIn(vbide::CodeModule& cm) {
  std::shared_ptr<colDeclarations> rows;
  ReportOnUnusedVariables_CodeModule(cm, rows, "");
  std::vector<std::string> names;
  if (rows)
    for (const auto& row : *rows) names.push_back(row->Just_Original_Prefix() + row->Original_Name());
  return names;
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
  // An assignment after the Dim's ":" and a use before a comment are uses.
  EXPECT_EQ(names, (std::vector<std::string>{"strC"}));
}

// Every variable of a Dim list is a row of its own, named as declared: bounds, "As" and a second
// Dim after ":" split nothing wrongly.
TEST_F(ReportsTest, UnusedVariablesAreTheRealVariables) {
  auto cm = Module({"Option Explicit", "Private Sub A(ByVal lngArg As Long)", "    Dim iFM(-2 To 2, -2 To 2) As Double",
                    "    Dim cSurface As pd2DSurface: Dim cBrush As pd2DBrush", "    Dim j As Long: Dim PivotBuffer As Long",
                    "    Static s$, n%", "    cBrush.Go: n = j", "    x = iFM(0, 0) + s.Length", "End Sub"});
  std::shared_ptr<colDeclarations> rows;
  ReportOnUnusedVariables_CodeModule(*cm, rows, "");
  ASSERT_TRUE(rows);
  std::vector<std::string> names;
  for (const auto& row : *rows) names.push_back(row->Just_Original_Prefix() + "|" + row->Original_Name() + "|" +
                                                row->Variable_Type());
  EXPECT_EQ(names, (std::vector<std::string>{"c|Surface|pd2DSurface", "|PivotBuffer|Long"}));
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

// What the report must list, not only what it must not: a member of another object named like a
// local is no use of the local, whether written behind its object or inside a With block, nor is a
// named argument of its name; and a Static is a variable like a Dim.
TEST_F(ReportsTest, UnusedVariablesListMembersNamesakesAndStatics) {
  const std::vector<std::string> head = {"Option Explicit", "Private Sub A(ByVal r As clsRange)", "    Dim Count As Long",
                                         "    Dim Left As Long", "    Static Hits As Long"};
  const struct {
    std::vector<std::string> body;
    std::vector<std::string> unused;
  } cases[] = {
      {{"    x = r.Count", "    With r", "        y = .Left", "    End With"}, {"Count", "Left", "Hits"}},
      {{"    x = r.Count + Count", "    With r", "        y = .Left + Left", "    End With", "    Hits = Hits + 1"}, {}},
      {{"    r.Count = Hits", "    Call r.Left(Count)"}, {"Left"}},
      // A name followed by ":=" names the callee's parameter.
      {{"    r.Put Count:=1, Left :=Hits", "    x = r.Find(Hits:=2)"}, {"Count", "Left"}},
      {{"    r.Put Count:=Count, Left:=Left + Hits"}, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines = head;
    lines.insert(lines.end(), c.body.begin(), c.body.end());
    lines.push_back("End Sub");
    EXPECT_EQ(UnusedVariablesIn(*Module(lines)), c.unused) << c.body.front();
  }
}

// A local named like its type: the type after As (or As New) in its own Dim is no use of it, nor
// of a procedure of that name.
TEST_F(ReportsTest, ADeclaredTypeIsNoUseOfItsNamesake) {
  const struct {
    std::vector<std::string> body;
    std::vector<std::string> unused;
  } cases[] = {
      {{"    Dim Node As Node"}, {"Node"}},
      {{"    Dim Node As Node", "    Set Node = tvw.Nodes(1)"}, {}},
      {{"    Dim Node As Node: Debug.Print Node.Text"}, {}},
      {{"    Dim x As New x"}, {"x"}},
      {{"    Dim x As New x, y As x", "    y.Go"}, {"x"}},
      // The file number after Open's As is a use.
      {{"    Dim f As Integer", "    Open \"a\" For Input As f"}, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines = {"Option Explicit", "Private Sub A(ByVal tvw As TreeView)"};
    lines.insert(lines.end(), c.body.begin(), c.body.end());
    lines.push_back("End Sub");
    EXPECT_EQ(UnusedVariablesIn(*Module(lines)), c.unused) << c.body.front();
  }
  auto cm = Module({"Option Explicit", "Private Function Node() As Long", "End Function", "Public Sub B()",
                    "    Dim n As Node", "    n.Go", "End Sub"});
  std::shared_ptr<colDeclarations> rows;
  ReportOnUnusedProcedure_CodeModule(*project, *cm->Parent(), *cm, rows);
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->Count(), 1L);
  EXPECT_EQ((*rows->begin())->Updated_Name(), "Node");
}

// The handlers of a form's controls, nested in a frame too, are never unused; their names are read
// from the form's designer block, whose designer the report leaves unbuilt (it would hold every
// property of every control for the rest of the session).
TEST_F(ReportsTest, ControlHandlersAreUsedAndTheDesignerIsNotBuilt) {
  const std::filesystem::path folder = dir_ / "Controls";
  std::filesystem::create_directories(folder);
  auto write = [&](const char* name, const std::string& text) { vb::WriteFileAtomic(folder / name, text); };
  write("Controls.vbp", "Type=Exe\r\nForm=frmMain.frm\r\nName=\"Controls\"\r\n");
  write("frmMain.frm",
        "VERSION 5.00\r\nBegin VB.Form frmMain \r\n   Caption         =   \"Main\"\r\n   ClientHeight    =   3090\r\n"
        "   ClientWidth     =   4680\r\n   Begin VB.Frame fraBox \r\n      Caption         =   \"Box\"\r\n"
        "      Height          =   1000\r\n      Left            =   120\r\n      TabIndex        =   0\r\n"
        "      Top             =   120\r\n      Width           =   2000\r\n      Begin VB.CommandButton cmdOK \r\n"
        "         Caption         =   \"OK\"\r\n         Height          =   375\r\n         Left            =   120\r\n"
        "         TabIndex        =   1\r\n         Top             =   240\r\n         Width           =   1215\r\n"
        "      End\r\n   End\r\nEnd\r\nAttribute VB_Name = \"frmMain\"\r\nAttribute VB_GlobalNameSpace = False\r\n"
        "Attribute VB_Creatable = False\r\nAttribute VB_PredeclaredId = True\r\nAttribute VB_Exposed = False\r\n"
        "Option Explicit\r\nPrivate Sub cmdOK_Click()\r\nEnd Sub\r\nPrivate Sub fraBox_Click()\r\nEnd Sub\r\n"
        "Private Sub cmdGone_Click()\r\nEnd Sub\r\n");
  auto opened = vbe.OpenProject(vb::PathText(folder / "Controls.vbp"));
  auto form = opened->VBComponents().Item("frmMain");
  std::shared_ptr<colDeclarations> rows;
  ReportOnUnusedProcedure_CodeModule(*opened, *form, *form->CodeModule(), rows);
  ASSERT_TRUE(rows);
  std::vector<std::string> names;
  for (const auto& row : *rows) names.push_back(row->Updated_Name());
  EXPECT_EQ(names, std::vector<std::string>{"cmdGone_Click"});
  EXPECT_FALSE(form->LoadedDesigner());
}

// A ReDim of a public array of a standard module resizes that array from any module of the
// project; a ReDim of a name nothing declares declares a local array. The project as VB writes it.
TEST_F(ReportsTest, AReDimOfAPublicArrayOfTheProjectDeclaresNoVariable) {
  const std::filesystem::path folder = dir_ / "GraphBuild";
  std::filesystem::create_directories(folder);
  auto write = [&](const char* name, const std::string& text) { vb::WriteFileAtomic(folder / name, text); };
  write("GraphBuild.vbp", "Type=Exe\r\nModule=Module1; Module1.bas\r\nForm=frmSelection.frm\r\nName=\"GraphBuild\"\r\n");
  write("Module1.bas", "Attribute VB_Name = \"Module1\"\r\nOption Explicit\r\nPublic XYRuns() As String\r\n"
                       "Public ArrayT_Tables() As String\r\n");
  write("frmSelection.frm",
        "VERSION 5.00\r\nBegin VB.Form frmSelection \r\n   Caption         =   \"Selection\"\r\n"
        "   ClientHeight    =   3090\r\n   ClientWidth     =   4680\r\nEnd\r\n"
        "Attribute VB_Name = \"frmSelection\"\r\nAttribute VB_GlobalNameSpace = False\r\n"
        "Attribute VB_Creatable = False\r\nAttribute VB_PredeclaredId = True\r\nAttribute VB_Exposed = False\r\n"
        "Option Explicit\r\n"
        "Private Sub cmdOK1_Click()\r\n"   // 2
        "Dim n As Integer\r\n"
        "    ReDim XYRuns(2)\r\n"
        "    ReDim Preserve ArrayT_Tables(1)\r\n"
        "    ReDim OutFileArray(2)\r\n"
        "    n = 1\r\n"
        "End Sub\r\n");  // 8
  auto opened = vbe.OpenProject(vb::PathText(folder / "GraphBuild.vbp"));
  auto cm = opened->VBComponents().Item("frmSelection")->CodeModule();
  std::shared_ptr<colDeclarations> rows;
  ReportOnUnusedVariables_CodeModule(*cm, rows, "");
  ASSERT_TRUE(rows);
  std::vector<std::string> names;
  for (const auto& row : *rows) names.push_back(row->Updated_Name() + " " + row->Just_Original_Prefix() + row->Original_Name());
  EXPECT_EQ(names, (std::vector<std::string>{"cmdOK1_Click OutFileArray"}));
  // The variables the prefix report judges are the same.
  auto declarations = Get_Procedure_Declarations("GraphBuild", *cm, 2, 8);
  ASSERT_TRUE(declarations);
  names.clear();
  for (const auto& d : *declarations) names.push_back(d->Original_Prefix() + d->Original_Name());
  EXPECT_EQ(names, (std::vector<std::string>{"n", "OutFileArray"}));
}

TEST_F(ReportsTest, UnusedProceduresSkipEventsPublicsAndCalledOnes) {
  auto cm = Module({"Option Explicit", "Private Sub Called()", "End Sub", "Private Sub Self()", "    Self",
                    "End Sub", "Private Sub InString()", "    s = \"InString\"", "End Sub",
                    "Public Sub Caller()", "    Called", "End Sub", "Private Function Lonely() As Long",
                    "End Function", "Private Property Get P() As Long", "End Property",
                    // VB starts a program with a standard module's Main.
                    "Private Sub Main()", "End Sub"});
  std::shared_ptr<colDeclarations> rows;
  ReportOnUnusedProcedure_CodeModule(*project, *cm->Parent(), *cm, rows);
  ASSERT_TRUE(rows);
  std::vector<std::string> names;
  for (const auto& row : *rows) names.push_back(row->Updated_Name() + "/" + row->Variable_Type() + "/" +
                                                row->Original_Prefix() + "/" + row->Scope());
  EXPECT_EQ(names, (std::vector<std::string>{"Self/Sub/Nothing/4", "InString/Sub/Nothing/7",
                                             "Lonely/Function/Long/13"}));
}

// What VB calls without a call in the code (interface members, events of the object itself and
// of its WithEvents variables, callbacks named in AddressOf) and every shape of a call is in use.
TEST_F(ReportsTest, UnusedProceduresLeaveOutWhatIsCalledInAnyShape) {
  auto component = project->VBComponents().Add(vbide::vbext_ct_ClassModule);
  auto cm = component->CodeModule();
  cm->InsertLines(1, vb::Join(std::vector<std::string>{
      "Option Explicit", "Implements IThing", "Private WithEvents mSrc As clsSrc",
      "Implements Library.IOther", "Private Sub IThing_Go()", "End Sub", "Private Sub IOther_Run(): End Sub", "Private Sub mSrc_Changed()", "End Sub",
      "Private Sub Class_ReadProperties(PropBag As PropertyBag)", "    PropBag.WriteProperty \"Unused\", 1",
      "End Sub", "Private Function Size() As Long", "End Function", "Private Function IsSystemKey() As Boolean",
      "End Function", "Private Function GetCursorInfo() As clsInfo", "End Function", "Private Sub Target()",
      "End Sub", "Private Sub Other()", "End Sub", "Private Sub TimerProc()", "End Sub",
      "Private Sub Unused()", "    Unused", "End Sub", "Private Sub Shadowed()", "End Sub",
      "Public Sub Run(ByVal Shadowed As Long)", "    Total = Int(Size)", "    If (Not IsSystemKey) And Shadowed Then x = 1",
      "    n = GetCursorInfo.dwSize", "    x = 1: Target: y = 2", "    SetTimer 0, 0, 100, AddressOf TimerProc",
      "    x.Unused: y!Unused = 1", "End Sub", "Public Sub A(): Other: End Sub",
      // A named argument names the callee's parameter: no use of the procedure.
      "Public Sub B()", "    r.Put2 Helper:=4", "End Sub", "Private Sub Helper()", "End Sub"}, "\r\n"));
  std::shared_ptr<colDeclarations> rows;
  ReportOnUnusedProcedure_CodeModule(*project, *component, *cm, rows);
  ASSERT_TRUE(rows);
  std::vector<std::string> names;
  for (const auto& row : *rows) names.push_back(row->Updated_Name() + "/" + row->Scope());
  EXPECT_EQ(names, (std::vector<std::string>{"Unused/25", "Shadowed/28", "Helper/42"}));
}

TEST_F(ReportsTest, EventProcedures) {
  EXPECT_TRUE(Is_Standard_Event_Procedure(vbide::vbext_ct_VBForm, "Form_Load"));
  EXPECT_TRUE(Is_Standard_Event_Procedure(vbide::vbext_ct_ClassModule, "Class_Terminate"));
  EXPECT_FALSE(Is_Standard_Event_Procedure(vbide::vbext_ct_ClassModule, "class_terminate"));
  EXPECT_TRUE(Is_Standard_Event_Procedure(vbide::vbext_ct_VBMDIForm, "MDIForm_Load"));
  EXPECT_FALSE(Is_Standard_Event_Procedure(vbide::vbext_ct_VBMDIForm, "Form_Load"));
  EXPECT_TRUE(Is_Standard_Event_Procedure(vbide::vbext_ct_ClassModule, "Class_WriteProperties"));
  EXPECT_TRUE(Is_Standard_Event_Procedure(vbide::vbext_ct_UserControl, "UserControl_Resize"));
  EXPECT_FALSE(Is_Standard_Event_Procedure(vbide::vbext_ct_StdModule, "Form_Load"));
  EXPECT_TRUE(Is_Control_Event_Sub("cmdOK_Click", "PRIVATE SUB CMDOK_,PRIVATE SUB TXTNAME_,"));
  EXPECT_FALSE(Is_Control_Event_Sub("cmdOK_Click", ""));
  EXPECT_FALSE(Is_Control_Event_Sub("Refresh", "PRIVATE SUB CMDOK_,"));
  // A control's name may hold "_" itself: the name up to its first "_" is held against the start of
  // each control's name, and what follows is not checked.
  EXPECT_TRUE(Is_Control_Event_Sub("txtDist_TC_KeyUp", "PRIVATE SUB TXTDIST_TC_,"));
  EXPECT_TRUE(Is_Control_Event_Sub("txtDist_Changed", "PRIVATE SUB TXTDIST_TC_,"));
  EXPECT_FALSE(Is_Control_Event_Sub("txtDistance_Changed", "PRIVATE SUB TXTDIST_TC_,"));
}

// A name in a double-byte code page: its prefix ends at the first capital that is a character
// of its own, and its control part at the first "_" that is (カ is 83 4A, ダ 83 5F in 932).
TEST_F(ReportsTest, NamesInADoubleByteCodePageSplitByCharacter) {
  for (const auto& row : qvtest::kTrailByteNames) {
    qvtest::CodePageInForce page(row.codePage);
    SCOPED_TRACE(row.shown);
    const std::string& w = row.word;
    auto cm = Module({"Option Explicit", "Private Sub A()", "    Dim " + w + " As Long",
                      "    Dim str" + w + "Name As String", "End Sub"});
    std::shared_ptr<colDeclarations> rows;
    ReportOnUnusedVariables_CodeModule(*cm, rows, "");
    ASSERT_TRUE(rows);
    std::vector<std::string> names;
    for (const auto& r : *rows) names.push_back(r->Just_Original_Prefix() + "|" + r->Original_Name());
    EXPECT_EQ(names, (std::vector<std::string>{"|" + w, "str" + w + "|Name"}));
    auto declarations = Get_Procedure_Declarations("P", *cm, 2, 5);
    ASSERT_TRUE(declarations);
    names.clear();
    for (const auto& d : *declarations) names.push_back(d->Original_Prefix() + "|" + d->Original_Name());
    EXPECT_EQ(names, (std::vector<std::string>{"|" + w, "str" + w + "|Name"}));
    const std::string control = "PRIVATE SUB CMD" + vb::UCase(w);
    EXPECT_FALSE(Is_Control_Event_Sub("cmd" + w + "_Helper", control + "2_,"));
    EXPECT_TRUE(Is_Control_Event_Sub("cmd" + w + "_Click", control + "_,"));
  }
}

// A name used in another spelling of its letters is used: in 1258 khách declared with á whole and
// written as a and an acute (as a Windows Vietnamese keyboard writes it), xóa the same, is one
// name to the reports as to Search, and no unused variable or procedure.
TEST_F(ReportsTest, ANameUsedInAnotherSpellingIsUsed) {
  const qvtest::CodePageInForce vietnamese(1258);
  auto cm = Module({"Option Explicit", "Private Sub Xo\xEC" "a()", "End Sub", "Public Sub Run()",
                    "    Dim kh\xE1" "ch As Long", "    kha\xEC" "ch = 1", "    X\xF3" "a", "End Sub"});
  EXPECT_EQ(UnusedVariablesIn(*cm), std::vector<std::string>{});
  std::shared_ptr<colDeclarations> rows;
  ReportOnUnusedProcedure_CodeModule(*project, *cm->Parent(), *cm, rows);
  ASSERT_TRUE(rows);
  EXPECT_EQ(rows->Count(), 0);
  // The handler of a control's event, the control named the other way, is VB's to call.
  EXPECT_TRUE(Is_Control_Event_Sub("cmdKha\xEC" "ch_Click", "PRIVATE SUB TXTA_,PRIVATE SUB CMDKH\xC1" "CH_,"));
  EXPECT_FALSE(Is_Control_Event_Sub("cmdKha\xEC" "ch_Click", "PRIVATE SUB CMDKH\xC1" "CHA_,"));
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

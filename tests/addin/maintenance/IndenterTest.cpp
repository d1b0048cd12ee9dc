// The code indenter: levels from the keyword tables, separators, comments and their
// continuations, declarations under a title, and the module and project passes.
#include <gtest/gtest.h>

#include <chrono>

#include "MaintenanceTest.h"
#include "codemodel/modVBIDEFunctions.h"
#include "commands/modVBIDEFunctionsRecoder.h"
#include "core/frmProgress.h"
#include "maintenance/modIndentCode.h"
#include "support/CodePageInForce.h"
#include "vbrt/files/Paths.h"

namespace qv::test {
namespace {

using IndenterTest = MaintenanceTest;
using Lines = std::vector<std::string>;

TEST_F(IndenterTest, SelectCaseSitsOneLevelInAndItsStatementsTwo) {
  auto cm = Module({"Private Sub Foo()", "      Dim i As Integer", "Form1.Show", "DoEvents", "  y = IIf(a, 1, 2)",
                    "Select Case i", "Case 1", "x = 1", "Case Else", "x = 2", "End Select", "    End Sub"});
  EXPECT_TRUE(Indent_Module(*cm, nullptr));
  EXPECT_EQ(LinesOf(*cm), (Lines{"Private Sub Foo()", "Dim i As Integer", "    Form1.Show", "    DoEvents",
                                 "    y = IIf(a, 1, 2)", "    Select Case i", "        Case 1", "            x = 1",
                                 "        Case Else", "            x = 2", "    End Select", "End Sub"}));
}


// A keyword is told by the whole word in any case: a name that begins with one (Subtotal, Endless,
// IfX, a label Doer) opens and closes nothing.
TEST_F(IndenterTest, KeywordsInAnyCaseButNotNamesThatBeginWithThem) {
  auto cm = Module({"Sub A()", "Subtotal = 1", "Endless = 2", "IfX = 3", "Doer: Fortune = 5", "WithHeld = 6",
                    "Selected = 7", "TypeName1 = 8", "Privateer = 9", "if x then", "do", "select case x", "case 1",
                    "END SELECT", "LOOP", "END IF", "DEBUG.Print 1", "10 end sub"});
  EXPECT_TRUE(Indent_Module(*cm, nullptr));
  EXPECT_EQ(LinesOf(*cm),
            (Lines{"Sub A()", "    Subtotal = 1", "    Endless = 2", "    IfX = 3", "    Doer: Fortune = 5",
                   "    WithHeld = 6", "    Selected = 7", "    TypeName1 = 8", "    Privateer = 9", "    if x then",
                   "        do", "            select case x", "                case 1", "            END SELECT",
                   "        LOOP", "    END IF", "    DEBUG.Print 1", "10 end sub"}));
}
// A statement behind a line number opens and closes its block as it would without one: a numbered
// End Sub ends its procedure, and the next procedure's End comes back to its title's column.
TEST_F(IndenterTest, AStatementBehindALineNumberOpensAndClosesItsBlock) {
  auto cm = Module({"Sub A()", "10 If x Then", "y = 1", "20 End If", "30 End Sub", "Sub B()", "z = 1", "End Sub"});
  EXPECT_TRUE(Indent_Module(*cm, nullptr));
  EXPECT_EQ(LinesOf(*cm), (Lines{"Sub A()", "    10 If x Then", "        y = 1", "    20 End If", "30 End Sub",
                                 "Sub B()", "    z = 1", "End Sub"}));
}

// A comment line that a continued statement goes on into ends the statement: the code below it is
// a statement of its own, at its level, and the procedure's End comes back to its title's column.
TEST_F(IndenterTest, ACommentEndingAContinuedStatementEndsIt) {
  auto cm = Module({"Sub A()", "Debug.Print 1; _", "2; _", "' tail", "Debug.Print 3", "If x Then", "y = Array(1, _",
                    "2) _", "' why", "End If", "End Sub"});
  EXPECT_TRUE(Indent_Module(*cm, nullptr));
  EXPECT_EQ(LinesOf(*cm), (Lines{"Sub A()", "    Debug.Print 1; _", "            2; _", "    ' tail",
                                 "    Debug.Print 3", "    If x Then", "        y = Array(1, _", "                2) _",
                                 "        ' why", "    End If", "End Sub"}));
  const Lines once = LinesOf(*cm);
  EXPECT_TRUE(Indent_Module(*cm, nullptr));
  EXPECT_EQ(LinesOf(*cm), once);
}

// Indented, the long line would pass 1,023 characters: it keeps its place, the others move.
TEST_F(IndenterTest, ALineIndentationWouldMakeTooLongKeepsItsPlace) {
  const std::string wide = "s = \"" + std::string(1012, 'w') + "\"";
  auto cm = Module({"Sub A()", "If x Then", wide, "y = 1", "End If", "End Sub"});
  EXPECT_TRUE(Indent_Module(*cm, nullptr));
  EXPECT_EQ(LinesOf(*cm), (Lines{"Sub A()", "    If x Then", wide, "        y = 1", "    End If", "End Sub"}));
}

TEST_F(IndenterTest, BlocksSeparatorsCommentsAndContinuations) {
  auto cm = Module({"Option Explicit",
                    "Private Type Point",
                    "X As Long",
                    "End Type",
                    "Public Sub Main()",
                    "  On Error GoTo Fail",
                    "If a Then b = 1",
                    "If a Then",
                    "b = 2",
                    "ElseIf c Then",
                    "b = 3",
                    "Else",
                    "b = 4",
                    "End If",
                    "If a And _",
                    "b Then",
                    "c = 1",
                    "End If",
                    "x = 1:     y = 2",
                    "For i = 1 To 3: Next i",
                    "Label1:",
                    "x = 1      ' trailing",
                    "' whole comment _",
                    "continues here",
                    "With frm",
                    ".Caption = \"a: b ' c\"",
                    "End With",
                    "Do While x",
                    "x = x - 1",
                    "Loop",
                    "Fail:",
                    "End Sub",
                    "  Friend Sub Other() ' kept as it was",
                    "Dim z As Long",
                    "If blnRem Then",
                    "Rem a remark",
                    "End If",
                    "\t\t",
                    "   ",
                    "\t  y = 1",
                    "End Sub"});
  Indent_Module(*cm, nullptr);
  EXPECT_EQ(LinesOf(*cm), (Lines{"Option Explicit",
                                 "Private Type Point",
                                 "    X As Long",
                                 "End Type",
                                 "Public Sub Main()",
                                 "On Error GoTo Fail",  // directly under the title
                                 "    If a Then b = 1",
                                 "    If a Then",
                                 "        b = 2",
                                 "    ElseIf c Then",
                                 "        b = 3",
                                 "    Else",
                                 "        b = 4",
                                 "    End If",
                                 "    If a And _",
                                 "            b Then",  // continuation: two levels deeper
                                 "        c = 1",
                                 "    End If",
                                 "    x = 1: y = 2",
                                 "    For i = 1 To 3: Next i",
                                 "    Label1:",
                                 "    x = 1    ' trailing",
                                 "    ' whole comment _",
                                 "      continues here",  // under the comment's text
                                 "    With frm",
                                 "        .Caption = \"a: b ' c\"",
                                 "    End With",
                                 "    Do While x",
                                 "        x = x - 1",
                                 "    Loop",
                                 "    Fail:",
                                 "End Sub",
                                 "  Friend Sub Other() ' kept as it was",
                                 "    Dim z As Long",  // the title test does not know Friend
                                 "    If blnRem Then",  // Rem inside a name is no comment
                                 "        Rem a remark",
                                 "    End If",
                                 "",
                                 "   ",
                                 "      y = 1",  // the tab goes, the blanks after it stay
                                 "End Sub"}));
}

// An If whose Then is followed by a statement on its line, after a ":" or not, has no body: nothing
// below it moves right.
TEST_F(IndenterTest, ASingleLineIfWithSeparatorsOpensNoLevel) {
  auto cm = Module({"Public Function F(x As Long) As Long",
                    "If x = 1 Then: x = 2: Exit Function",
                    "If x = 3 Then x = 4: Exit Function",
                    "If x = 5 And _",
                    "x > 0 Then: x = 6",
                    "y = 1: If x = 7 Then: With Me: .Tag = 1: End With",
                    "F = x",
                    "End Function",
                    "Sub G()",
                    "G2",
                    "End Sub"});
  Indent_Module(*cm, nullptr);
  EXPECT_EQ(LinesOf(*cm), (Lines{"Public Function F(x As Long) As Long",
                                 "    If x = 1 Then: x = 2: Exit Function",
                                 "    If x = 3 Then x = 4: Exit Function",
                                 "    If x = 5 And _",
                                 "            x > 0 Then: x = 6",
                                 "    y = 1: If x = 7 Then: With Me: .Tag = 1: End With",
                                 "    F = x",
                                 "End Function",
                                 "Sub G()",
                                 "    G2",
                                 "End Sub"}));
}

// A title written in both branches of an #If block opens one level, and a block that frames
// whole procedures opens none: every later procedure keeps its column and its End comes back to
// it. An #If inside a body still indents what it holds.
TEST_F(IndenterTest, TitlesUnderDirectivesOpenOneLevelTogether) {
  auto cm = Module({"Option Explicit", "#If VBA7 Then", "Private Sub Hook(ByVal h As LongPtr)", "#Else",
                    "Private Sub Hook(ByVal h As Long)", "#End If", "x = h", "#If Win64 Then", "y = 1", "#End If",
                    "End Sub", "#If Release Then", "Public Sub Go()", "End Sub", "#Else", "Public Sub Go()", "z = 1",
                    "End Sub", "#End If", "Public Sub Last()", "z = 2", "End Sub"});
  EXPECT_TRUE(Indent_Module(*cm, nullptr));
  EXPECT_EQ(LinesOf(*cm), (Lines{"Option Explicit", "#If VBA7 Then", "Private Sub Hook(ByVal h As LongPtr)", "#Else",
                                 "Private Sub Hook(ByVal h As Long)", "#End If", "    x = h", "    #If Win64 Then",
                                 "        y = 1", "    #End If", "End Sub", "#If Release Then", "Public Sub Go()",
                                 "End Sub", "#Else", "Public Sub Go()", "    z = 1", "End Sub", "#End If",
                                 "Public Sub Last()", "    z = 2", "End Sub"}));
  // Procedures written one level in under their #If stay there, their Ends with them.
  cm = Module({"#If Fast Then", "    Public Function F() As Long", "F = 1", "End Function", "#Else",
               "    Public Function F() As Long", "F = 2", "End Function", "#End If"});
  EXPECT_TRUE(Indent_Module(*cm, nullptr));
  EXPECT_EQ(LinesOf(*cm), (Lines{"#If Fast Then", "    Public Function F() As Long", "        F = 1",
                                 "    End Function", "#Else", "    Public Function F() As Long", "        F = 2",
                                 "    End Function", "#End If"}));
  // An If opened in both branches of a block is one If: each branch starts at the block's level,
  // and after the #End If (which takes back the level its #If opened) the code goes on one in.
  cm = Module({"Sub A()", "#If Fast Then", "If x.Exists(k) Then", "#Else", "If Index(x, k) > 0 Then", "#End If",
               "y = 1", "End If", "End Sub", "Sub B()", "z = 1", "End Sub"});
  EXPECT_TRUE(Indent_Module(*cm, nullptr));
  EXPECT_EQ(LinesOf(*cm), (Lines{"Sub A()", "    #If Fast Then", "        If x.Exists(k) Then", "    #Else",
                                 "        If Index(x, k) > 0 Then", "    #End If", "        y = 1", "    End If",
                                 "End Sub", "Sub B()", "    z = 1", "End Sub"}));
}

TEST_F(IndenterTest, DeclarationsAtTheTopOfAModuleKeepTheirText) {
  auto cm = Module({"  Dim mlngA As Long", "", "   Dim mlngB As Long", "Sub A()", "x = 1", "   Dim y", "End Sub"});
  Indent_Module(*cm, nullptr);
  EXPECT_EQ(LinesOf(*cm), (Lines{"  Dim mlngA As Long", "", "   Dim mlngB As Long", "Sub A()", "    x = 1",
                                 "    Dim y", "End Sub"}));
}

// A declaration goes to column 1 when the nearest line above it that is neither blank nor another
// declaration is a title or an End, as the pass left that line; under code or a comment it is
// indented as code. A pass over part of a module reads the lines above its first the same way.
TEST_F(IndenterTest, ADeclarationIsPlacedByTheNearestLineAboveThatIsNoDeclaration) {
  auto cm = Module({"Sub A()", "Dim a", "", "   Dim b", "x = 1", "Dim c", "' note", "On Error Resume Next",
                    "End Sub", "Sub B()", "  On Error GoTo 0", "", "Dim d", "End Sub"});
  const Lines indented{"Sub A()",   "Dim a",           "",        "Dim b",   "    x = 1",
                       "    Dim c", "    ' note",      "    On Error Resume Next", "End Sub",
                       "Sub B()",   "On Error GoTo 0", "",        "Dim d",   "End Sub"};
  Indent_Module(*cm, nullptr);
  EXPECT_EQ(LinesOf(*cm), indented);

  cm->ReplaceLine(11, "      On Error GoTo 0");
  cm->ReplaceLine(13, "  Dim d");
  Indent_Procedure(*cm, 11, 14);
  EXPECT_EQ(LinesOf(*cm), indented);
}

// A Dim or On Error line is told by its first words, as its code reads without the comment.
TEST(IsDimOrOnErrorLine, TheFirstWordsOfTheCodeBeforeItsComment) {
  const struct {
    const char* line;
    bool is;
  } cases[] = {
      {"    Dim x As Long", true},      {"dim x ' note", true},           {"    Dim 'x", false},
      {"    Dim    ", false},           {"    Dim", false},                 {"Dim\tx", false},
      {"Dimension = 1", false},         {"    On Error GoTo Handler", true}, {"on error resume next ' x", true},
      {"On Error GoTo 0", true},        {"On Error' GoTo 0", false},        {"Do While x", false},
      {"\tDim x", false},               {"' Dim x", false},                 {"    Dim s: s = \"'\"", true},
      {"DIM x", true},                  {"  ON ERROR RESUME NEXT", true},   {"Debug.Print x", false},
      {"DoEvents", false},              {"Onion = 1", false},               {"O", false},
      {"On Error Goto", true},          {"On Errorx GoTo 0", false},        {"On Error\tGoTo 0", false},
      {"On Error Resum", false},        {"On Error R\xE9sume Next", false}, {"Dim \xE9t As Long", true},
      {"Dim@x", false},                 {"On Error GoT", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsDimOrOnErrorLine(c.line), c.is) << c.line;
}

// In a page with marks a mark right behind a word is its last character's: the word is not there
// ("Resume" with a grave on its e, a Dim whose blank carries a voiced-sound mark).
TEST(IsDimOrOnErrorLine, AMarkRightBehindTheWordsIsTheirs) {
  const struct {
    int codePage;
    const char* line;
    bool is;
  } cases[] = {
      {1258, "On Error Resume\xCC Next", false}, {1258, "On Error Goto\xCC", false}, {1258, "Dim \xCC" "a", false},
      {1258, "On Error Resume Next", true},       {1258, "Dim \xE0 As Long", true},   {932, "Dim \xDE" "a", false},
      {932, "On Error GoTo\xDE 0", false},        {932, "Dim \xB1 As Long", true},    {1252, "Dim \xDE" "a", true},
  };
  for (const auto& c : cases) {
    const qvtest::CodePageInForce page(c.codePage);
    EXPECT_EQ(IsDimOrOnErrorLine(c.line), c.is) << c.codePage << ": " << c.line;
  }
}

TEST_F(IndenterTest, AnUnfinishedStatementDoesNotShiftTheNextPass) {
  auto broken = Module({"Sub A()", "x = 1 + _"});
  auto next = Module({"Sub B()", "If a And _", "b Then", "y = 1", "End If", "End Sub", "Sub C()", "z = 1", "End Sub"});
  Indent_Module(*broken, nullptr);
  Indent_Procedure(*next, 7, 9);
  Indent_Module(*next, nullptr);
  EXPECT_EQ(LinesOf(*next), (Lines{"Sub B()", "    If a And _", "            b Then", "        y = 1", "    End If",
                                   "End Sub", "Sub C()", "    z = 1", "End Sub"}));
}

TEST_F(IndenterTest, AnEntryWhileAPassYieldsChangesNothing) {
  auto first = Module({"Sub A()", "x = 1", "End Sub"});
  auto other = Module({"Sub B()", "y = 1", "End Sub"});
  bool entered = false;
  driver.Idle([&] {
    entered = true;
    Indent_Procedure(*other, 1, 3);
    Indent_Module(*other, nullptr);
    std::string message;
    EXPECT_FALSE(CodeIndentProjectLevel(*project, message, false));
  });
  Indent_Module(*first, nullptr);
  EXPECT_TRUE(entered);
  EXPECT_EQ(LinesOf(*first), (Lines{"Sub A()", "    x = 1", "End Sub"}));
  EXPECT_EQ(LinesOf(*other), (Lines{"Sub B()", "y = 1", "End Sub"}));
}

TEST_F(IndenterTest, ProgressCaptionNamesTheProcedureAndInAProjectTheModule) {
  auto cm = Module({"Dim a", "Sub First()", "x = 1", "End Sub", "Sub Second()", "End Sub"});
  frmProgress progress;
  Indent_Code_Module(*cm, 1, 3, &progress, "Module");
  EXPECT_EQ(progress.Caption(), "Progress - First");
  Indent_Code_Module(*cm, 1, 6, &progress, "Project");
  EXPECT_EQ(progress.Caption(), "Progress - " + cm->Name() + " - Second");
}

// A line of tens of thousands of statements (generated code) is read once: each separator gets
// its one blank without the rest of the line being copied again.
TEST_F(IndenterTest, ALineOfManyStatementsIsIndentedInTimeProportionalToItsLength) {
  constexpr int kStatements = 150'000;
  std::string line, expected = "    ";
  for (int i = 0; i < kStatements; ++i) {
    line += i ? ":   x = 1" : "  x = 1";
    expected += i ? ": x = 1" : "x = 1";
  }
  auto cm = Module({"Sub A()", line + "   ", "End Sub"});
  const auto start = std::chrono::steady_clock::now();
  Indent_Module(*cm, nullptr);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 2.0);  // some 0.1 s; copying the rest of the line at each separator took 15 s
  EXPECT_EQ(cm->Line(2), expected);
}

// A read-only file of a component keeps the whole component out of a project pass: the form's
// companion file as a checked-in form leaves it, or its source file.
TEST_F(IndenterTest, ProjectPassLeavesReadOnlyFormsAloneAndSaysSoOnce) {
  for (const char* locked : {"App/frmMain.frx", "App/frmMain.frm"}) {
    SCOPED_TRACE(locked);
    Sample sample;
    auto form = sample.Component("frmMain");
    auto main = sample.Component("modMain");
    vb::SetReadOnly(sample.copy / locked, true);
    const std::string formBefore = form->CodeModule()->Lines(1, form->CodeModule()->CountOfLines());
    std::string message;
    EXPECT_TRUE(CodeIndentProjectLevel(*sample.ide.VBProjects().Item(1), message, false));
    EXPECT_EQ(message, kNotIndentedMessage);
    EXPECT_EQ(form->CodeModule()->Lines(1, form->CodeModule()->CountOfLines()), formBefore);
    EXPECT_FALSE(form->IsDirty());
    long dim = 0, col = 1, end = -1, endCol = -1;
    ASSERT_TRUE(main->CodeModule()->Find("Dim i As Long", dim, col, end, endCol));
    EXPECT_EQ(col, 1);  // indented: the Dim under SubTotal's title moved to column 1
    vb::SetReadOnly(sample.copy / locked, false);
  }
}

// The menu item and the toolbar button run the recoder row of their tool key, as the popup does.
TEST_F(IndenterTest, FormatProcedureReindentsOnlyTheProcedureAtTheCursor) {
  auto cm = Module({"Sub A()", "x = 1", "End Sub", "", "Sub B()", "Dim y", "If y Then", "y = 1", "End If", "End Sub"});
  gobjVBInstance = &vbe;
  auto pane = vbe.OpenCodeWindow(project->VBComponents().Item(project->VBComponents().Count()));
  pane->SetSelection(8, 2, 8, 2);
  std::shared_ptr<vbide::CodeModule> given;
  RunRecoderCommand(RecoderCommandKey("skldfjsd456fhasdkjlfhas456ksdfgludhfasd"), -1, "", given);
  gobjVBInstance = nullptr;
  EXPECT_EQ(LinesOf(*cm), (Lines{"Sub A()", "x = 1", "End Sub", "", "Sub B()", "Dim y", "    If y Then",
                                 "        y = 1", "    End If", "End Sub"}));
}

TEST_F(IndenterTest, FormatProcedureOnAReadOnlyModuleSaysWhyNothingChanged) {
  Sample sample;
  auto main = sample.Component("modMain");
  vb::SetReadOnly(sample.copy / "App/modMain.bas", true);
  const std::string before = main->FileText();
  driver.Button(vb::vbOK);
  auto cm = main->CodeModule();
  EXPECT_TRUE(Indent_Procedure(*cm, cm->ProcStartLine("SubTotal", vbide::vbext_pk_Proc),
                               cm->ProcStartLine("SubTotal", vbide::vbext_pk_Proc) +
                                   cm->ProcCountLines("SubTotal", vbide::vbext_pk_Proc)));
  EXPECT_EQ(main->FileText(), before);
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_NE(Shown()[0].find("Either the file modMain is readonly or it's checked in within Source Code control."),
            std::string::npos);
  vb::SetReadOnly(sample.copy / "App/modMain.bas", false);
}

}  // namespace
}  // namespace qv::test

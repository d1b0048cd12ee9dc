// Auto With, Sort Lines, Add and Remove Line Numbers, Reverse String and Move Declarations.
#include <gtest/gtest.h>

#include "RecoderTest.h"
#include "core/modRegistry.h"
#include "registry/Registry.h"

namespace qv::test {
namespace {

using Lines = std::vector<std::string>;
using LineCommandsTest = RecoderTest;

TEST_F(LineCommandsTest, AutoWithMovesTheSharedReferenceIntoAWithBlock) {
  auto cm = Pane({"Sub A()", "    txtName.Text = strName", "    TXTNAME.Enabled = True", "End Sub"});
  Auto_With(*cm, 2, 3);
  EXPECT_EQ(LinesOf(*cm), (Lines{"Sub A()", "    With txtName", "", "    \t.Text = strName", "    \t.Enabled = True",
                                 "    End With", "End Sub"}));
  EXPECT_EQ(Selection(), (Lines{"7", "5", "7", "5"}));
  // Only the dotted part every line shares becomes the reference.
  cm = Pane({"Me.txtA.Text = rs.Fields(0)", "Me.txtB.Text = 1"});
  Auto_With(*cm, 1, 2);
  EXPECT_EQ(LinesOf(*cm), (Lines{"With Me", "", "\t.txtA.Text = rs.Fields(0)", "\t.txtB.Text = 1", "End With"}));
  EXPECT_TRUE(reports.empty());
}

// A continued statement is one statement: the block takes all its lines, whichever of them the
// selection starts or ends on.
TEST_F(LineCommandsTest, AutoWithTakesContinuedStatementsWhole) {
  const Lines expected{"Sub A()", "    With lblName", "", "    \t.Caption = \"x\"", "    \t.Font.Bold = _",
                       "\t        True", "    End With", "End Sub"};
  auto cm = Pane({"Sub A()", "    lblName.Caption = \"x\"", "    lblName.Font.Bold = _", "        True", "End Sub"});
  Auto_With(*cm, 2, 3);
  EXPECT_EQ(LinesOf(*cm), expected);
  cm = Pane({"Sub A()", "    lblName.Font.Bold = _", "        True", "    lblName.Caption = \"x\"", "End Sub"});
  Auto_With(*cm, 3, 4);
  EXPECT_EQ(LinesOf(*cm), (Lines{"Sub A()", "    With lblName", "", "    \t.Font.Bold = _", "\t        True",
                                 "    \t.Caption = \"x\"", "    End With", "End Sub"}));
  EXPECT_TRUE(reports.empty());
}

TEST_F(LineCommandsTest, AutoWithLeavesLinesWithoutAUsableReference) {
  for (const Lines& lines : {Lines{"x = 1", "x.y = 2"}, Lines{"a.b = 1", "c.d = 2"}, Lines{"  a.b = 1", "    a.c = 2"},
                             Lines{"a.b = 1", ""}, Lines{"Set x.a = 1", "Set x.b = 2"}}) {
    auto cm = Pane(lines);
    Auto_With(*cm, 1, 2);
    EXPECT_EQ(LinesOf(*cm), lines);
  }
}

// A member written with a bare period belongs to the With block around the selection: put into a
// block of its own it would belong to another object.
TEST_F(LineCommandsTest, AutoWithLeavesLinesUsingTheEnclosingWith) {
  for (const Lines& lines :
       {Lines{"With src", "    r.Left = .X", "    r.Top = .Y", "End With"},
        Lines{"With PropBag", "    Me.BackColor = .ReadProperty(\"B\", 0)", "    Me.Caption = \"a\"", "End With"}}) {
    auto cm = Pane(lines);
    Auto_With(*cm, 2, 3);
    EXPECT_EQ(LinesOf(*cm), lines);
  }
  // Periods after an object, an element or inside a string keep their meaning in the new block.
  auto cm = Pane({"With src", "    r.Left = a(1).X", "    r.Caption = \" .Y\"", "End With"});
  Auto_With(*cm, 2, 3);
  EXPECT_EQ(LinesOf(*cm), (Lines{"With src", "    With r", "", "    \t.Left = a(1).X", "    \t.Caption = \" .Y\"",
                                 "    End With", "End With"}));
  EXPECT_TRUE(reports.empty());
}

TEST_F(LineCommandsTest, SortLinesOrdersByTextAfterTheIndentation) {
  auto cm = Pane({"x", "b", "  B", "a", "y"});
  SortCodeModLines(*cm, 2, 4);
  EXPECT_EQ(LinesOf(*cm), (Lines{"x", "  B", "a", "b", "y"}));
  EXPECT_EQ(Selection(), (Lines{"4", "1", "4", "1"}));
}

// A continued statement moves as one, whichever of its lines the selection starts or ends on.
TEST_F(LineCommandsTest, SortLinesMovesContinuedStatementsWhole) {
  auto cm = Pane({"x", "c = 3", "b = 1 + _", "    2", "a = Array(1, _", "    2)", "y"});
  SortCodeModLines(*cm, 2, 5);
  EXPECT_EQ(LinesOf(*cm), (Lines{"x", "a = Array(1, _", "    2)", "b = 1 + _", "    2", "c = 3", "y"}));
  EXPECT_TRUE(reports.empty());
}

// Inside the second copy of a procedure defined in both branches of an #If block the command
// finishes; directive lines stay in place and lines sort between them, never into another branch.
TEST_F(LineCommandsTest, SortLinesFinishesInASecondCopyAndKeepsLinesInTheirBranch) {
  auto cm = Pane({"#If Release Then", "Public Sub Go()", "End Sub", "#Else", "Public Sub Go()", "    c = 3",
                  "#If Win64 Then", "    b = 2", "    a = 1", "#Else", "    z = 1", "    y = 2", "#End If", "    a0 = 0",
                  "End Sub", "#End If"});
  SortCodeModLines(*cm, 6, 14);
  EXPECT_EQ(LinesOf(*cm), (Lines{"#If Release Then", "Public Sub Go()", "End Sub", "#Else", "Public Sub Go()",
                                 "    c = 3", "#If Win64 Then", "    a = 1", "    b = 2", "#Else", "    y = 2",
                                 "    z = 1", "#End If", "    a0 = 0", "End Sub", "#End If"}));
  EXPECT_TRUE(reports.empty());
}

TEST_F(LineCommandsTest, AddLineNumbersNumbersStatementsAndLinesUpCaseAndCommentLines) {
  auto cm = Pane({"Private Sub A(ByVal n As Long)", "Dim x As Long", "    ' check", "    Select Case n", "    Case 1",
                  "        x = 1 + _", "            2", "Done:", "", "    End Select", "End Sub"});
  AddLineNumbersToSelectedCode(*cm, 1, 11);
  EXPECT_EQ(LinesOf(*cm), (Lines{"Private Sub A(ByVal n As Long)", "Dim x As Long", "        ' check",
                                 "1       Select Case n", "        Case 1", "2           x = 1 + _", "            2",
                                 "Done:", "", "3       End Select", "4   End Sub"}));
  // From the number of the first selected line on; Remove gives the code back.
  cm = Pane({"Sub B()", "40  x = 1", "    y = 2", "    Case 3", "    ' note", "    z = 3", "End Sub"});
  AddLineNumbersToSelectedCode(*cm, 2, 6);
  EXPECT_EQ(LinesOf(*cm), (Lines{"Sub B()", "40  x = 1", "41      y = 2", "        Case 3", "        ' note",
                                 "42      z = 3", "End Sub"}));
  RemoveLineNumbersFromSelectedCode(*cm, 2, 6);
  EXPECT_EQ(LinesOf(*cm), (Lines{"Sub B()", "x = 1", "    y = 2", "    Case 3", "    ' note", "    z = 3", "End Sub"}));
  EXPECT_TRUE(reports.empty());
}

// Remove Line Numbers gives every line of the range back as it was before Add Line Numbers: comment
// and Case lines above the range's first number too, at any tab width; a range that gets no number
// keeps its comment and Case lines where they are.
TEST_F(LineCommandsTest, RemoveLineNumbersGivesBackEveryLineAddLineNumbersMoved) {
  // A Dim in the first column below a comment line is no comment line: it stays where it is.
  const Lines plain{"Private Sub A(ByVal k As Long)", "    ' note", "Dim a As Long", "    Select Case k", "    Case 1",
                    "        x = 1", "        ' inner", "    Case Else", "        x = 2", "    End Select", "End Sub"};
  struct Row {
    long first, last, tabWidth;
    bool changes;
  };
  for (const Row& row : {Row{2, 6, 4, true}, Row{1, 11, 4, true}, Row{5, 11, 4, true}, Row{2, 6, 2, true},
                         Row{7, 8, 4, false}, Row{1, 11, 8, true}, Row{2, 4, 4, true}}) {
    SCOPED_TRACE(std::to_string(row.first) + "-" + std::to_string(row.last) + " tab " + std::to_string(row.tabWidth));
    SetRegistryValue(reg::HKEY_CURRENT_USER, "Software\\Microsoft\\VBA\\Microsoft Visual Basic", "TabWidth", 4,
                     static_cast<long long>(row.tabWidth));
    auto cm = Pane(plain);
    AddLineNumbersToSelectedCode(*cm, row.first, row.last);
    EXPECT_EQ(LinesOf(*cm) != plain, row.changes);
    if (row.first == 2 && row.tabWidth == 4) {
      EXPECT_EQ(cm->Lines(2, 1), "        ' note");
      EXPECT_EQ(cm->Lines(3, 1), "Dim a As Long");
    }
    RemoveLineNumbersFromSelectedCode(*cm, row.first, row.last);
    EXPECT_EQ(LinesOf(*cm), plain);
  }
  EXPECT_TRUE(reports.empty());
}

// A number a statement of its procedure jumps to is the user's label, which no numbering wrote:
// taking it off would leave the jump without its target, and VB would refuse the module.
TEST_F(LineCommandsTest, RemoveLineNumbersKeepsTheNumbersTheCodeJumpsTo) {
  auto cm = Pane({"Sub A()", "1       On Error GoTo 10", "2       x = 1", "3       Exit Sub",
                  "10  MsgBox Err.Description", "4   End Sub"});
  RemoveLineNumbersFromSelectedCode(*cm, 1, 6);
  EXPECT_EQ(LinesOf(*cm), (Lines{"Sub A()", "    On Error GoTo 10", "    x = 1", "    Exit Sub",
                                 "10  MsgBox Err.Description", "End Sub"}));
  EXPECT_TRUE(reports.empty());
}

TEST_F(LineCommandsTest, AddLineNumbersLeavesConditionalCompilationLines) {
  const Lines plain{"Sub A()", "    x = 1", "#If DEBUG_BUILD Then", "    Debug.Print x", "  #End If", "    y = 2",
                    "End Sub"};
  auto cm = Pane(plain);
  AddLineNumbersToSelectedCode(*cm, 2, 6);
  EXPECT_EQ(LinesOf(*cm), (Lines{"Sub A()", "1       x = 1", "#If DEBUG_BUILD Then", "2       Debug.Print x",
                                 "  #End If", "3       y = 2", "End Sub"}));
  RemoveLineNumbersFromSelectedCode(*cm, 2, 6);
  EXPECT_EQ(LinesOf(*cm), plain);
}

TEST_F(LineCommandsTest, AddLineNumbersChangesNothingWhenANumberWouldNotFitItsField) {
  Lines lines{"Sub A()", "9998 x = 1", "    y = 2", "    z = 3", "End Sub"};
  auto cm = Pane(lines);
  AddLineNumbersToSelectedCode(*cm, 2, 4);
  EXPECT_EQ(LinesOf(*cm), lines);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].Source.substr(reports[0].Source.rfind(".modVBIDEFunctions")),
            ".modVBIDEFunctions.AddLineNumbersToSelectedCode");
}

// VB refuses a line number used twice in one procedure: the numbers it already has are passed over,
// in the procedure they stand in only.
TEST_F(LineCommandsTest, AddLineNumbersNeverGivesANumberTheProcedureUses) {
  auto cm = Pane({"Sub A()", "1 Debug.Print 1", "Debug.Print 2", "2 Debug.Print 3", "3 End Sub", "Sub B()",
                  "    x = 1", "End Sub", "Sub C()", "    y = 1", "3: z = 1", "End Sub"});
  AddLineNumbersToSelectedCode(*cm, 2, 5);
  AddLineNumbersToSelectedCode(*cm, 7, 10);
  EXPECT_EQ(LinesOf(*cm), (Lines{"Sub A()", "1 Debug.Print 1", "4   Debug.Print 2", "2 Debug.Print 3", "3 End Sub",
                                 "Sub B()", "1       x = 1", "2   End Sub", "Sub C()", "4       y = 1", "3: z = 1",
                                 "End Sub"}));
  EXPECT_TRUE(reports.empty());
}

TEST_F(LineCommandsTest, AddLineNumbersRefusesALineItWouldMakeTooLong) {
  const Lines lines{"Sub A()", "    x = 1", "    s = \"" + std::string(1010, 'a') + "\"", "End Sub"};
  auto cm = Pane(lines);
  driver.Button(vb::vbOK);
  AddLineNumbersToSelectedCode(*cm, 2, 4);
  EXPECT_EQ(LinesOf(*cm), lines);
  EXPECT_EQ(driver.Pending(), 0u);
  EXPECT_NE(vb::Join(transcript, "\n").find("Add Line Numbers changed nothing: it would write a line of 1024 characters"),
            std::string::npos);
}

// A number that fills its field is still followed by a blank, so that removing it finds it.
TEST_F(LineCommandsTest, AFourDigitNumberKeepsABlankBeforeAnUnindentedLine) {
  const Lines lines{"Sub A()", "1080 x = 1", "    y = 2", "End Sub"};
  auto cm = Pane(lines);
  AddLineNumbersToSelectedCode(*cm, 2, 4);
  EXPECT_EQ(LinesOf(*cm), (Lines{"Sub A()", "1080 x = 1", "1081     y = 2", "1082 End Sub"}));
  RemoveLineNumbersFromSelectedCode(*cm, 3, 4);
  EXPECT_EQ(LinesOf(*cm), (Lines{"Sub A()", "1080 x = 1", "    y = 2", "End Sub"}));
  EXPECT_TRUE(reports.empty());
}

TEST_F(LineCommandsTest, RemoveLineNumbersTakesOnlyDigitsAndTheFieldsBlanks) {
  auto cm = Pane({"Sub A()", "Case 0", "7 x = 1", "12345 y = 2", "100    z = 3", "  Case 1", "\t' tabbed", "w = 4",
                  "End Sub"});
  RemoveLineNumbersFromSelectedCode(*cm, 2, 8);
  // A number's field is four characters, or the digits and one blank when they fill it.
  EXPECT_EQ(LinesOf(*cm), (Lines{"Sub A()", "Case 0", "x = 1", "y = 2", "   z = 3", "Case 1", "\t' tabbed", "w = 4",
                                 "End Sub"}));
}

// A number in front of a label makes the label vanish; outside procedures VB takes no numbers; a
// line that continues a statement is code, its digits included.
TEST_F(LineCommandsTest, LineNumbersKeepLabelsDeclarationsAndContinuedStatementsIntact) {
  const Lines plain{"Option Explicit",
                    "Private Type Point",
                    "    X As Long",
                    "End Type",
                    "Private mlngCount As Long",
                    "",
                    "Private Sub A()",
                    "    For j = 1 To 3",
                    "        If j = 2 Then GoTo Skip",
                    "        v = Array(1, _",
                    "2, 3)",
                    "        x = 10 + _",
                    "20",
                    "Skip:    Next j",
                    "Done:   ' finished",
                    "End Sub"};
  auto cm = Pane(plain);
  AddLineNumbersToSelectedCode(*cm, 1, 16);
  EXPECT_EQ(LinesOf(*cm), (Lines{"Option Explicit", "Private Type Point", "    X As Long", "End Type",
                                 "Private mlngCount As Long", "", "Private Sub A()", "1       For j = 1 To 3",
                                 "2           If j = 2 Then GoTo Skip", "3           v = Array(1, _", "2, 3)",
                                 "4           x = 10 + _", "20", "Skip:    Next j", "Done:   ' finished",
                                 "5   End Sub"}));
  RemoveLineNumbersFromSelectedCode(*cm, 1, 16);
  EXPECT_EQ(LinesOf(*cm), plain);
  // Remove alone, on code that never had numbers, over continuation lines and a number label, and
  // from a selection that starts on a continuation line.
  const Lines unnumbered{"Sub B()", "    v = Array(1, _", "2, 3)", "10: x = 10 + _", "20", "End Sub"};
  cm = Pane(unnumbered);
  RemoveLineNumbersFromSelectedCode(*cm, 1, 6);
  EXPECT_EQ(LinesOf(*cm), unnumbered);
  RemoveLineNumbersFromSelectedCode(*cm, 3, 5);
  EXPECT_EQ(LinesOf(*cm), unnumbered);
  AddLineNumbersToSelectedCode(*cm, 3, 4);
  EXPECT_EQ(cm->Lines(3, 1), "2, 3)");
  EXPECT_TRUE(reports.empty());
}

// A line is read the same way by Add Line Numbers here and in Code Maintenance: a line that only
// ends in ":" (an empty statement after it, a comment ending so) is code and gets its number; a
// label keeps the start of its line.
TEST_F(LineCommandsTest, AddLineNumbersNumbersALineThatOnlyEndsInAColon) {
  const Lines plain{"Private Sub A()",      "    x = 1:", "    y = 2 ' reset here:", "Again: z = 3",
                    "    Select Case x",    "    Case 1:", "    End Select",          "End Sub"};
  auto cm = Pane(plain);
  AddLineNumbersToSelectedCode(*cm, 1, 8);
  EXPECT_EQ(LinesOf(*cm), (Lines{"Private Sub A()", "1       x = 1:", "2       y = 2 ' reset here:", "Again: z = 3",
                                 "3       Select Case x", "        Case 1:", "4       End Select", "5   End Sub"}));
  RemoveLineNumbersFromSelectedCode(*cm, 1, 8);
  EXPECT_EQ(LinesOf(*cm), plain);
}

TEST_F(LineCommandsTest, LineNumberCommandsKeepToTheirComponentTypes) {
  auto control = project->VBComponents().Add(vbide::vbext_ct_UserControl);
  auto cm = control->CodeModule();
  cm->InsertLines(1, "x = 1\r\ny = 2");
  AddLineNumbersToSelectedCode(*cm, 1, 2);
  EXPECT_EQ(LinesOf(*cm), (Lines{"x = 1", "y = 2"}));

  // An add-in's designer as VB saves it: what Add Line Numbers numbers there, Remove takes off.
  const auto file = dir_ / "Connect.Dsr";
  vb::WriteFileAtomic(file,
                      "VERSION 5.00\r\nBegin {AC0714F6-3D04-11D1-AE7D-00A0C90F26F4} Connect \r\n"
                      "   ClientHeight    =   9948\r\n   _ExtentX        =   11621\r\n   _Version        =   393216\r\n"
                      "   DisplayName     =   \"Project Examiner\"\r\n   LoadBehavior    =   5\r\nEnd\r\n"
                      "Attribute VB_Name = \"Connect\"\r\nAttribute VB_GlobalNameSpace = False\r\n"
                      "Attribute VB_Creatable = True\r\nAttribute VB_PredeclaredId = False\r\n"
                      "Attribute VB_Exposed = True\r\nOption Explicit\r\n\r\nPublic FormDisplayed As Boolean\r\n\r\n"
                      "Sub HidefrmMain()\r\n    \r\n    On Error Resume Next\r\n    \r\n"
                      "    FormDisplayed = False\r\n   \r\nEnd Sub\r\n");
  auto designer = project->VBComponents().AddFile(file.string());
  ASSERT_EQ(designer->Type(), vbide::vbext_ct_ActiveXDesigner);
  auto code = designer->CodeModule();
  const Lines before = LinesOf(*code);
  ASSERT_EQ(before[4], "Sub HidefrmMain()");
  AddLineNumbersToSelectedCode(*code, 5, 11);
  EXPECT_EQ(LinesOf(*code)[6], "1       On Error Resume Next");
  RemoveLineNumbersFromSelectedCode(*code, 5, 11);
  EXPECT_EQ(LinesOf(*code), before);
}

TEST_F(LineCommandsTest, ReverseStringReversesTheSelectedListWithinOneLine) {
  auto cm = Pane({"Call F(a, b, c)"}, 1, 8, 1, 15);
  ReverseString(*pane);
  EXPECT_EQ(cm->Lines(1, 1), "Call F(c, b,a)");
  cm = Pane({"a, b", "c, d"}, 1, 1, 2, 5);
  ReverseString(*pane);
  EXPECT_EQ(LinesOf(*cm), (Lines{"a, b", "c, d"}));
  // A comma inside a string literal or inside brackets belongs to its item.
  cm = Pane({"Call Foo(\"x, y\", z)"}, 1, 10, 1, 19);
  ReverseString(*pane);
  EXPECT_EQ(cm->Lines(1, 1), "Call Foo(z,\"x, y\")");
  cm = Pane({"Call Foo(Bar(1, 2), z)"}, 1, 10, 1, 22);
  ReverseString(*pane);
  EXPECT_EQ(cm->Lines(1, 1), "Call Foo(z,Bar(1, 2))");
}

// A selection that starts or ends inside a literal would cut it: nothing changes. The blank
// before a " _" continuation stays.
TEST_F(LineCommandsTest, ReverseStringNeverCutsALiteralAndKeepsTheContinuation) {
  for (auto [start, end] : {std::pair{13L, 25L}, std::pair{11L, 20L}, std::pair{11L, 15L}}) {
    auto cm = Pane({"x = Array(\"a, b\", \"c\")"}, 1, start, 1, end);
    ReverseString(*pane);
    EXPECT_EQ(cm->Lines(1, 1), "x = Array(\"a, b\", \"c\")") << start << "-" << end;
  }
  auto cm = Pane({"x = Array(\"a, b\", \"c\")"}, 1, 11, 1, 22);
  ReverseString(*pane);
  EXPECT_EQ(cm->Lines(1, 1), "x = Array(\"c\",\"a, b\")");
  cm = Pane({"s = a & b, c _", "    & d"}, 1, 5, 1, 14);
  ReverseString(*pane);
  EXPECT_EQ(LinesOf(*cm), (Lines{"s = c,a & b _", "    & d"}));
  EXPECT_TRUE(reports.empty());
}

// A selection that holds the start of the line's comment would move an item of the comment into
// the code and one of the code into the comment: nothing changes. Inside the comment, or in front
// of it, the items are reversed.
TEST_F(LineCommandsTest, ReverseStringNeverMovesItemsBetweenTheCodeAndItsComment) {
  const struct {
    const char* line;
    long start, end;
    const char* reversed;
  } cases[] = {
      {"Call F(a, b) ' c, d", 8, 20, "Call F(a, b) ' c, d"},
      {"Call F(a, b) ' c, d", 14, 20, "Call F(a, b) ' c, d"},
      {"Call F(a, b) ' c, d", 8, 40, "Call F(a, b) ' c, d"},
      {"Call F(a, b): Rem c, d", 8, 23, "Call F(a, b): Rem c, d"},
      {"Call F(a, b) ' c, d", 16, 20, "Call F(a, b) ' d,c"},
      {"Call F(a, b) ' c, d", 8, 12, "Call F(b,a) ' c, d"},
      {"Call F a, b", 8, 40, "Call F b,a"},
  };
  for (const auto& c : cases) {
    auto cm = Pane({c.line}, 1, c.start, 1, c.end);
    ReverseString(*pane);
    EXPECT_EQ(cm->Lines(1, 1), c.reversed) << c.line << " " << c.start << "-" << c.end;
  }
  EXPECT_TRUE(reports.empty());
}

// A name may end in "_" (value_): only a blank then "_" continues a line. A Dim whose bounds use a
// constant of the procedure stays below it, where VB has read the constant; a Dim whose comment
// goes on takes the comment's lines along.
TEST_F(LineCommandsTest, MoveDeclarationsKeepsNamesEndingInAnUnderscoreAndConstantsFirst) {
  auto cm = Pane({"Sub A()", "    x = 1", "    Dim value_", "    value_ = x + 1", "    Dim y As Long", "End Sub"});
  MoveDims_Proc(*cm, 2);
  EXPECT_EQ(LinesOf(*cm), (Lines{"Sub A()", "", "Dim value_ As Variant, y AS Long", "", "    x = 1",
                                 "    value_ = x + 1", "End Sub"}));
  cm = Pane({"Sub B()", "    Const N As Long = 5", "    Dim arr(N) As Long", "    Dim s As String * N",
             "    Dim i As Long ' index _", "        of arr", "    i = 1", "End Sub"});
  MoveDims_Proc(*cm, 2);
  EXPECT_EQ(LinesOf(*cm), (Lines{"Sub B()", "    Const N As Long = 5", "    Dim arr(N) As Long",
                                 "    Dim s As String * N, i AS Long", "    i = 1", "End Sub"}));
  EXPECT_TRUE(reports.empty());
}

// An empty one-line range has no reference to take out: nothing changes.
TEST_F(LineCommandsTest, AutoWithOnAnEmptyLineChangesNothing) {
  const Lines lines{"Sub A()", "", "End Sub"};
  auto cm = Pane(lines);
  Auto_With(*cm, 2, 2);
  Auto_With(*cm, 3, 2);
  EXPECT_EQ(LinesOf(*cm), lines);
  EXPECT_TRUE(reports.empty());
}

TEST_F(LineCommandsTest, MoveDeclarationsGathersTheDimsUnderTheTitle) {
  auto cm = Pane({"Option Explicit", "Sub A()", "x = 1", "Dim a As Long", "y = 2", "Dim b As String, c", "End Sub"});
  MoveDims_Proc(*cm, 3);
  EXPECT_EQ(LinesOf(*cm), (Lines{"Option Explicit", "Sub A()", "", "Dim a As Long, b AS String, c AS Variant", "",
                                 "x = 1", "y = 2", "End Sub"}));
  EXPECT_TRUE(reports.empty());
}

// The command's own block (" AS " after the first declaration) gathered again keeps its types.
// A Dim inside an #If block stays in its branch, and no Dim line there takes another name: the
// module still declares every name once in each branch. Titles written in both branches get
// the block below the #End If that closes them.
TEST_F(LineCommandsTest, MoveDeclarationsKeepsDimsInTheirDirectiveBranch) {
  auto cm = Pane({"Sub A()", "    x = 1", "#If Win64 Then", "    Dim h As LongLong", "#Else", "    Dim h As Long",
                  "#End If", "    Dim n As Long", "End Sub"});
  MoveDims_Proc(*cm, 2);
  EXPECT_EQ(LinesOf(*cm), (Lines{"Sub A()", "", "Dim n As Long", "", "    x = 1", "#If Win64 Then",
                                 "    Dim h As LongLong", "#Else", "    Dim h As Long", "#End If", "End Sub"}));
  // The line below the title opens an #If block: the Dim inside stays there.
  cm = Pane({"Sub B()", "#If Shared Then", "    Dim v As Variant", "    Push v", "#End If", "    Dim n As Long",
             "End Sub"});
  MoveDims_Proc(*cm, 2);
  EXPECT_EQ(LinesOf(*cm), (Lines{"Sub B()", "", "Dim n As Long", "", "#If Shared Then", "    Dim v As Variant",
                                 "    Push v", "#End If", "End Sub"}));
  cm = Pane({"#If VBA7 Then", "Private Sub Hook(ByVal h As LongPtr)", "#Else", "Private Sub Hook(ByVal h As Long)",
             "#End If", "    x = h", "    Dim n As Long", "End Sub"});
  MoveDims_Proc(*cm, 6);
  EXPECT_EQ(LinesOf(*cm), (Lines{"#If VBA7 Then", "Private Sub Hook(ByVal h As LongPtr)", "#Else",
                                 "Private Sub Hook(ByVal h As Long)", "#End If", "", "Dim n As Long", "", "    x = h",
                                 "End Sub"}));
  EXPECT_TRUE(reports.empty());
}

TEST_F(LineCommandsTest, MoveDeclarationsRunTwiceGivesTheSameBlock) {
  auto cm = Pane({"Sub A()", "x = 1", "Dim a As Long", "y = 2", "Dim b As String, c", "End Sub"});
  MoveDims_Proc(*cm, 2);
  const Lines once = LinesOf(*cm);
  ASSERT_EQ(once[2], "Dim a As Long, b AS String, c AS Variant");
  MoveDims_Proc(*cm, 2);
  EXPECT_EQ(LinesOf(*cm), once);
}

TEST_F(LineCommandsTest, MoveDeclarationsKeepsStatementsWholeAndLeavesOtherCode) {
  auto cm = Pane({"Sub A(p As Long, _", "      q As Long)", "Dimension = 5", "Dim m(1, 2) As Long, n% ' counters",
                  "ReDim r(3)", "Dim s As String, _", "    t As New Collection", "End Sub"});
  MoveDims_Proc(*cm, 8);
  EXPECT_EQ(LinesOf(*cm), (Lines{"Sub A(p As Long, _", "      q As Long)", "", "Dim m(1, 2) As Long, n%, s AS String, t AS New Collection",
                                 "", "Dimension = 5", "ReDim r(3)", "End Sub"}));
  // Without a Dim statement nothing changes.
  Lines plain{"Sub B()", "x = 1", "End Sub"};
  cm = Pane(plain);
  MoveDims_Proc(*cm, 2);
  EXPECT_EQ(LinesOf(*cm), plain);
}

// A Dim that shares its line with another statement stays where it is, and the gathered
// declarations go to their own block, not onto its end.
TEST_F(LineCommandsTest, MoveDeclarationsLeavesADimThatAnotherStatementFollows) {
  auto cm = Pane({"Sub A()", "DoThis", "Dim sngStart As Single: sngStart = Timer", "DoThat", "Dim i As Long",
                  "Debug.Print Timer - sngStart", "End Sub"});
  MoveDims_Proc(*cm, 2);
  EXPECT_EQ(LinesOf(*cm), (Lines{"Sub A()", "", "Dim i As Long", "", "DoThis", "Dim sngStart As Single: sngStart = Timer",
                                 "DoThat", "Debug.Print Timer - sngStart", "End Sub"}));
}

TEST_F(LineCommandsTest, MoveDeclarationsStaysInsideAPropertyProcedure) {
  Lines lines{"Dim mx As Long", "Sub A()", "Dim a As Long", "End Sub", "Property Get P() As Long", "P = 1",
              "Dim b As Long", "End Property"};
  auto cm = Pane(lines);
  MoveDims_Proc(*cm, 6);
  EXPECT_EQ(LinesOf(*cm), (Lines{"Dim mx As Long", "Sub A()", "Dim a As Long", "End Sub", "Property Get P() As Long", "",
                                 "Dim b As Long", "", "P = 1", "End Property"}));
}

// The block goes directly below the title, and both walks keep to the procedure at the caret.
TEST_F(LineCommandsTest, MoveDeclarationsPutsTheBlockUnderTheTitleOfItsOwnProcedure) {
  auto cm = Pane({"Public Sub T()", "    MsgBox \"a\" & _", "        \"b\"", "    Dim x As Long", "    x = 1", "End Sub"});
  MoveDims_Proc(*cm, 2);
  EXPECT_EQ(LinesOf(*cm), (Lines{"Public Sub T()", "", "Dim x As Long", "", "    MsgBox \"a\" & _", "        \"b\"",
                                 "    x = 1", "End Sub"}));
  cm = Pane({"Private Sub UseFirst()", "Dim s As String", "s = Trim(s)", "Dim n As Long", "n = Len(s)", "End Sub"});
  MoveDims_Proc(*cm, 3);
  EXPECT_EQ(LinesOf(*cm), (Lines{"Private Sub UseFirst()", "", "Dim s As String, n AS Long", "", "s = Trim(s)",
                                 "n = Len(s)", "End Sub"}));
  // An End line with a comment behind it ends the procedure; the next one keeps its Dim.
  cm = Pane({"Sub A()", "Dim a As Long", "a = 1", "End Sub ' trailing", "", "Sub B()", "Dim b As Long", "b = 2",
             "End Sub"});
  MoveDims_Proc(*cm, 3);
  EXPECT_EQ(LinesOf(*cm), (Lines{"Sub A()", "", "Dim a As Long", "", "a = 1", "End Sub ' trailing", "", "Sub B()",
                                 "Dim b As Long", "b = 2", "End Sub"}));
  EXPECT_TRUE(reports.empty());
}

// However high the limit is set, no Dim line passes what VB loads.
TEST_F(LineCommandsTest, MoveDeclarationsNeverWritesALineLongerThanVbLoads) {
  Options::WriteText("CoNu11", "5000");
  Lines lines{"Sub A()"};
  for (int i = 0; i < 60; ++i) lines.push_back("Dim lngAVeryLongVariableName" + std::to_string(100 + i) + " As Long");
  lines.insert(lines.end(), {"x = 1", "End Sub"});
  auto cm = Pane(lines);
  MoveDims_Proc(*cm, 1);
  std::size_t declared = 0;
  for (const std::string& line : LinesOf(*cm)) {
    EXPECT_LE(line.size(), 1023u);
    for (std::size_t at = line.find("lngAVeryLong"); at != std::string::npos; at = line.find("lngAVeryLong", at + 1)) ++declared;
  }
  EXPECT_EQ(declared, 60u);
  EXPECT_TRUE(reports.empty());
}

TEST_F(LineCommandsTest, MoveDeclarationsStartsANewLineAtTheLimit) {
  Options::WriteText("CoNu11", "20");
  auto cm = Pane({"Sub A()", "Dim alpha As Long, beta As Long", "Dim gamma As Long", "", "x = 1", "End Sub"});
  MoveDims_Proc(*cm, 1);
  EXPECT_EQ(LinesOf(*cm), (Lines{"Sub A()", "", "Dim alpha As Long, beta AS Long", "Dim gamma AS Long", "", "x = 1",
                                 "End Sub"}));
}

}  // namespace
}  // namespace qv::test

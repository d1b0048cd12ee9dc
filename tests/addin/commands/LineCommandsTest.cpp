// Auto With, Sort Lines, Add and Remove Line Numbers, Reverse String and Move Declarations.
#include <gtest/gtest.h>

#include "RecoderTest.h"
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

TEST_F(LineCommandsTest, AutoWithLeavesLinesWithoutAUsableReference) {
  for (const Lines& lines : {Lines{"x = 1", "x.y = 2"}, Lines{"a.b = 1", "c.d = 2"}, Lines{"  a.b = 1", "    a.c = 2"},
                             Lines{"a.b = 1", ""}, Lines{"Set x.a = 1", "Set x.b = 2"}}) {
    auto cm = Pane(lines);
    Auto_With(*cm, 1, 2);
    EXPECT_EQ(LinesOf(*cm), lines);
  }
}

TEST_F(LineCommandsTest, SortLinesOrdersByTextAfterTheIndentation) {
  auto cm = Pane({"x", "b", "  B", "a", "y"});
  SortCodeModLines(*cm, 2, 4);
  EXPECT_EQ(LinesOf(*cm), (Lines{"x", "  B", "a", "b", "y"}));
  EXPECT_EQ(Selection(), (Lines{"4", "1", "4", "1"}));
}

TEST_F(LineCommandsTest, AddLineNumbersNumbersStatementsAndLinesUpCaseAndCommentLines) {
  auto cm = Pane({"Private Sub A(ByVal n As Long)", "Dim x As Long", "    ' check", "    Select Case n", "    Case 1",
                  "        x = 1 + _", "            2", "Done:", "", "    End Select", "End Sub"});
  AddLineNumbersToSelectedCode(*cm, 1, 11);
  EXPECT_EQ(LinesOf(*cm), (Lines{"Private Sub A(ByVal n As Long)", "Dim x As Long", "        ' check",
                                 "1       Select Case n", "        Case 1", "2           x = 1 + _", "            2",
                                 "Done:", "", "3       End Select", "4   End Sub"}));
  // From the number of the first selected line on; Remove gives the code back.
  cm = Pane({"40  x = 1", "    y = 2", "    Case 3", "    ' note", "    z = 3"});
  AddLineNumbersToSelectedCode(*cm, 1, 5);
  EXPECT_EQ(LinesOf(*cm), (Lines{"40  x = 1", "41      y = 2", "        Case 3", "        ' note", "42      z = 3"}));
  RemoveLineNumbersFromSelectedCode(*cm, 1, 5);
  EXPECT_EQ(LinesOf(*cm), (Lines{"x = 1", "    y = 2", "    Case 3", "    ' note", "    z = 3"}));
  EXPECT_TRUE(reports.empty());
}

TEST_F(LineCommandsTest, AddLineNumbersLeavesConditionalCompilationLines) {
  const Lines plain{"    x = 1", "#If DEBUG_BUILD Then", "    Debug.Print x", "  #End If", "    y = 2"};
  auto cm = Pane(plain);
  AddLineNumbersToSelectedCode(*cm, 1, 5);
  EXPECT_EQ(LinesOf(*cm), (Lines{"1       x = 1", "#If DEBUG_BUILD Then", "2       Debug.Print x", "  #End If",
                                 "3       y = 2"}));
  RemoveLineNumbersFromSelectedCode(*cm, 1, 5);
  EXPECT_EQ(LinesOf(*cm), plain);
}

TEST_F(LineCommandsTest, AddLineNumbersChangesNothingWhenANumberWouldNotFitItsField) {
  Lines lines{"9998 x = 1", "    y = 2", "    z = 3"};
  auto cm = Pane(lines);
  AddLineNumbersToSelectedCode(*cm, 1, 3);
  EXPECT_EQ(LinesOf(*cm), lines);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].Source.substr(reports[0].Source.rfind(".modVBIDEFunctions")),
            ".modVBIDEFunctions.AddLineNumbersToSelectedCode");
}

TEST_F(LineCommandsTest, RemoveLineNumbersTakesOnlyDigitsAndTheFieldsBlanks) {
  auto cm = Pane({"Case 0", "7 x = 1", "12345 y = 2", "100    z = 3", "  Case 1", "\t' tabbed", "w = 4"});
  RemoveLineNumbersFromSelectedCode(*cm, 1, 7);
  EXPECT_EQ(LinesOf(*cm), (Lines{"Case 0", "x = 1", " y = 2", "   z = 3", "Case 1", "\t' tabbed", "w = 4"}));
}

TEST_F(LineCommandsTest, LineNumberCommandsKeepToTheirComponentTypes) {
  auto control = project->VBComponents().Add(vbide::vbext_ct_UserControl);
  auto cm = control->CodeModule();
  cm->InsertLines(1, "x = 1\r\ny = 2");
  AddLineNumbersToSelectedCode(*cm, 1, 2);
  EXPECT_EQ(LinesOf(*cm), (Lines{"x = 1", "y = 2"}));
}

TEST_F(LineCommandsTest, ReverseStringReversesTheSelectedListWithinOneLine) {
  auto cm = Pane({"Call F(a, b, c)"}, 1, 8, 1, 15);
  ReverseString(*pane);
  EXPECT_EQ(cm->Lines(1, 1), "Call F(c, b,a)");
  cm = Pane({"a, b", "c, d"}, 1, 1, 2, 5);
  ReverseString(*pane);
  EXPECT_EQ(LinesOf(*cm), (Lines{"a, b", "c, d"}));
}

TEST_F(LineCommandsTest, MoveDeclarationsGathersTheDimsUnderTheTitle) {
  auto cm = Pane({"Option Explicit", "Sub A()", "x = 1", "Dim a As Long", "y = 2", "Dim b As String, c", "End Sub"});
  MoveDims_Proc(*cm, 3);
  EXPECT_EQ(LinesOf(*cm), (Lines{"Option Explicit", "Sub A()", "", "Dim a As Long, b AS String, c AS Variant", "",
                                 "x = 1", "y = 2", "End Sub"}));
  EXPECT_TRUE(reports.empty());
}

// The command's own block (" AS " after the first declaration) gathered again keeps its types.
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

TEST_F(LineCommandsTest, MoveDeclarationsStartsANewLineAtTheLimit) {
  Options::WriteText("CoNu11", "20");
  auto cm = Pane({"Sub A()", "Dim alpha As Long, beta As Long", "Dim gamma As Long", "", "x = 1", "End Sub"});
  MoveDims_Proc(*cm, 1);
  EXPECT_EQ(LinesOf(*cm), (Lines{"Sub A()", "", "Dim alpha As Long, beta AS Long", "Dim gamma AS Long", "", "x = 1",
                                 "End Sub"}));
}

}  // namespace
}  // namespace qv::test

// Auto Declare: the declaration of the prefixed name at the cursor, and its character helpers.
#include <gtest/gtest.h>

#include "RecoderTest.h"
#include "vbrt/text/CodePage.h"

namespace qv::test {
namespace {

using Lines = std::vector<std::string>;
using AutoDeclareTest = RecoderTest;

TEST_F(AutoDeclareTest, ALocalNameJoinsAShortDimLineAbove) {
  auto cm = Pane({"Sub A()", "    Dim intA AS Integer", "", "    x = strName ' note", "End Sub"}, 4, 16);
  Auto_Declare_Variable();
  EXPECT_EQ(cm->Lines(2, 1), "    Dim intA AS Integer, strName AS String");
  EXPECT_EQ(cm->CountOfLines(), 5);
  EXPECT_EQ(Selection(), (Lines{"4", "16", "4", "16"}));
  // Declared by the command itself (" AS "), the name is not declared a second time.
  Auto_Declare_Variable();
  EXPECT_EQ(cm->Lines(2, 1), "    Dim intA AS Integer, strName AS String");
  // A name declared already (with the same letter case) is left alone.
  Lines declared{"Sub A()", "    Dim strName As String", "    x = strName", "End Sub"};
  cm = Pane(declared, 3, 16);
  Auto_Declare_Variable();
  EXPECT_EQ(LinesOf(*cm), declared);
}

// The name joins the Dim statement itself: ahead of a comment or a further statement on its line,
// never onto a line the statement continues from.
TEST_F(AutoDeclareTest, ANameJoinsTheDimStatementNotWhatFollowsIt) {
  const struct {
    std::string dim, expected;
  } cases[] = {
      {"    Dim i As Long ' the counter", "    Dim i As Long, strName AS String ' the counter"},
      {"    Dim j As Long: j = 0", "    Dim j As Long, strName AS String: j = 0"},
      {"    Dim s As String: s = \"a: b\"", "    Dim s As String, strName AS String: s = \"a: b\""},
      {"    Dim k As Long, _", "    Dim k As Long, _"},
  };
  for (const auto& c : cases) {
    auto cm = Pane({"Sub A()", c.dim, "        m As Long", "    x = strName", "End Sub"}, 4, 16);
    Auto_Declare_Variable();
    EXPECT_EQ(cm->Lines(2, 1), c.expected) << c.dim;
  }
}

// A name the procedure, its module or the project declares already is declared: a second
// declaration would not compile, and a local one would hide the module's variable.
TEST_F(AutoDeclareTest, ANameDeclaredAnywhereItIsSeenIsLeftAlone) {
  auto other = Module({"Public strShared As String"});
  project->VBComponents().Add(vbide::vbext_ct_ClassModule)->SetName("colItems");
  const struct {
    Lines lines;
    long line, column;
  } cases[] = {
      {{"Sub P(ByVal strName As String)", "    strName = \"x\"", "End Sub"}, 2, 12},
      {{"Sub P(ByVal a As Long, _", "      Optional strName As String)", "    strName = \"x\"", "End Sub"}, 3, 12},
      {{"Sub P()", "    Static lngCount As Long", "    lngCount = 1", "End Sub"}, 3, 12},
      {{"Sub P()", "    Dim lngGrid(1 To 2, 1 To 3) As Long", "    lngGrid(1, 1) = 0", "End Sub"}, 3, 12},
      {{"Sub P()", "    Dim strA As String: Dim strB As String", "    strB = \"x\"", "End Sub"}, 3, 9},
      {{"Private strCache As String", "Sub P()", "    strCache = \"x\"", "End Sub"}, 3, 12},
      {{"Sub P()", "    strShared = \"x\"", "End Sub"}, 2, 12},
      {{"Private mstrTitle$", "Sub P()", "    mstrTitle = \"x\"", "End Sub"}, 3, 12},
      {{"Sub P()", "    Set x = New colItems", "End Sub"}, 2, 18},
  };
  for (const auto& c : cases) {
    auto cm = Pane(c.lines, c.line, c.column);
    Auto_Declare_Variable();
    EXPECT_EQ(LinesOf(*cm), c.lines) << c.lines[c.line - 1];
  }
}

// With a title written in both branches of an #If block, the Dim goes below the #End If, where
// both branches see it.
TEST_F(AutoDeclareTest, ADimUnderATitleInBothBranchesGoesAfterTheEndIf) {
  auto cm = Pane({"#If VBA7 Then", "Private Sub Hook(ByVal h As LongPtr)", "#Else", "Private Sub Hook(ByVal h As Long)",
                  "#End If", "    x = strName", "End Sub"},
                 6, 12);
  Auto_Declare_Variable();
  EXPECT_EQ(LinesOf(*cm), (Lines{"#If VBA7 Then", "Private Sub Hook(ByVal h As LongPtr)", "#Else",
                                 "Private Sub Hook(ByVal h As Long)", "#End If", "", "Dim strName AS String", "",
                                 "    x = strName", "End Sub"}));
}

// A title whose type ends in "_" (Rec_) goes on no further than its line; a comment continued
// behind the title is passed; a Select Case before the use keeps its first Case right below it.
TEST_F(AutoDeclareTest, TheNewDimGoesWhereAStatementMayStart) {
  auto cm = Pane({"Function F() As Rec_", "    x = strName", "End Function"}, 2, 12);
  Auto_Declare_Variable();
  EXPECT_EQ(LinesOf(*cm), (Lines{"Function F() As Rec_", "", "Dim strName AS String", "", "    x = strName",
                                 "End Function"}));
  cm = Pane({"Sub G() ' note _", "    more note", "    x = strName", "End Sub"}, 3, 12);
  Auto_Declare_Variable();
  EXPECT_EQ(LinesOf(*cm), (Lines{"Sub G() ' note _", "    more note", "", "Dim strName AS String", "", "    x = strName",
                                 "End Sub"}));
  cm = Pane({"Sub H()", "    Select Case (k)", "    Case 1", "        x = strName", "    End Select", "End Sub"}, 4, 16);
  Auto_Declare_Variable();
  EXPECT_EQ(LinesOf(*cm), (Lines{"Sub H()", "", "Dim strName AS String", "", "    Select Case (k)", "    Case 1",
                                 "        x = strName", "    End Select", "End Sub"}));
}

// A Dim line inside one branch of an #If block is not there in the other build: the name is
// declared where every build sees it.
TEST_F(AutoDeclareTest, ADimLineInsideAnIfBranchIsNotJoined) {
  auto cm = Pane({"Sub Q()", "#If DBG Then", "    Dim lngA As Long", "#End If", "    strB = \"1\"", "End Sub"}, 5, 6);
  Auto_Declare_Variable();
  EXPECT_EQ(LinesOf(*cm), (Lines{"Sub Q()", "", "Dim strB AS String", "", "#If DBG Then", "    Dim lngA As Long",
                                 "#End If", "    strB = \"1\"", "End Sub"}));
  cm = Pane({"Sub Q()", "    Dim x As Long", "#If DBG Then", "    Dim lngA As Long", "#End If", "    strB = \"1\"",
             "End Sub"},
            6, 6);
  Auto_Declare_Variable();
  EXPECT_EQ(LinesOf(*cm), (Lines{"Sub Q()", "    Dim x As Long, strB AS String", "#If DBG Then", "    Dim lngA As Long",
                                 "#End If", "    strB = \"1\"", "End Sub"}));
}

// A control of the form is declared by the form: a Dim of its name would hide it.
TEST_F(AutoDeclareTest, AControlOfTheFormIsLeftAlone) {
  auto form = project->VBComponents().Add(vbide::vbext_ct_VBForm);
  form->Designer()->VBControls().Add("VB.ListBox")->SetName("colItems");
  auto cm = form->CodeModule();
  cm->AddFromString("Private Sub Form_Load()\r\n    colItems.Clear\r\nEnd Sub");
  const std::string before = cm->Lines(1, cm->CountOfLines());
  vbe.OpenCodeWindow(form)->SetSelection(2, 6, 2, 6);
  Auto_Declare_Variable();
  EXPECT_EQ(cm->Lines(1, cm->CountOfLines()), before);
}

// The new Dim line goes above the use, whatever the lines under the title end with.
TEST_F(AutoDeclareTest, ANewDimLineStaysAboveTheUse) {
  auto cm = Pane({"Sub A()", "    x = Len(strName)", "    y = Len(strOther)", "End Sub"}, 2, 15);
  Auto_Declare_Variable();
  EXPECT_EQ(LinesOf(*cm), (Lines{"Sub A()", "", "Dim strName AS String", "", "    x = Len(strName)",
                                 "    y = Len(strOther)", "End Sub"}));
  cm = Pane({"Sub A()", "    Call Foo(1)", "    x = Len(strName, _", "        2)", "End Sub"}, 3, 15);
  Auto_Declare_Variable();
  EXPECT_EQ(LinesOf(*cm), (Lines{"Sub A()", "    Call Foo(1)", "", "Dim strName AS String", "", "    x = Len(strName, _",
                                 "        2)", "End Sub"}));
  // A Dim block below the use is no place for it.
  const std::string longDim = "    Dim intA AS Integer, intB AS Integer, intC AS Integer, intD AS Integer, intE AS Long";
  Lines below{"Sub A()", longDim, "    x = strName", "    Dim y As Long", "", "End Sub"};
  cm = Pane(below, 3, 10);
  Auto_Declare_Variable();
  EXPECT_EQ(LinesOf(*cm), below);
}

TEST_F(AutoDeclareTest, AModuleNameGoesAfterTheDeclarationsSection) {
  auto cm = Pane({"Sub A()", "    mstrTitle = \"x\"", "End Sub"}, 2, 14);
  Auto_Declare_Variable();
  EXPECT_EQ(LinesOf(*cm), (Lines{"Private mstrTitle AS String", "Sub A()", "    mstrTitle = \"x\"", "End Sub"}));
  cm = Pane({"Option Explicit", "Private mintCount As Integer", "", "Sub A()", "    mintCount = 1", "End Sub"}, 5, 10);
  Auto_Declare_Variable();
  EXPECT_EQ(cm->CountOfLines(), 6);
}

TEST_F(AutoDeclareTest, ANewDimLineIsFramedUnderTheTitleOfItsOwnProcedure) {
  // The Property title ends the upward scan: the Dim line of the Sub above stays as it is.
  auto cm = Pane({"Sub A()", "    Dim x As Long", "End Sub", "Public Property Get P(ByVal a As Long, _",
                  "                      ByVal b As Long) As String", "    P = strName", "End Property"},
                 6, 9);
  Auto_Declare_Variable();
  EXPECT_EQ(LinesOf(*cm), (Lines{"Sub A()", "    Dim x As Long", "End Sub", "Public Property Get P(ByVal a As Long, _",
                                 "                      ByVal b As Long) As String", "", "Dim strName AS String", "",
                                 "    P = strName", "End Property"}));
}

TEST_F(AutoDeclareTest, ALongDimLineGetsANewLineBelowTheDimLines) {
  std::string longDim = "    Dim intA AS Integer, intB AS Integer, intC AS Integer, intD AS Integer, intE AS Long";
  auto cm = Pane({"Sub A()", "", longDim, "", "    x = strName", "End Sub", "", "Sub B()", "End Sub"}, 5, 16);
  Auto_Declare_Variable();
  EXPECT_EQ(LinesOf(*cm), (Lines{"Sub A()", "", longDim, "Dim strName AS String", "", "    x = strName", "End Sub", "",
                                 "Sub B()", "End Sub"}));
  // No place inside the procedure: nothing, and the procedure below stays untouched.
  Lines tight{"Sub A()", "", longDim, "    x = strName", "End Sub", "Sub B()", "    Dim y", "", "End Sub"};
  cm = Pane(tight, 4, 16);
  Auto_Declare_Variable();
  EXPECT_EQ(LinesOf(*cm), tight);
}

TEST_F(AutoDeclareTest, NothingHappensWithoutAPrefixedNameOrOnATitle) {
  for (long column : {9L, 23L}) {
    Lines lines{"Sub A(ByVal strName As String)", "    x = counter + StrX", "End Sub"};
    auto cm = Pane(lines, 2, column);
    Auto_Declare_Variable();
    EXPECT_EQ(LinesOf(*cm), lines) << column;
  }
  Lines lines{"Sub A(ByVal strName As String)", "End Sub"};
  auto cm = Pane(lines, 1, 20);
  Auto_Declare_Variable();
  EXPECT_EQ(LinesOf(*cm), lines);
  EXPECT_TRUE(transcript.empty());
}

TEST_F(AutoDeclareTest, ReadOnlyModuleIsToldAndLeftAlone) {
  auto cm = Pane({"Sub A()", "    x = strName", "End Sub"}, 2, 16);
  MakeReadOnly(*cm);
  driver.Button(vb::vbOK);
  Auto_Declare_Variable();
  EXPECT_EQ(cm->CountOfLines(), 3);
  ASSERT_EQ(transcript.size(), 1u);
  EXPECT_NE(transcript[0].find(ReadOnlyMessage(cm->Name())), std::string::npos);
}

TEST_F(AutoDeclareTest, CharacterHelpersFindTheWordAroundAPosition) {
  EXPECT_EQ(GetAlphaNumericCharactersFromPosition("x = strName", 11), "strName");
  EXPECT_EQ(GetAlphaNumericCharactersFromPosition("x = strName", 4), "strName");
  EXPECT_EQ(GetAlphaNumericCharactersFromPosition("x = strName", 2), "");
  EXPECT_EQ(GetAlphaNumericCharactersFromPosition("a_b1+c", 2), "a_b1");
  EXPECT_TRUE(IsAlphaNumericUnderscore("_", false));
  EXPECT_FALSE(IsAlphaNumericUnderscore("\xE9", false));
  // The word is a whole name, the code page's letters in it: strGröße, never strGr.
  EXPECT_EQ(GetAlphaNumericCharactersFromPosition("x = strGr\xF6\xDF" "e", 7), "strGr\xF6\xDF" "e");
  // Positions count characters; a character whose second byte is a backslash (932 表 955C) is a letter.
  vb::SetCodePage(932);
  for (long position : {6L, 7L}) EXPECT_EQ(GetAlphaNumericCharactersFromPosition("x = a\x95\x5C" "b + 1", vb::Column(position)), "a\x95\x5C" "b");
  vb::SetCodePage(0);
  EXPECT_FALSE(IsAlphaNumericUnderscore("-", false));
  EXPECT_TRUE(reports.empty());
  EXPECT_FALSE(IsAlphaNumericUnderscore("", false));
  EXPECT_EQ(reports.size(), 1u);
}

}  // namespace
}  // namespace qv::test

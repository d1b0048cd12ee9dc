// Line numbering: numbers and the shift of the unnumbered lines among them, the header forms, wide numbers, removal of
// exactly what numbering wrote, and which components are left alone.
#include <gtest/gtest.h>

#include "MaintenanceTest.h"
#include "commands/modVBIDEFunctionsRecoder.h"
#include "core/modRegistry.h"
#include "maintenance/modVBIDEFunctionsLineNumbers.h"
#include "vbrt/Paths.h"

namespace qv::test {
namespace {

using NumberingTest = MaintenanceTest;
using Lines = std::vector<std::string>;

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

TEST_F(NumberingTest, NumbersStatementsShiftsTheLinesAmongThemAndRemovingRestoresEveryLine) {
  const Lines plain = {"Option Explicit", "Private Sub Foo()",     "    Dim i As Integer", "    i = 1",
                       "    Select Case i", "        Case 1", "            i = 2",  "    End Select", "End Sub"};
  auto cm = Module(plain);
  bool stop = true;
  EXPECT_TRUE(Add_Line_Numbers_Mod(vbe, *cm->Parent(), stop));
  EXPECT_FALSE(stop);
  EXPECT_EQ(LinesOf(*cm), (Lines{"Option Explicit", "Private Sub Foo()", Blanks(8) + "Dim i As Integer",
                                 "1       i = 1", "2       Select Case i", Blanks(12) + "Case 1",
                                 "3" + Blanks(15) + "i = 2", "4       End Select", "5   End Sub"}));
  EXPECT_TRUE(Remove_Line_Numbers_Mod(vbe, *cm->Parent(), stop));
  EXPECT_EQ(LinesOf(*cm), plain);
}

// VB refuses a number defined twice in a procedure, and a line longer than 1,023 characters: the
// numbers a procedure's labels use are passed over, and a module whose line would grow too long
// is left as it was, with a message.
TEST_F(NumberingTest, NumbersKeepToWhatVbLoads) {
  auto cm = Module({"Sub A()", "    x = 1", "2:  y = 2", "    GoTo 2", "End Sub"});
  bool stop = true;
  EXPECT_TRUE(Add_Line_Numbers_Mod(vbe, *cm->Parent(), stop));
  EXPECT_EQ(LinesOf(*cm), (Lines{"Sub A()", "1       x = 1", "2:  y = 2", "3       GoTo 2", "4   End Sub"}));

  const Lines wide{"Sub B()", "    s = \"" + std::string(1012, 's') + "\"", "End Sub"};
  cm = Module(wide);
  driver.Button(vb::vbOK);
  EXPECT_TRUE(Add_Line_Numbers_Mod(vbe, *cm->Parent(), stop));
  EXPECT_EQ(LinesOf(*cm), wide);
  EXPECT_EQ(driver.Pending(), 0u);
  EXPECT_NE(vb::Join(transcript, "\n").find("Line numbering in " + cm->Name() +
                                             " changed nothing: it would write a line of 1026 characters"),
            std::string::npos);
}

// A conditional compilation directive must begin its line: it gets neither a number nor a shift.
TEST_F(NumberingTest, ConditionalCompilationLinesStayAsTheyAre) {
  const Lines plain = {"Sub Main()", "    x = 1", "#If DEBUG_BUILD Then", "    Debug.Print x", "#Else",
                       "    y = 2", "#End If", "End Sub"};
  auto cm = Module(plain);
  bool stop = true;
  EXPECT_TRUE(Add_Line_Numbers_Mod(vbe, *cm->Parent(), stop));
  EXPECT_EQ(LinesOf(*cm), (Lines{"Sub Main()", "1       x = 1", "#If DEBUG_BUILD Then", "2       Debug.Print x",
                                 "#Else", "3       y = 2", "#End If", "4   End Sub"}));
  EXPECT_TRUE(Remove_Line_Numbers_Mod(vbe, *cm->Parent(), stop));
  EXPECT_EQ(LinesOf(*cm), plain);
}

// The lines that carry a number between a Select Case and its first Case, which VB refuses.
Lines NumbersBeforeTheFirstCase(const Lines& lines) {
  Lines refused;
  bool awaitingCase = false;
  for (const std::string& line : lines) {
    const std::size_t code = line.find_first_not_of("0123456789 ");
    const std::string text = code == std::string::npos ? "" : line.substr(code);
    if (awaitingCase && code > 0 && line[0] >= '0' && line[0] <= '9') refused.push_back(line);
    if (text.starts_with("Select Case ")) awaitingCase = true;
    else if (text.starts_with("Case ") || text.starts_with("End Select")) awaitingCase = false;
  }
  return refused;
}

// Between a Select Case and its first Case VB takes nothing but comments: numbering the module or a
// selection (the whole procedure, or from the line below the Select Case) puts no number there, the
// End Select of a Select Case with no Case included, and removing gives every line back.
TEST_F(NumberingTest, NoNumberStandsBetweenSelectCaseAndItsFirstCase) {
  const struct {
    const char* shape;
    Lines body;
  } shapes[] = {
      {"no Case", {"    Select Case DeviceType(index)", "    End Select"}},
      {"a comment first", {"    Select Case x", "        ' the kinds", "        Case 1", "            y = 1", "    End Select"}},
      {"Case Else only", {"    Select Case x", "        Case Else", "            y = 1", "    End Select"}},
      {"nested", {"    Select Case a", "        Case 1", "            Select Case b", "            End Select",
                  "    End Select"}},
  };
  enum Way { kModule, kSelection, kSelectionBelowSelect };
  for (const auto& shape : shapes) {
    for (Way way : {kModule, kSelection, kSelectionBelowSelect}) {
      SCOPED_TRACE(std::string(shape.shape) + ", way " + std::to_string(way));
      Lines plain = {"Sub Poll(index As Long)", "    x = 1"};
      plain.insert(plain.end(), shape.body.begin(), shape.body.end());
      plain.push_back("End Sub");
      auto cm = Module(plain);
      const long first = way == kSelection ? 2 : 4, last = cm->CountOfLines();
      bool stop = false;
      if (way == kModule) ASSERT_TRUE(Add_Line_Numbers_Mod(vbe, *cm->Parent(), stop));
      else AddLineNumbersToSelectedCode(*cm, first, last);
      EXPECT_NE(LinesOf(*cm).back(), plain.back());
      EXPECT_EQ(NumbersBeforeTheFirstCase(LinesOf(*cm)), Lines{});
      if (way == kModule) ASSERT_TRUE(Remove_Line_Numbers_Mod(vbe, *cm->Parent(), stop));
      else RemoveLineNumbersFromSelectedCode(*cm, first, last);
      EXPECT_EQ(LinesOf(*cm), plain);
    }
  }
  EXPECT_TRUE(reports.empty());
}

TEST_F(NumberingTest, EveryTitleFormRestartsTheCountAndIsNeverNumbered) {
  const Lines plain = {"Private mlngA As Long",
                       "Friend Sub A()",
                       "    x = 1",
                       "End Sub",
                       "' between",
                       "",
                       "Public Static Function B(a As Long, _",
                       "    b As Long) As Long",
                       "    y = a + _",
                       "        b + _",
                       "        1",
                       "Again:",
                       "    ' note",
                       "    Select Case y",
                       "        Case Else",
                       "    End Select",
                       "End Function",
                       "Property Get C() As Long",
                       "    C = 1",
                       "End Property",
                       "' between the Get and the Let",
                       "Property Let C(v As Long)",
                       "End Property",
                       "Private Static Sub D()",
                       "    z = 1",
                       "End Sub"};
  auto cm = Module(plain);
  bool stop = false;
  ASSERT_TRUE(Add_Line_Numbers_Mod(vbe, *cm->Parent(), stop));
  EXPECT_EQ(LinesOf(*cm), (Lines{"Private mlngA As Long",
                                 "Friend Sub A()",
                                 "1       x = 1",
                                 "2   End Sub",
                                 "' between",
                                 "",
                                 "Public Static Function B(a As Long, _",
                                 "        b As Long) As Long",
                                 "1       y = a + _",
                                 "            b + _",
                                 "            1",
                                 "Again:",
                                 "        ' note",
                                 "2       Select Case y",
                                 "            Case Else",
                                 "3       End Select",
                                 "4   End Function",
                                 "Property Get C() As Long",
                                 "1       C = 1",
                                 "2   End Property",
                                 "' between the Get and the Let",
                                 "Property Let C(v As Long)",
                                 "1   End Property",
                                 "Private Static Sub D()",
                                 "1       z = 1",
                                 "2   End Sub"}));
  ASSERT_TRUE(Remove_Line_Numbers_Mod(vbe, *cm->Parent(), stop));
  EXPECT_EQ(LinesOf(*cm), plain);
}

// A number in front of a label makes it vanish (every GoTo to it then fails); the digits that
// start a continuation line are code; a "10:" label is no number field.
TEST_F(NumberingTest, LabelsAndContinuedStatementsKeepTheirCode) {
  const Lines plain = {"Private Sub A()",
                       "    For j = 1 To 3",
                       "        If j = 2 Then GoTo Skip",
                       "        v = Array(1, _",
                       "2, 3)",
                       "        x = 10 + _",
                       "20",
                       "Skip:    Next j",
                       "Done:   ' finished",
                       "10: Exit Sub",
                       "End Sub"};
  auto cm = SavedModule(plain);
  bool stop = false;
  // The continuation line that starts with digits is no numbered line: the module gets numbers.
  ASSERT_TRUE(Invert_LineNumbers_Mod(vbe, *cm->Parent()));
  EXPECT_EQ(LinesOf(*cm), (Lines{"Private Sub A()",
                                 "1       For j = 1 To 3",
                                 "2           If j = 2 Then GoTo Skip",
                                 "3           v = Array(1, _",
                                 "    2, 3)",
                                 "4           x = 10 + _",
                                 "    20",
                                 "Skip:    Next j",
                                 "Done:   ' finished",
                                 "10: Exit Sub",
                                 "5   End Sub"}));
  ASSERT_TRUE(Invert_LineNumbers_Mod(vbe, *cm->Parent()));
  EXPECT_EQ(LinesOf(*cm), plain);
  // Removing from a module that never had numbers takes nothing away.
  ASSERT_TRUE(Remove_Line_Numbers_Mod(vbe, *cm->Parent(), stop));
  EXPECT_EQ(LinesOf(*cm), plain);
}

// A line number standing alone on its line is a label of the user's, a GoTo target: a number in
// front of it ("3   8") would make VB read 8 as a statement. Numbering passes it over and takes no
// number it holds; removing gives it back, trailing blanks and a comment behind it included.
TEST_F(NumberingTest, ALineNumberAloneOnItsLineKeepsItsLine) {
  const Lines plain = {"Public Sub Bare(ByVal i As Long)", "    If i = 0 Then GoTo 8", "    i = i + 1", "8",
                       "    Debug.Print i", "2  ", "3 ' done", "End Sub"};
  auto cm = SavedModule(plain);
  ASSERT_TRUE(Invert_LineNumbers_Mod(vbe, *cm->Parent()));
  EXPECT_EQ(LinesOf(*cm), (Lines{"Public Sub Bare(ByVal i As Long)", "1       If i = 0 Then GoTo 8",
                                 "4       i = i + 1", "8", "5       Debug.Print i", "2  ", "3 ' done",
                                 "6   End Sub"}));
  ASSERT_TRUE(Invert_LineNumbers_Mod(vbe, *cm->Parent()));
  EXPECT_EQ(LinesOf(*cm), plain);
}

// A line number the user wrote in any form VB takes (indented, a tab after it, a Rem or an empty
// statement behind it), or one a statement jumps to, stays as it stands: a second number in front
// of it is a statement VB refuses, and a number taken off a GoTo's target leaves the GoTo without
// its label. The module is numbered around it and given back whole.
TEST_F(NumberingTest, ANumberTheUserWroteStaysWhereverItStands) {
  struct Case {
    const char* line;
    Lines jump;
  };
  const Case cases[] = {
      {"    10 Debug.Print i", {"If i = 0 Then GoTo 10"}},
      {"10\tDebug.Print i", {"If i = 0 Then GoTo 10"}},
      {"10 Rem note", {"If i = 0 Then GoTo 10"}},
      {"10 :", {"If i = 0 Then GoTo 10"}},
      {"10 MsgBox Err.Description", {"On Error GoTo 10"}},
      {"10 Debug.Print i", {"If i = 0 Then 30 Else 10"}},
      {"10 Debug.Print i", {"On i GoSub 30, 10"}},
      {"10 Debug.Print i", {"If i Then Resume 10"}},
      {"10 Debug.Print i", {"s = \"GoTo 2\": GoTo _", "10"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line + std::string(" / ") + c.jump[0]);
    Lines plain = {"Public Sub A(ByVal i As Long)", "    " + c.jump[0]};
    Lines numbered = {plain[0], "1       " + c.jump[0]};
    for (std::size_t k = 1; k < c.jump.size(); ++k) {
      plain.push_back(c.jump[k]);
      numbered.push_back("    " + c.jump[k]);
    }
    for (const char* line : {"    i = 1", c.line, "30:", "End Sub"}) plain.push_back(line);
    for (const char* line : {"2       i = 1", c.line, "30:", "3   End Sub"}) numbered.push_back(line);
    auto cm = SavedModule(plain);
    ASSERT_TRUE(Invert_LineNumbers_Mod(vbe, *cm->Parent()));
    EXPECT_EQ(LinesOf(*cm), numbered);
    ASSERT_TRUE(Invert_LineNumbers_Mod(vbe, *cm->Parent()));
    EXPECT_EQ(LinesOf(*cm), plain);
  }
}

// A number in front of a comment that no statement jumps to: before a Rem (a statement, which
// numbering numbers too) it goes and the comment stays; before an apostrophe (numbering never
// numbers a comment line) it is the user's label and the line stays whole. Whichever way the
// numbers are taken off, no comment goes with them.
TEST_F(NumberingTest, TakingNumbersOffKeepsEveryComment) {
  const Lines plain = {"Public Sub A(ByVal i As Long)", "    i = 1", "70 Rem note", "80 ' note", "90 REM", "End Sub"};
  const Lines removed = {plain[0], plain[1], "Rem note", "80 ' note", "REM", "End Sub"};
  for (const char* way : {"module", "invert", "selection"}) {
    SCOPED_TRACE(way);
    auto cm = SavedModule(plain);
    bool stop = false;
    if (way == std::string("module")) {
      ASSERT_TRUE(Remove_Line_Numbers_Mod(vbe, *cm->Parent(), stop));
    } else if (way == std::string("invert")) {
      ASSERT_TRUE(Invert_LineNumbers_Mod(vbe, *cm->Parent()));
    } else {
      RemoveLineNumbersFromSelectedCode(*cm, 1, cm->CountOfLines());
    }
    EXPECT_EQ(LinesOf(*cm), removed);
  }
}

TEST_F(NumberingTest, ANumberWiderThanTheTabWidthKeepsABlankAfterIt) {
  SetRegistryValue(reg::HKEY_CURRENT_USER, "Software\\Microsoft\\VBA\\Microsoft Visual Basic", "TabWidth", 4, 1LL);
  Lines plain = {"Sub A()"};
  for (int i = 0; i < 10; ++i) plain.push_back(" x = " + std::to_string(i));
  plain.push_back("End Sub");
  auto cm = Module(plain);
  bool stop = false;
  ASSERT_TRUE(Add_Line_Numbers_Mod(vbe, *cm->Parent(), stop));
  EXPECT_EQ(cm->Lines(10, 1), "9  x = 8");
  EXPECT_EQ(cm->Lines(11, 1), "10  x = 9");
  EXPECT_EQ(cm->Lines(12, 1), "11 End Sub");
  ASSERT_TRUE(Remove_Line_Numbers_Mod(vbe, *cm->Parent(), stop));
  EXPECT_EQ(LinesOf(*cm), plain);
}

// Numbering then removing gives every line back, round after round: a comment or a Dim line that
// ends in ":" (no label) moves with the code both ways, and the comments between one-line procedures (outside every
// body) are left where they stand.
TEST_F(NumberingTest, RoundsOfNumberingAndRemovingGiveEveryLineBack) {
  const Lines plain = {"Option Explicit",
                       "Public Function Count() As Long: End Function",
                       "    ' About Reset:",
                       "    ' clears it",
                       "Public Sub Reset(): End Sub",
                       "' Returns:",
                       "Public Function Total() As Long",
                       "    ' Returns:",
                       "    Total = 1 ' one:",
                       "    Dim p As Long: GetMem4 a, p:",
                       "End Function",
                       "    ' trailing:"};
  auto cm = Module(plain);
  bool stop = false;
  ASSERT_TRUE(Add_Line_Numbers_Mod(vbe, *cm->Parent(), stop));
  EXPECT_EQ(LinesOf(*cm), (Lines{"Option Explicit", "Public Function Count() As Long: End Function",
                                 "    ' About Reset:", "    ' clears it", "Public Sub Reset(): End Sub", "' Returns:",
                                 "Public Function Total() As Long", "        ' Returns:", "1       Total = 1 ' one:",
                                 "        Dim p As Long: GetMem4 a, p:", "2   End Function", "    ' trailing:"}));
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(Remove_Line_Numbers_Mod(vbe, *cm->Parent(), stop));
    EXPECT_EQ(LinesOf(*cm), plain) << round;
    ASSERT_TRUE(Add_Line_Numbers_Mod(vbe, *cm->Parent(), stop));
  }
}

// Numbers typed into one procedure by hand: removing them leaves the other procedures' Dim,
// comment, Case and continuation lines where they stand.
TEST_F(NumberingTest, RemovalLeavesProceduresWithoutNumbersAsTheyAre) {
  const Lines other = {"Friend Function Name(ByVal a As String, _", "                     ByVal b As String) As String",
                       "    Dim s As String", "    ' join them", "    Select Case a", "    Case \"\"",
                       "    End Select", "End Function"};
  Lines lines = other;
  for (const char* line : {"Private Sub RetryWait()", "10      Dim intTry As Integer", "20      Exit Sub", "End Sub"})
    lines.push_back(line);
  auto cm = Module(lines);
  bool stop = false;
  ASSERT_TRUE(Remove_Line_Numbers_Mod(vbe, *cm->Parent(), stop));
  Lines expected = other;
  for (const char* line : {"Private Sub RetryWait()", "    Dim intTry As Integer", "    Exit Sub", "End Sub"})
    expected.push_back(line);
  EXPECT_EQ(LinesOf(*cm), expected);
}

TEST_F(NumberingTest, RemovalLeavesTextTypedAfterNumberingWhole) {
  auto cm = Module({"Sub A()", "10 x = 1", "' typed at column 1", "1       y = 2", "End Sub"});
  bool stop = false;
  ASSERT_TRUE(Remove_Line_Numbers_Mod(vbe, *cm->Parent(), stop));
  EXPECT_EQ(LinesOf(*cm), (Lines{"Sub A()", "x = 1", "' typed at column 1", "    y = 2", "End Sub"}));
}

TEST_F(NumberingTest, InvertTogglesASavedModuleAndGivesItsBytesBack) {
  Sample sample;
  auto files = sample.ide.VBProjects().Item(2)->VBComponents().Item("modFiles");
  const std::string before = files->FileText();
  EXPECT_TRUE(Invert_LineNumbers_Mod(sample.ide, *files));
  EXPECT_NE(files->FileText(), before);
  EXPECT_TRUE(Invert_LineNumbers_Mod(sample.ide, *files));
  EXPECT_EQ(files->FileText(), before);
  EXPECT_TRUE(Shown().empty());
}

// Left alone with True, silently: a form whose companion file is read-only, a user control, a
// module never saved.
TEST_F(NumberingTest, ComponentsThatMayNotOrNeedNotChangeAreLeftAlone) {
  Sample sample;
  vb::SetReadOnly(sample.copy / "App/frmMain.frx", true);
  auto form = sample.Component("frmMain");
  auto control = sample.Component("ctlBadge");
  auto fresh = Module({"Sub A()", "x = 1", "End Sub"});
  for (vbide::VBComponent* component : {form.get(), control.get(), fresh->Parent()}) {
    SCOPED_TRACE(component->Name());
    const std::string before = component->FileText();
    EXPECT_TRUE(Invert_LineNumbers_Mod(sample.ide, *component));
    EXPECT_EQ(component->FileText(), before);
  }
  EXPECT_TRUE(Shown().empty());
  vb::SetReadOnly(sample.copy / "App/frmMain.frx", false);
}

TEST_F(NumberingTest, TheIdesRefusalStopsTheRunWithItsMessages) {
  Sample sample;
  auto main = sample.Component("modMain");
  vb::SetReadOnly(sample.copy / "App/modMain.bas", true);
  const std::string before = main->FileText();
  driver.Button(vb::vbOK).Button(vb::vbOK);
  bool stop = false;
  EXPECT_FALSE(Add_Line_Numbers_Mod(sample.ide, *main, stop));
  EXPECT_TRUE(stop);
  EXPECT_EQ(main->FileText(), before);
  ASSERT_EQ(Shown().size(), 2u);
  EXPECT_NE(Shown()[0].find("Either the file modMain is readonly"), std::string::npos);
  EXPECT_NE(Shown()[1].find("Code formatting will now stop."), std::string::npos);
  // deciding first, the component is skipped without a word
  EXPECT_TRUE(Invert_LineNumbers_Mod(sample.ide, *main));
  EXPECT_EQ(Shown().size(), 2u);
  vb::SetReadOnly(sample.copy / "App/modMain.bas", false);
}

}  // namespace
}  // namespace qv::test

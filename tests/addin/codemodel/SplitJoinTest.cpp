// Split Line and Join Lines on a module, and the splitters behind them.
#include <gtest/gtest.h>

#include "../../vbide/TempCopy.h"
#include "CodeModelTest.h"
#include "codemodel/modCodeMaintainanceSplitting.h"
#include "codemodel/modGeneralCode.h"
#include "codemodel/modVBIDEFunctionsLineText.h"
#include "vbrt/files/Paths.h"

namespace qv::test {
namespace {

using SplitJoinTest = CodeModelTest;

// What the user was told while `run` ran, the one message box answered with OK.
template <class Run>
std::string Refused(Run&& run) {
  vb::ScriptedDriver driver;
  driver.Button(vb::vbOK);
  std::vector<std::string> transcript;
  auto* previous = vb::SetDriver(&driver);
  auto sink = vb::SetTranscriptSink([&](const std::string& line) { transcript.push_back(line); });
  run();
  vb::SetTranscriptSink(sink);
  vb::SetDriver(previous);
  EXPECT_EQ(driver.Pending(), 0u);
  std::string shown = vb::Join(transcript, "\n");
  const std::size_t bracket = shown.find("] ");
  if (bracket != std::string::npos) shown = shown.substr(bracket + 2);
  const std::size_t answer = shown.rfind(" -> ");
  return answer == std::string::npos ? shown : shown.substr(0, answer);
}

std::string CallOfLength(std::string_view lead, long length) {
  std::string line = std::string(lead) + "DoIt alpha, beta, gamma, delta, ";
  while (static_cast<long>(line.size()) < length) line += "x";
  return line.substr(0, static_cast<std::size_t>(length));
}

TEST_F(SplitJoinTest, OnlyLinesAsLongAsTheWidthAreSplit) {
  Options::WriteText("dsagfadsf3435sdf", "95");
  auto cm = Module({CallOfLength("    ", 94), CallOfLength("    ", 95), CallOfLength("    ", 95) + " _", "    next"});
  LineSplitter(*cm, 1, 1);
  EXPECT_EQ(cm->CountOfLines(), 4);
  LineSplitter(*cm, 3, 1);
  EXPECT_EQ(cm->CountOfLines(), 4);
  LineSplitter(*cm, 2, 5);
  ASSERT_GT(cm->CountOfLines(), 4);
  // Comma pieces keep the blank after the comma, so joined pieces stand two blanks apart.
  EXPECT_EQ(cm->Lines(2, 1), "    DoIt alpha,  beta,  gamma,  delta, _");
  EXPECT_EQ(cm->Lines(3, 1), std::string(9, ' ') + std::string(59, 'x') + " ");  // under alpha
}

// Pieces are joined only while the line they make, its " _", its line number's place and the blank
// a join leaves at the end included, stays shorter than the width: Split Line on any line of the
// result changes nothing.
TEST_F(SplitJoinTest, SplitLinesStayShorterThanTheWidthSoASecondSplitChangesNothing) {
  Options::WriteText("dsagfadsf3435sdf", "95");
  const std::string code = "    DoIt " + std::string(40, 'a') + ", " + std::string(40, 'b') + ", " +
                           std::string(40, 'c') + ", " + std::string(42, 'd');
  for (const std::string& line : {code, "120 " + code.substr(4), "    s = \"a\" & \"" + std::string(79, 'b') + "\" & c",
                                "    If (" + std::string(40, 'a') + " = 1) Or (" + std::string(40, 'b') + " = 2) Or (c = 3) Then"}) {
    SCOPED_TRACE(line.substr(0, 12));
    auto cm = Module({line});
    LineSplitter(*cm, 1, 1);
    const std::vector<std::string> once = LinesOf(*cm);
    ASSERT_GT(once.size(), 1u);
    for (const std::string& piece : once) EXPECT_LT(vb::Len(piece), 95) << piece;
    for (long i = 1; i <= cm->CountOfLines(); ++i) LineSplitter(*cm, i, 1);
    EXPECT_EQ(LinesOf(*cm), once);
  }
}

TEST_F(SplitJoinTest, CallsAndCallAssignmentsSplitUnderTheirArgumentsNeverInsideAString) {
  Options::WriteText("dsagfadsf3435sdf", "30");
  auto cm = Module({"DoSomething alpha, bravo, charlie, delta",
                    "lngTotal = CalculateTotal(lngFirst, lngSecond, lngThird)",
                    "MsgBox \"one, two, three\", vbOKOnly, \"Title, here\""});
  for (long line : {3L, 2L, 1L}) LineSplitter(*cm, line, 1);
  EXPECT_EQ(LinesOf(*cm),
            (std::vector<std::string>{"DoSomething alpha,  bravo, _", std::string(12, ' ') + "charlie,  delta ",
                                      "lngTotal = CalculateTotal(lngFirst, _", std::string(26, ' ') + "lngSecond, _",
                                      std::string(26, ' ') + "lngThird)", "MsgBox \"one, two, three\", _",
                                      std::string(7, ' ') + "vbOKOnly, _", std::string(7, ' ') + "\"Title, here\""}));
}

// VB takes at most 24 line continuations in one statement: what does not fit goes on the last line.
TEST_F(SplitJoinTest, ASplitStatementNeverHasMoreThanTwentyFourContinuations) {
  Options::WriteText("dsagfadsf3435sdf", "40");
  std::string call = "    DoIt ";
  for (int i = 0; i < 120; ++i) call += (i ? ", argument" : "argument") + std::to_string(i);
  auto cm = Module({"Sub A()", call, "End Sub"});
  LineSplitter(*cm, 2, 1);
  ASSERT_EQ(cm->CountOfLines(), 2 + 25);
  std::string joined;
  for (long i = 2; i <= 26; ++i) {
    const std::string line = cm->Lines(i, 1);
    EXPECT_EQ(line.substr(line.size() - 2) == " _", i < 26) << i;
    joined += (i < 26 ? line.substr(0, line.size() - 2) : line) + " ";
  }
  // The same statement: its words in the same order.
  auto words = [](std::string text) { return vb::Split(vb::Replace(vb::Replace(text, ",", " "), "  ", " "), " "); };
  std::vector<std::string> a, b;
  for (const std::string& w : words(call)) if (!w.empty()) a.push_back(w);
  for (const std::string& w : words(joined)) if (!w.empty()) b.push_back(w);
  EXPECT_EQ(a, b);
  EXPECT_EQ(cm->Lines(27, 1), "End Sub");
}

// Split Line on the last line of a statement continued from above: the continuations in all stay
// within VB's 24, the lines past them folded onto the last; a statement that has its 24 already is
// left as it was, and the user is told.
TEST_F(SplitJoinTest, SplittingTheLastLineOfAContinuedStatementKeepsToTwentyFourContinuations) {
  Options::WriteText("dsagfadsf3435sdf", "30");
  std::vector<std::string> lines = {"Sub A()", "    Debug.Print 1, _"};
  for (int i = 2; i < 22; ++i) lines.push_back("        " + std::to_string(i) + ", _");
  lines.push_back("        22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40");
  lines.push_back("End Sub");
  auto cm = Module(lines);
  LineSplitter(*cm, 23, 9);
  std::vector<std::string> now = LinesOf(*cm);
  ASSERT_EQ(now.size(), lines.size() + 3);
  std::string numbers;
  for (std::size_t i = 1; i <= 25; ++i) {
    EXPECT_EQ(vbide::code::IsContinued(now[i]), i < 25) << now[i];
    for (char c : now[i]) numbers += c >= '0' && c <= '9' ? std::string(1, c) : numbers.empty() || numbers.back() == ' ' ? "" : " ";
  }
  std::string expected;
  for (int i = 1; i <= 40; ++i) expected += std::to_string(i) + " ";
  EXPECT_EQ(numbers, expected);
  EXPECT_EQ(now[26], "End Sub");

  lines = {"Sub A()", "    Debug.Print 1, _"};
  for (int i = 2; i < 25; ++i) lines.push_back("        " + std::to_string(i) + ", _");
  lines.push_back("        25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40");
  lines.push_back("End Sub");
  cm = Module(lines);
  const std::string shown = Refused([&] { LineSplitter(*cm, 26, 9); });
  EXPECT_EQ(LinesOf(*cm), lines);
  EXPECT_EQ(shown, "Split Line changed nothing: it would write a statement of more than 24 line continuations, and VB "
                   "takes at most 24.");
}

// A literal's text holds no anchor: an " = " inside one puts the pieces under the statement's
// argument, not past the literal; a split whose lines would still pass 1,023 characters is not made.
TEST_F(SplitJoinTest, SplitLinesAlignOnTheCodeAndNeverPassVbsLineLimit) {
  Options::WriteText("dsagfadsf3435sdf", "95");
  const std::string select(300, 'S'), from(400, 'F');
  auto cm = Module({"    Cn.Execute \"" + select + "\" & T & \"" + from + " WHERE D = 1\" & U"});
  LineSplitter(*cm, 1, 1);
  EXPECT_EQ(LinesOf(*cm), (std::vector<std::string>{"    Cn.Execute \"" + select + "\" &  _",
                                                   std::string(15, ' ') + "T &  _",
                                                   std::string(15, ' ') + "\"" + from + " WHERE D = 1\" &  _",
                                                   std::string(15, ' ') + "U"}));

  // The anchor, the "(" of an If line's call, stands after a long piece.
  const std::vector<std::string> far = {"    If a = 1 Or s = \"" + std::string(500, 's') + "\" Or IsReady(x) Then"};
  cm = Module(far);
  const std::string shown = Refused([&] { LineSplitter(*cm, 1, 1); });
  EXPECT_EQ(LinesOf(*cm), far);
  EXPECT_EQ(shown.rfind("Split Line changed nothing: it would write a line of ", 0), 0u) << shown;

  // An ".Add" that stands only in a literal anchors nothing: the arguments go under the first one.
  const std::string title = "Add one with the .Add button " + std::string(40, 't');
  cm = Module({"        MsgBox \"" + title + "\", vbOKOnly, \"Adding\""});
  LineSplitter(*cm, 1, 1);
  EXPECT_EQ(LinesOf(*cm), (std::vector<std::string>{"        MsgBox \"" + title + "\", _",
                                                   std::string(15, ' ') + "vbOKOnly,  \"Adding\" "}));
}

TEST_F(SplitJoinTest, NumberedLinesKeepTheirNumberWithOrWithoutAColon) {
  Options::WriteText("dsagfadsf3435sdf", "40");
  auto cm = Module({"120 Call Report(alpha, beta, gamma, delta, epsilon)",
                    "130: Call Report(alpha, beta, gamma, delta, epsilon)"});
  LineSplitter(*cm, 2, 1);
  LineSplitter(*cm, 1, 1);
  auto lines = LinesOf(*cm);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0].substr(0, 17), "120 Call Report(a");
  std::string all = vb::Join(lines, "\n");
  EXPECT_EQ(vb::InStr(all, "120"), 1);
  EXPECT_EQ(Count_Occurrences(all, "120"), 1);
  EXPECT_EQ(Count_Occurrences(all, "130:"), 1);
  for (const char* word : {"alpha", "beta", "gamma", "delta", "epsilon"}) EXPECT_EQ(Count_Occurrences(all, word), 2) << word;
  // Joined again, each statement is what it was.
  JoinLines(*cm, 2, 1);
  EXPECT_EQ(vb::RTrim(vb::Replace(cm->Lines(1, 1), "  ", " ")), "120 Call Report(alpha, beta, gamma, delta, epsilon)");
}

TEST_F(SplitJoinTest, JoinGivesOneLineFromAnyLineOfTheStatement) {
  for (long caret : {1L, 2L, 3L}) {
    auto cm = Module({"x = a + _", "    b + _", "    c", "y = 1 + _", "    2"});
    JoinLines(*cm, caret, 3);
    EXPECT_EQ(LinesOf(*cm), (std::vector<std::string>{"x = a + b + c", "y = 1 + _", "    2"})) << caret;
  }
  auto cm = Module({"x = 1", "y = 2"});
  JoinLines(*cm, 1, 1);
  JoinLines(*cm, 2, 1);
  EXPECT_EQ(LinesOf(*cm), (std::vector<std::string>{"x = 1", "y = 2"}));
}

// A name may end in "_" (value_): only a blank then "_" continues a line.
TEST_F(SplitJoinTest, JoinTakesOnlyTheLinesAStatementGoesOnOver) {
  auto cm = Module({"x = value_", "Call Foo(1, _", "    2)"});
  JoinLines(*cm, 3, 1);
  EXPECT_EQ(LinesOf(*cm), (std::vector<std::string>{"x = value_", "Call Foo(1, 2)"}));
  // A comment continued behind a statement stays a comment of its own lines.
  cm = Module({"x = 1 + _", "    2 ' sum _", "    of two"});
  JoinLines(*cm, 3, 1);
  JoinLines(*cm, 1, 1);
  EXPECT_EQ(LinesOf(*cm), (std::vector<std::string>{"x = 1 + 2 ' sum _", "    of two"}));
}

// VB loads no line of more than 1,023 characters: such a join is not made, and the user is told.
TEST_F(SplitJoinTest, AJoinLongerThanVbTakesIsNotMade) {
  const std::string a(600, 'a'), b(600, 'b');
  auto cm = Module({"s = \"" + a + "\" & _", "    \"" + b + "\""});
  const auto before = LinesOf(*cm);
  vb::ScriptedDriver driver;
  driver.Button(vb::vbOK);
  std::vector<std::string> transcript;
  auto* previous = vb::SetDriver(&driver);
  auto sink = vb::SetTranscriptSink([&](const std::string& line) { transcript.push_back(line); });
  JoinLines(*cm, 2, 1);
  vb::SetTranscriptSink(sink);
  vb::SetDriver(previous);
  EXPECT_EQ(LinesOf(*cm), before);
  EXPECT_EQ(driver.Pending(), 0u);
  EXPECT_GT(vb::InStr(vb::Join(transcript, "\n"),
                      "Join Lines changed nothing: it would write a line of 1211 characters, and VB takes at most 1023."),
            0);
}

// A comment is the user's prose: Split Line cuts the code in front of it and leaves its text whole.
TEST_F(SplitJoinTest, SplitLineCutsTheCodeAndNeverTheComment) {
  Options::WriteText("dsagfadsf3435sdf", "40");
  const std::string comment = "' the limits: 9,223,372,036,854,775,807 and 1,023, as documented";
  auto cm = Module({"    " + comment, "    DoIt alpha, beta, gamma, delta, epsilon   " + comment,
                    "    DoIt alpha, beta " + comment});
  LineSplitter(*cm, 3, 1);
  LineSplitter(*cm, 2, 1);
  LineSplitter(*cm, 1, 1);
  // "delta," stays off the first line: with its " _" that line would be as long as the width.
  EXPECT_EQ(LinesOf(*cm), (std::vector<std::string>{"    " + comment, "    DoIt alpha,  beta,  gamma, _",
                                                   std::string(9, ' ') + "delta,  epsilon    " + comment,
                                                   "    DoIt alpha, beta " + comment}));
  // A statement commented out whole, as a form of a real project holds one: the line its comment
  // goes on into is the comment's too, however much it reads like code.
  Options::WriteText("dsagfadsf3435sdf", "95");
  const std::vector<std::string> commentedOut = {
      "                   ' Dim vv",
      "                      ' vv = \"Select * From [\" & _",
      "                        .Fields(\"OUT_File\") & \"_OUT] Where RunNumber = \" & .Fields(\"RUN\").Value",
      "                       "};
  cm = Module(commentedOut);
  LineSplitter(*cm, 3, 1);
  EXPECT_EQ(LinesOf(*cm), commentedOut);
}

TEST_F(SplitJoinTest, ReadOnlyModuleShowsTheMessageAndStaysUnchanged) {
  vbide::testing::TempCopy copy(vbide::testing::OwnFixtures());
  vbide::VBE ide;
  ide.OpenProject(vb::PathText(copy / "Main/Main.vbp"));
  auto locked = ide.VBProjects().Item(1)->VBComponents().Item("modLocked");
  auto cm = locked->CodeModule();
  cm->InsertLines(cm->CountOfLines() + 1, "x = a + _\r\n    b");
  vb::SetReadOnly(locked->HostFile(), true);
  std::string before = cm->Lines(1, cm->CountOfLines());
  vb::ScriptedDriver driver;
  driver.Button(vb::vbOK);
  std::vector<std::string> transcript;
  auto* previous = vb::SetDriver(&driver);
  auto sink = vb::SetTranscriptSink([&](const std::string& line) { transcript.push_back(line); });
  JoinLines(*cm, cm->CountOfLines(), 1);
  vb::SetTranscriptSink(sink);
  vb::SetDriver(previous);
  EXPECT_EQ(driver.Pending(), 0u);
  EXPECT_EQ(cm->Lines(1, cm->CountOfLines()), before);
  std::string shown = vb::Join(transcript, "\n");
  EXPECT_GT(vb::InStr(shown, "Either the file modLocked is readonly or it's checked in within Source Code control."), 0)
      << shown;
}

TEST(Splitters, EachKindBreaksAtItsSeparatorsUnderItsAnchor) {
  EXPECT_EQ(Split_If_Logical_Line("If (a = 1) Or (b = 2) Or (c = 3) Then", 20, 0),
            "If (a = 1) Or _\r\n   (b = 2) Or _\r\n   (c = 3) Then");
  EXPECT_EQ(Split_If_Function_Line("If a = 1 Or b = 2 Then", 10, 0), "");  // no "(" to align under
  EXPECT_EQ(Split_Sub_Call_Line("    MsgBox alpha, beta, gamma", 20, 0),
            "    MsgBox alpha, _\r\n           beta, _\r\n           gamma");
  EXPECT_EQ(Split_Sub_Call_Line("    MsgBox alpha, beta, gamma", 28, 0),
            "    MsgBox alpha,  beta, _\r\n           gamma ");
  EXPECT_EQ(Split_Sub_Call_Line("    MsgBox alpha, beta, gamma", 20, 4),
            "    MsgBox alpha, _\r\n               beta, _\r\n               gamma");
  EXPECT_EQ(Split_Variable_Assignment_Line("s = \"a\" & \"b\" & \"c\"", 10, 0),
            "s = \"a\" &  _\r\n    \"b\" &  _\r\n    \"c\"");
  EXPECT_EQ(Split_Collection_Add_Line("col.Add item, key", 10, 0), "col.Add item, _\r\n        key");
  EXPECT_EQ(Split_Sub_Call_Line("DoIt", 2, 0), "");
  std::vector<std::string> pieces{"a And b And c", "d"};
  EXPECT_EQ(Split_Array_Elements(pieces, " And ", " And"), (std::vector<std::string>{"a And", "b And", "c", "d"}));
}

}  // namespace
}  // namespace qv::test

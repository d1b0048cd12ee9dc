// Split Line and Join Lines on a module, and the splitters behind them.
#include <gtest/gtest.h>

#include "../../vbide/TempCopy.h"
#include "CodeModelTest.h"
#include "codemodel/modCodeMaintainanceSplitting.h"
#include "codemodel/modGeneralCode.h"
#include "codemodel/modVBIDEFunctionsLineText.h"
#include "vbrt/Paths.h"

namespace qv::test {
namespace {

using SplitJoinTest = CodeModelTest;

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
  EXPECT_EQ(LinesOf(*cm), (std::vector<std::string>{"    " + comment, "    DoIt alpha,  beta,  gamma,  delta, _",
                                                   std::string(9, ' ') + "epsilon    " + comment,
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

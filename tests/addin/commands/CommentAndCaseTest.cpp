// Comment blocks, Comment and Uncomment Block, and the selection-case commands on a code pane.
#include <gtest/gtest.h>

#include <functional>

#include "RecoderTest.h"
#include "vbide/LineStore.h"

namespace qv::test {
namespace {

using Lines = std::vector<std::string>;
using CommentAndCaseTest = RecoderTest;

const std::string kRule = "'" + std::string(67, '*');

TEST_F(CommentAndCaseTest, ThreeLineBlockBetweenCodeLinesIsSetOffAndTakesTheCursor) {
  auto cm = Pane({"Sub A()", "    x = 1", "    y = 2", "End Sub"});
  Write_3Line_Comment_Block(*cm, 3);
  EXPECT_EQ(LinesOf(*cm), (Lines{"Sub A()", "    x = 1", " ", "    " + kRule, "    '*       ", "    " + kRule, " ",
                                 "    y = 2", "End Sub"}));
  EXPECT_EQ(Selection(), (Lines{"5", "7", "5", "7"}));
  EXPECT_TRUE(reports.empty());
}

TEST_F(CommentAndCaseTest, BlockIndentationFollowsWhatComesBelowAnEmptyLine) {
  // Above End Sub: column 1; above an indented Exit: the indentation of the code above it.
  auto cm = Pane({"Sub A()", "      x = 1", "", "End Sub"});
  Write_5Line_Comment_Block(*cm, 3);
  EXPECT_EQ(cm->Lines(4, 1), kRule);
  EXPECT_EQ(cm->Lines(5, 1), "'*   ");
  cm = Pane({"Sub A()", "      x = 1", "", "    Exit Sub", "End Sub"});
  Write_3Line_Comment_Block(*cm, 3);
  EXPECT_EQ(cm->Lines(4, 1), "      " + kRule);
  // Another comment character: the rule repeats its first character, the middle line holds it whole.
  Options::WriteText("CoCh10", "=-");
  cm = Pane({"    x = 1"});
  Write_3Line_Comment_Block(*cm, 1);
  EXPECT_EQ(LinesOf(*cm), (Lines{"    '" + std::string(67, '='), "    '=-       ", "    '" + std::string(67, '='), " ",
                                 "    x = 1"}));
  EXPECT_TRUE(reports.empty());
}

TEST_F(CommentAndCaseTest, BlockAtTheModulesEdgesIsWrittenWithoutAnError) {
  // Line 1 has nothing above it; empty lines up to the module's end count as a procedure's end.
  auto cm = Pane({"", ""});
  Write_3Line_Comment_Block(*cm, 1);
  EXPECT_EQ(LinesOf(*cm), (Lines{kRule, "'*       ", kRule, "", ""}));
  EXPECT_EQ(Selection(), (Lines{"2", "3", "2", "3"}));
  EXPECT_TRUE(reports.empty());
}

TEST_F(CommentAndCaseTest, NoBlockWhenTwentyOneEmptyLinesSettleNothing) {
  Lines lines{"Sub A()"};
  for (int i = 0; i < 23; ++i) lines.push_back("");
  lines.push_back("    x = 1");
  lines.push_back("End Sub");
  auto cm = Pane(lines);
  Write_3Line_Comment_Block(*cm, 2);
  EXPECT_EQ(LinesOf(*cm), lines);
}

TEST_F(CommentAndCaseTest, CommentAndUncommentBlockWorkOnWholeSelectedLines) {
  auto cm = Pane({"a", "    b", "", "c"}, 1, 3, 3, 1);
  Write_Comment_Block(*pane);
  EXPECT_EQ(LinesOf(*cm), (Lines{"'a", "'    b", "'", "c"}));
  EXPECT_EQ(Selection(), (Lines{"1", "1", "1", "1"}));

  cm = Pane({"'a", "'b", "", "x"}, 1, 1, 3, 1);
  Write_Uncomment_Block(*pane);
  EXPECT_EQ(LinesOf(*cm), (Lines{"a", "b", "", "x"}));
  // A line without its apostrophe, or an empty line that is not the last, refuses the whole block.
  for (const Lines& refused : {Lines{"'a", "b", "'c"}, Lines{"'a", "", "'c"}}) {
    cm = Pane(refused, 1, 1, 3, 2);
    Write_Uncomment_Block(*pane);
    EXPECT_EQ(LinesOf(*cm), refused);
  }
  // One line whose apostrophe follows blanks keeps the blanks.
  cm = Pane({"    'x = 1"}, 1, 6);
  Write_Uncomment_Block(*pane);
  EXPECT_EQ(LinesOf(*cm), (Lines{"    x = 1"}));
}

// A line VB loads stays one it loads: with an apostrophe more it would pass 1,023 characters.
TEST_F(CommentAndCaseTest, CommentBlockRefusesALineItWouldMakeTooLong) {
  const Lines lines{"x = 1", "s = \"" + std::string(1017, 'a') + "\""};
  auto cm = Pane(lines, 1, 1, 2, 1);
  driver.Button(vb::vbOK);
  Write_Comment_Block(*pane);
  EXPECT_EQ(LinesOf(*cm), lines);
  EXPECT_EQ(driver.Pending(), 0u);
  EXPECT_NE(vb::Join(transcript, "\n").find("Comment Block changed nothing: it would write a line of 1024 characters, "
                                             "and VB takes at most 1023."),
            std::string::npos);
}

// A comment line inside a continued statement would end the statement there.
TEST_F(CommentAndCaseTest, CommentBlockOnAContinuationLineGoesAboveTheStatement) {
  auto cm = Pane({"Sub A()", "    x = 1", "    MsgBox \"a\" & _", "        \"b\" & _", "        \"c\"", "End Sub"});
  Write_3Line_Comment_Block(*cm, 5);
  EXPECT_EQ(LinesOf(*cm), (Lines{"Sub A()", "    x = 1", " ", "    " + kRule, "    '*       ", "    " + kRule, " ",
                                 "    MsgBox \"a\" & _", "        \"b\" & _", "        \"c\"", "End Sub"}));
  EXPECT_TRUE(reports.empty());
}

// Commenting out a class's procedures and bringing them back keeps their hidden attribute lines:
// For Each over the collection still finds its enumerator.
TEST_F(CommentAndCaseTest, CommentThenUncommentBlockGivesAClassBackByteForByte) {
  const std::string file =
      "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\n"
      "Attribute VB_Name = \"colItems\"\r\nAttribute VB_GlobalNameSpace = False\r\n"
      "Attribute VB_Creatable = True\r\nAttribute VB_PredeclaredId = False\r\nAttribute VB_Exposed = False\r\n"
      "Option Explicit\r\n\r\nPrivate mcol As Collection\r\n\r\n"
      "Public Property Get Item(ByVal vntIndexKey As Variant) As clsItem\r\n"
      "Attribute Item.VB_UserMemId = 0\r\n    Set Item = mcol(vntIndexKey)\r\nEnd Property\r\n\r\n"
      "Public Property Get NewEnum() As IUnknown\r\nAttribute NewEnum.VB_UserMemId = -4\r\n"
      "Attribute NewEnum.VB_MemberFlags = \"40\"\r\n    Set NewEnum = mcol.[_NewEnum]\r\nEnd Property\r\n\r\n"
      "Public Function Count() As Long\r\n    Count = mcol.Count ' items\r\nEnd Function\r\n";
  auto component = project->VBComponents().Add(vbide::vbext_ct_ClassModule);
  component->LoadFromText(file, "colItems.cls");
  pane = vbe.OpenCodeWindow(component);
  auto cm = component->CodeModule();
  const long last = cm->CountOfLines();
  pane->SetSelection(1, 1, last, 1);
  Write_Comment_Block(*pane);
  ASSERT_EQ(cm->Lines(1, 1), "'Option Explicit");
  pane->SetSelection(1, 1, last, 1);
  Write_Uncomment_Block(*pane);
  EXPECT_EQ(component->FileText(), file);
  EXPECT_TRUE(reports.empty());
}

// Comment Block over a whole module, again and again, up to the module's size limit (made small
// here): the pass that meets it is reported with error 7 and changes nothing, so every line
// carries as many apostrophes as passes landed, and Uncomment Block takes each of them back.
TEST_F(CommentAndCaseTest, APassRefusedAtTheSizeLimitChangesNothing) {
  Lines lines;
  for (int i = 0; i < 300; ++i) lines.push_back("    x = " + std::to_string(i));
  const Lines original = lines;
  auto cm = Pane(lines);
  const vbide::detail::LineStore::Limits was = vbide::detail::LineStore::Bounds();
  vbide::detail::LineStore::Bounds().cap = 64 * 1024;
  int landed = 0;
  for (; landed < 1000; ++landed) {
    pane->SetSelection(1, 1, 300, 1);
    Write_Comment_Block(*pane);
    if (!reports.empty()) break;
  }
  vbide::detail::LineStore::Bounds() = was;
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].Number, vb::vbErrOutOfMemory);
  EXPECT_GT(landed, 10);
  for (std::string& line : lines) line = std::string(static_cast<std::size_t>(landed), '\'') + line;
  EXPECT_EQ(LinesOf(*cm), lines);
  for (int pass = 0; pass < landed; ++pass) {
    pane->SetSelection(1, 1, 300, 1);
    Write_Uncomment_Block(*pane);
  }
  EXPECT_EQ(LinesOf(*cm), original);
}

// Fifty rounds of each whole-module command leave the module holding a few times its text: each
// pass is one edit, and what it left unused is reclaimed when it lands.
TEST_F(CommentAndCaseTest, FiftyRoundsOfEachCommandKeepTheModuleAFewTimesItsText) {
  Lines lines;
  for (int i = 0; i < 2000; ++i) lines.push_back("    x" + std::to_string(i) + " = Total(" + std::to_string(i) + ") + 1");
  auto cm = Pane(lines);
  const struct {
    const char* name;
    std::function<void()> there, back;
  } commands[] = {
      {"comments", [&] { Write_Comment_Block(*pane); }, [&] { Write_Uncomment_Block(*pane); }},
      {"case", [&] { MakeSelectionCase(*pane, "ucase"); }, [&] { MakeSelectionCase(*pane, "lcase"); }},
  };
  for (const auto& command : commands) {
    SCOPED_TRACE(command.name);
    for (int round = 0; round < 50; ++round) {
      for (const auto& pass : {command.there, command.back}) {
        pane->SetSelection(1, 1, 2000, 30);
        pass();
      }
      std::size_t text = 0;
      for (long line = 1; line <= cm->CountOfLines(); ++line) text += cm->Line(line).size();
      ASSERT_LE(cm->HeldSize(), 4 * text + 4096) << round;
    }
  }
  EXPECT_TRUE(reports.empty());
}

TEST_F(CommentAndCaseTest, CaseCommandsChangeOnlyTheSelectedCharacters) {
  auto cm = Pane({"abcdefgh", "ijklmn", "rest"}, 1, 5, 2, 3);
  MakeSelectionCase(*pane, "ucase");
  EXPECT_EQ(LinesOf(*cm), (Lines{"abcdEFGH", "IJklmn", "rest"}));
  EXPECT_EQ(Selection(), (Lines{"1", "5", "2", "3"}));

  cm = Pane({"x = HELLO big WORLD"}, 1, 5, 1, 20);
  MakeSelectionCase(*pane, "PROPER");
  EXPECT_EQ(cm->Lines(1, 1), "x = Hello Big World");
  MakeSelectionCase(*pane, "LCASE");
  EXPECT_EQ(cm->Lines(1, 1), "x = hello big world");
  // A cursor alone selects nothing to change.
  pane->SetSelection(1, 5, 1, 5);
  MakeSelectionCase(*pane, "UCASE");
  EXPECT_EQ(cm->Lines(1, 1), "x = hello big world");
}

TEST_F(CommentAndCaseTest, SelectionCutCountsEveryLineBreakAsTwoCharacters) {
  EXPECT_EQ(ExtractStringFromMultiLineString("abcdefgh\r\nijklmn", 1, 3, true, 5), "klmn");
  EXPECT_EQ(ExtractStringFromMultiLineString("abcdefgh\r\nijklmn", 1, 3, false, 5), "efgh\r\nij");
  EXPECT_EQ(ExtractStringFromMultiLineString("ab\r\ncd\r\nef", 2, 2, false, 1), "ab\r\ncd\r\ne");
}

}  // namespace
}  // namespace qv::test

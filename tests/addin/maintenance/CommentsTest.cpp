// Comment formatting: stars on comment lines, rule lines around blocks of two or more, blank lines
// between a block and its code, and the refusal of a read-only module.
#include <gtest/gtest.h>

#include "MaintenanceTest.h"
#include "maintenance/modCodeMaintainance.h"
#include "vbrt/files/Paths.h"

namespace qv::test {
namespace {

using Lines = std::vector<std::string>;

class CommentsTest : public MaintenanceTest {
 protected:
  Lines Formatted(const Lines& lines, long startLine = 1) {
    auto cm = Module(lines);
    long endLine = cm->CountOfLines();
    EXPECT_TRUE(Format_Comments(*cm, startLine, endLine));
    return LinesOf(*cm);
  }
};

const std::string kStars = "'" + std::string(66, '*');

TEST_F(CommentsTest, BlocksAreFramedAndSetOffSingleLinesOnlyStarred) {
  Options::WriteText("CoCh10", "*");
  EXPECT_EQ(Formatted({"x = 1", "' first", "' second", "y = 2", "' lone", "z = 3", "w = 4"}),
            (Lines{"x = 1", "", kStars, "'* first", "'* second", kStars, "", "y = 2", "'* lone", "z = 3", "w = 4"}));
  // blank lines already there are not doubled; the rules carry the block's indentation
  EXPECT_EQ(Formatted({"x = 1", "", "    ' a", "    'b", "", "y = 2"}),
            (Lines{"x = 1", "", "    " + kStars, "    '* a", "    'b", "    " + kStars, "", "y = 2"}));
  // a framed block (a procedure header) gets no second frame
  EXPECT_EQ(Formatted({"x = 1", "'" + std::string(75, '*'), "' Name: Foo", "'" + std::string(75, '*'),
                              "Sub Foo()", "End Sub"}),
            (Lines{"x = 1", "'" + std::string(75, '*'), "'* Name: Foo", "'" + std::string(75, '*'), "Sub Foo()",
                   "End Sub"}));
  // a code line with a comment, and an apostrophe in a string, are no comment lines
  EXPECT_EQ(Formatted({"x = 1 ' a", "s = \"it's\"", "y = 2"}), (Lines{"x = 1 ' a", "s = \"it's\"", "y = 2"}));
}

// A comment ending in " _" goes on over the next line: nothing may come between them, or the
// commented-out code below would come alive.
TEST_F(CommentsTest, AContinuedCommentIsOneComment) {
  Options::WriteText("CoCh10", "*");
  EXPECT_EQ(Formatted({"x = 1", "    ' first", "    ' second, continued _", "  Debug.Print x", "y = 2", "z = 3"}),
            (Lines{"x = 1", "", "    " + kStars, "    '* first", "    '* second, continued _", "  Debug.Print x",
                   "    " + kStars, "", "y = 2", "z = 3"}));
  // a lone continued comment, and a code line whose comment goes on: no line between, no star
  // on the comment's further lines
  EXPECT_EQ(Formatted({"x = 1", "y = 2 ' note _", "  it's ' here", "' after", "z = 3", "w = 4"}),
            (Lines{"x = 1", "y = 2 ' note _", "  it's ' here", "'* after", "z = 3", "w = 4"}));
}

// A star more would take the comment past 1,023 characters: the module stays as it was.
TEST_F(CommentsTest, AStarThatWouldMakeALineTooLongChangesNothing) {
  Options::WriteText("CoCh10", "*");
  const Lines lines{"x = 1", "' a", "' " + std::string(1021, 'c'), "y = 2", "z = 3"};
  auto cm = Module(lines);
  long endLine = cm->CountOfLines();
  driver.Button(vb::vbOK);
  EXPECT_TRUE(Format_Comments(*cm, 1, endLine));
  EXPECT_EQ(LinesOf(*cm), lines);
  EXPECT_EQ(driver.Pending(), 0u);
  EXPECT_NE(vb::Join(transcript, "\n").find("changed nothing: it would write a line of 1024 characters"), std::string::npos);
}

TEST_F(CommentsTest, TheModulesLastLineIsNeverCurrent) {
  Options::WriteText("CoCh10", "*");
  EXPECT_EQ(Formatted({"x = 1", "' a", "' b"}), (Lines{"x = 1", "", kStars, "'* a", "' b"}));
  EXPECT_EQ(Formatted({"' only"}), (Lines{"'* only"}));
}

TEST_F(CommentsTest, TheCommentCharacterMakesTheRules) {
  Options::WriteText("CoCh10", "=");
  const std::string rule = "'" + std::string(66, '=');
  EXPECT_EQ(Formatted({"x = 1", "' a", "' b", "y = 2"}), (Lines{"x = 1", "", rule, "'* a", "'* b", rule, "", "y = 2"}));
  EXPECT_EQ(Formatted({"'==========", "' a", "'==========", "y = 2"}),
            (Lines{"'==========", "'* a", "'==========", "y = 2"}));
  // without a character every comment line counts as framed: only the stars are written
  Options::WriteText("CoCh10", "");
  EXPECT_EQ(Formatted({"x = 1", "' a", "' b", "y = 2"}), (Lines{"x = 1", "'* a", "'* b", "y = 2"}));
}

TEST_F(CommentsTest, StartsAfterTheDeclarationsAndRefusesABackwardRange) {
  Options::WriteText("CoCh10", "*");
  EXPECT_EQ(Formatted({"' a", "' b", "Sub Foo()", "' c", "End Sub"}, 3),
            (Lines{"' a", "' b", "Sub Foo()", "'* c", "End Sub"}));
  auto cm = Module({"x = 1", "' a"});
  long endLine = 1;
  EXPECT_FALSE(Format_Comments(*cm, 2, endLine));
  EXPECT_EQ(LinesOf(*cm), (Lines{"x = 1", "' a"}));
}

TEST_F(CommentsTest, AReadOnlyModuleIsRefusedUnchangedAndTheRunStops) {
  Options::WriteText("CoCh10", "*");
  Sample sample;
  auto main = sample.Component("modMain");
  vb::SetReadOnly(sample.copy / "App/modMain.bas", true);
  auto cm = main->CodeModule();
  const std::string before = cm->Lines(1, cm->CountOfLines());
  driver.Button(vb::vbOK).Button(vb::vbOK);
  long endLine = cm->CountOfLines();
  EXPECT_FALSE(Format_Comments(*cm, cm->CountOfDeclarationLines() + 1, endLine));
  EXPECT_EQ(cm->Lines(1, cm->CountOfLines()), before);
  ASSERT_EQ(Shown().size(), 2u);
  EXPECT_NE(Shown()[0].find("Either the file modMain is readonly or it's checked in within Source Code control."),
            std::string::npos);
  EXPECT_NE(Shown()[1].find("Code formatting will now stop."), std::string::npos);
  vb::SetReadOnly(sample.copy / "App/modMain.bas", false);
}

}  // namespace
}  // namespace qv::test

// Remove All Comments: code kept to the blank before its comment, whole-line comments gone,
// strings respected, continued comments, the cursor moved up, and member attributes kept.
#include <gtest/gtest.h>

#include "MaintenanceTest.h"
#include "maintenance/modVBIDEFunctionsLineNumbers.h"
#include "vbrt/edge/App.h"
#include "vbrt/files/Paths.h"

namespace qv::test {
namespace {

using RemoveCommentsTest = MaintenanceTest;
using Lines = std::vector<std::string>;

TEST_F(RemoveCommentsTest, CommentsGoCodeAndStringsStay) {
  auto cm = Module({"Option Explicit ' opt",
                    "' a whole line",
                    "Sub A()",
                    "    s = \"it's\" ' trailing",
                    "    t = \"say \"\"hi\"\" 'x\"",
                    "    ' indented",
                    "",
                    "    x = 1 ' see _",
                    "      more of it _",
                    "      and the end",
                    "    y = m_ ' uses m_",
                    "    w = 3",
                    "    z = 2 ' a 5\" disk",
                    "End Sub ' last"});
  EXPECT_TRUE(RemoveAllCommentsFromCM(*cm, true, true, false));
  EXPECT_EQ(vb::Screen().MousePointer, vb::vbDefault);
  EXPECT_EQ(LinesOf(*cm), (Lines{"Option Explicit ", "Sub A()", "    s = \"it's\" ", "    t = \"say \"\"hi\"\" 'x\"", "",
                                 "    x = 1 ", "    y = m_ ", "    w = 3",
                                 "    z = 2 ", "End Sub "}));
}

// A line a comment goes on over is comment throughout: text before an apostrophe on it, or a
// quote inside the comment, must not bring comment text back as code.
TEST_F(RemoveCommentsTest, ALineTheCommentGoesOnOverIsDroppedWhole) {
  auto cm = Module({"Sub A()",
                    "    ' call it like: _",
                    "    DoSomething ' this way",
                    "    x = 1 ' a 5\" disk _",
                    "    Kill strPath",
                    "    y = 2",
                    "End Sub"});
  EXPECT_TRUE(RemoveAllCommentsFromCM(*cm, true, false, false));
  EXPECT_EQ(LinesOf(*cm), (Lines{"Sub A()", "    x = 1 ", "    y = 2", "End Sub"}));
}

// A comment line that a continued statement goes on into ends the statement: it goes with the
// " _" that leads to it, or the next statement would join the first.
TEST_F(RemoveCommentsTest, ACommentEndingAContinuedStatementTakesItsContinuationAlong) {
  for (const bool drop : {true, false}) {
    auto cm = Module({"Sub A()", "    Debug.Print 1; _", "        2; _", "        'tail", "    Debug.Print 3",
                      "    x = 1 + _\t", "      2 ' two", "End Sub"});
    EXPECT_TRUE(RemoveAllCommentsFromCM(*cm, drop, false, false));
    Lines expected = {"Sub A()", "    Debug.Print 1; _", "        2;", "    Debug.Print 3", "    x = 1 + _\t",
                      "      2 ", "End Sub"};
    if (!drop) expected.insert(expected.begin() + 3, "        ");
    EXPECT_EQ(LinesOf(*cm), expected) << (drop ? "dropped" : "kept");
  }
}

TEST_F(RemoveCommentsTest, WithoutDropTheIndentationOfAWholeLineCommentStays) {
  auto cm = Module({"Sub A()", "    ' gone", "End Sub"});
  EXPECT_TRUE(RemoveAllCommentsFromCM(*cm, false, false, false));
  EXPECT_EQ(LinesOf(*cm), (Lines{"Sub A()", "    ", "End Sub"}));
}

TEST_F(RemoveCommentsTest, TheCursorMovesUpByTheLinesDroppedAboveIt) {
  auto cm = Module({"' 1", "' 2", "Sub A()", "' 4", "x = 1", "y = 2", "z = 3", "w = 4", "v = 5", "u = 6", "End Sub"});
  cm->CodePane()->SetSelection(10, 3, 10, 3);
  EXPECT_TRUE(RemoveAllCommentsFromCM(*cm, true, false, true));
  long sl = 0, el = 0;
  vb::Column sc, ec;
  cm->CodePane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ(sl, 7);
  EXPECT_EQ(sc.Number(), 3);
  EXPECT_EQ(cm->Lines(7, 1), "u = 6");
}

TEST(ChangeQuotesTest, BlanksEveryStringAndEndsOnAnUnpairedQuote) {
  EXPECT_EQ(ChangeQuotes("x = \"a'b\" ' c"), "x =       ' c");
  EXPECT_EQ(ChangeQuotes("x = \"a\"\"b\""), "x =" + std::string(7, ' '));
  EXPECT_EQ(ChangeQuotes("x = 1 ' 5\" disk"), "x = 1 ' 5      ");
}

// A property's description and a WithEvents variable's help id are attributes of their members:
// the rewrite must not cut the members out and put them back.
TEST_F(RemoveCommentsTest, MemberAttributesSurviveAndAModuleWithoutCommentsIsNotTouched) {
  Sample sample;
  auto customer = sample.Component("clsCustomer");
  const std::string before = customer->FileText();
  EXPECT_TRUE(RemoveAllCommentsFromCM(*customer->CodeModule(), true, true, false));
  const std::string text = customer->FileText();
  EXPECT_NE(text, before);
  EXPECT_NE(text.find("Attribute Name.VB_Description = \"The customer's display name\""), std::string::npos);
  EXPECT_NE(text.find("Attribute mobjTimer.VB_VarHelpID = -1"), std::string::npos);
  auto files = sample.ide.VBProjects().Item(2)->VBComponents().Item("modFiles");
  auto cm = files->CodeModule();
  EXPECT_TRUE(RemoveAllCommentsFromCM(*cm, true, true, false));
  files->SetIsDirty(false);
  const std::string stripped = files->FileText();
  EXPECT_TRUE(RemoveAllCommentsFromCM(*cm, true, true, false));
  EXPECT_FALSE(files->IsDirty());
  EXPECT_EQ(files->FileText(), stripped);
}

TEST_F(RemoveCommentsTest, AReadOnlyModuleIsReportedAndLeftAsItWas) {
  Sample sample;
  auto main = sample.Component("modMain");
  vb::SetReadOnly(sample.copy / "App/modMain.bas", true);
  const std::string before = main->FileText();
  EXPECT_FALSE(RemoveAllCommentsFromCM(*main->CodeModule(), true, true, false));
  EXPECT_EQ(main->FileText(), before);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].Number, 40198);
  EXPECT_NE(reports[0].Source.find(".modVBIDEFunctions.RemoveAllCommentsFromCM"), std::string::npos);
  vb::SetReadOnly(sample.copy / "App/modMain.bas", false);
}

}  // namespace
}  // namespace qv::test

// Where tools may write lines: the places a statement may start in a procedure's body, the place for
// whole lines at a caret, and where an error handler's lines go.
#include <gtest/gtest.h>

#include "codemodel/CodeModelTest.h"
#include "codemodel/WritePlaces.h"

namespace qv::test {
namespace {

class WritePlacesTest : public CodeModelTest {};

// Line numbers in the comments below are the module's.
const std::vector<std::string> kModule = {
    "Option Explicit",                                 // 1
    "Private Const N As Long = 5",                     // 2
    "",                                                // 3
    "' above the title",                               // 4
    "Public Sub C1() ' note _",                        // 5
    "    more note",                                   // 6
    "    a = 1 + _",                                   // 7
    "        2",                                       // 8
    "    Select Case k",                               // 9
    "    ' which",                                     // 10
    "    Case 1",                                      // 11
    "        x = value_",                              // 12
    "    End Select",                                  // 13
    "End Sub",                                         // 14
    "Public Sub Reset(): End Sub",                     // 15
    "#If VBA7 Then",                                   // 16
    "Sub Hook(ByVal h As LongPtr)",                    // 17
    "#Else",                                           // 18
    "Sub Hook(ByVal h As Long)",                       // 19
    "#End If",                                         // 20
    "    h = 0",                                       // 21
    "End Sub: ' x",                                    // 22
    "",                                                // 23
};

TEST_F(WritePlacesTest, AStatementStartsOnlyInsideABodyAfterAWholeStatement) {
  auto cm = Module(kModule);
  const CodeReading read(*cm);
  struct Case {
    long line;
    long near;  // StatementPlaceNear
    long lines;  // LinesPlaceNear
  };
  const Case cases[] = {
      {1, 0, 1},     // the declarations
      {2, 0, 2},
      {4, 0, 4},     // the comments above a title: between procedures
      {5, 7, 5},     // the title: its body's first place; whole lines may go above the title
      {6, 7, 5},     // the comment continued behind the title is the title's
      {8, 7, 7},     // the continued statement: before its first line
      {10, 9, 9},    // between Select Case and its first Case: the nearest place around
      {11, 12, 12},
      {12, 12, 12},
      {14, 14, 14},  // the End line takes lines above it
      {15, 0, 15},   // a procedure written on one line has no body
      {18, 21, 21},  // #Else between two titles: below the block's #End If
      {19, 21, 21},
      {22, 22, 22},
      {23, 0, 23},   // after the last End
      {30, 0, 24},   // past the module's end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(StatementPlaceNear(read, *cm, c.line), c.near);
    EXPECT_EQ(LinesPlaceNear(read, *cm, c.line), c.lines);
  }
  EXPECT_FALSE(IsStatementPlace(read, *cm, 8));
  EXPECT_FALSE(IsStatementPlace(read, *cm, 11));
  EXPECT_TRUE(IsStatementPlace(read, *cm, 13));
}

TEST_F(WritePlacesTest, AHandlerGoesBelowTheWholeTitleBlockAndAboveTheEnd) {
  auto cm = Module(kModule);
  struct Case {
    long title;
    long after;
    long end;
  };
  const Case cases[] = {
      {5, 6, 14},   // the continued comment belongs to the title
      {15, 0, 15},  // one line: no room
      {17, 20, 22}, // both titles of the #If pair, then the End with its comment
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const HandlerPlace place = HandlerPlaceOf(*cm, c.title);
    EXPECT_EQ(place.after, c.after);
    EXPECT_EQ(place.end, c.end);
  }

  // The End behind the module's closing #End If; no End at all; code in front of the End.
  auto guarded = Module({"Option Explicit", "#If True Then", "Private Function F(ByVal x As Long) As Long",
                         "    F = x", "End Function", "#End If"});
  EXPECT_EQ(HandlerPlaceOf(*guarded, 3).after, 3);
  EXPECT_EQ(HandlerPlaceOf(*guarded, 3).end, 5);
  auto open = Module({"Sub A()", "    x = 1", "Sub B()", "End Sub"});
  EXPECT_EQ(HandlerPlaceOf(*open, 1).end, 0);
  auto crowded = Module({"Sub A()", "    x = 1", "    y = 2: End Sub"});
  EXPECT_FALSE(HandlerPlaceOf(*crowded, 1));
  EXPECT_EQ(HandlerPlaceOf(*crowded, 1).end, 3);
}

TEST(WritePlacesLine, ABlockHoldsStatementsToRunOutsideItsWholeProcedures) {
  const struct {
    const char* lines;
    bool run;
  } cases[] = {
      {"x = 1", true},
      {"' note\r\n\r\nDim a As Long, b", false},
      {"Private Declare Function F Lib \"k\" () As Long\r\nPublic Const C = 1", false},
      {"Private Enum E\r\n    One = 1\r\nEnd Enum", false},
      {"#If VBA7 Then\r\nDefLng A-Z\r\n#End If", false},
      {"DefBool B\r\nDefByte Y\r\nDefDate D", false},
      {"Default = 1", true},
      {"Private Sub S()\r\n    x = 1\r\nEnd Sub", false},
      {"Sub T(): x = 1: End Sub", false},
      {"Dim a As Long: a = 1", true},
      {"Retry:", true},
      {"ReDim a(1 To _\r\n    2)", true},
      {"Static n As Long", true},
  };
  for (const auto& c : cases) EXPECT_EQ(HoldsStatementsToRun(c.lines), c.run) << c.lines;
}

TEST(WritePlacesLine, OnlyABlankThenAnUnderscoreContinuesCode) {
  EXPECT_TRUE(ContinuedInCode("a = 1 + _"));
  EXPECT_TRUE(ContinuedInCode("a = 1 + _   "));
  EXPECT_FALSE(ContinuedInCode("x = value_"));
  EXPECT_FALSE(ContinuedInCode("Function F() As Rec_"));
  EXPECT_FALSE(ContinuedInCode("x = 1 ' note _"));  // the comment goes on, not the code
  EXPECT_TRUE(IsContinued("x = 1 ' note _"));
}

}  // namespace
}  // namespace qv::test

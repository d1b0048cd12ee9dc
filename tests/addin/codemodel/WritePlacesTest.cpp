// Where tools may write lines: the places a statement may start in a procedure's body, the place for
// whole lines at a caret, and where an error handler's lines go.
#include <gtest/gtest.h>

#include "codemodel/CodeModelTest.h"
#include "codemodel/WritePlaces.h"
#include "codemodel/modGeneralCode.h"
#include "vbrt/errors/VbError.h"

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

// Each kind of line at carets all over a module: statements only in a body, declarations only in
// the declarations (below Option, outside a Type or Enum), Dim and Const in either, procedures only
// between procedures; a mixed block nowhere. Continuation lines written from column 1 are part of
// their statement as indented ones are.
TEST_F(WritePlacesTest, EachKindOfLineGoesWhereVbTakesIt) {
  auto cm = Module({
      "' module notes",                  // 1
      "DefLng A-Z",                      // 2
      "Private Type Rec",                // 3
      "    a As Long",                   // 4
      "End Type",                        // 5
      "Private Enum Kind",               // 6
      "    One",                         // 7
      "End Enum",                        // 8
      "Private mlngX As Long",           // 9
      "",                                // 10
      "Private Sub A()",                 // 11
      "    Debug.Print 1",               // 12
      "End Sub",                         // 13
      "",                                // 14
      "Private Sub B()",                 // 15
      "    Select Case _",               // 16
      "x",                               // 17
      "    Case 1",                      // 18
      "    End Select",                  // 19
      "    Dim a As _",                  // 20
      "Long",                            // 21
      "End Sub",                         // 22
  });
  const CodeReading read(*cm);
  struct Case {
    long caret;
    long statements, declarations, locals, procedures;
  };
  const Case cases[] = {
      {1, 0, 3, 3, 10},     // above a Def<type> line (as above Option): declarations below it; a procedure below the declarations
      {4, 0, 3, 3, 10},     // a Type's member: above the Type
      {5, 0, 6, 6, 10},     // a Type's End line: below it, never inside
      {7, 0, 6, 6, 10},     // an Enum's member: above the Enum
      {8, 0, 9, 9, 10},     // an Enum's End line: below it
      {9, 0, 9, 9, 10},
      {10, 0, 10, 10, 10},  // the blank line below the declarations
      {12, 12, 10, 12, 14}, // a body: a procedure below its End
      {14, 0, 10, 10, 14},  // between procedures
      {18, 19, 10, 19, 23}, // the first Case below `Select Case _` / `x`: no statement above it
      {21, 20, 10, 20, 23}, // `Dim a As _` / `Long`: above its first line
      {22, 22, 10, 22, 23}, // the End line
      {30, 22, 10, 22, 23}, // past the module's end
  };
  const std::string statements = "Debug.Print 3", declarations = "Private mlngY As Long", locals = "Dim n As Long",
                    procedure = "Private Sub C()\r\n    Debug.Print 3\r\nEnd Sub";
  // The whole module read, or only the lines around the caret, as the pasting tools read it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caret);
    for (const CodeReading& r : {read, CodeReading::Around(*cm, c.caret)}) {
      EXPECT_EQ(BlockPlaceNear(r, *cm, c.caret, statements), c.statements);
      EXPECT_EQ(BlockPlaceNear(r, *cm, c.caret, declarations), c.declarations);
      EXPECT_EQ(BlockPlaceNear(r, *cm, c.caret, locals), c.locals);
      EXPECT_EQ(BlockPlaceNear(r, *cm, c.caret, procedure), c.procedures);
      EXPECT_EQ(BlockPlaceNear(r, *cm, c.caret, declarations + "\r\n" + statements), 0);
    }
  }
  EXPECT_EQ(DeclarationsEnd(*cm), 10);
}

// Between a Select Case and its first Case in any build: directives between them are passed over,
// and a place in an #If branch looks above the block's #If.
TEST_F(WritePlacesTest, TheSelectCaseGapReachesPastDirectives) {
  auto cm = Module({
      "Sub W(ByVal wMsg As Long)",        // 1
      "    Select Case wMsg",             // 2
      "    #If Themed = True Then",       // 3
      "    Case 1",                       // 4
      "        W = 1",                    // 5
      "    #Else",                        // 6
      "    Case 1",                       // 7
      "        W = 2",                    // 8
      "    #End If",                      // 9
      "    Case 2",                       // 10
      "    End Select",                   // 11
      "    Select Case wMsg",             // 12
      "    #If Themed Then",              // 13
      "    Case 3",                       // 14
      "    #End If",                      // 15
      "    Case 4",                       // 16
      "    End Select",                   // 17
      "End Sub",                          // 18
  });
  const CodeReading read(*cm);
  const struct {
    long caret, place;
  } cases[] = {
      {4, 5},    // the first branch's first Case: below it
      {7, 6},    // the #Else branch's: above the #Else, the end of the first branch
      {10, 10},  // every build has had its Case
      {16, 15},  // a build without Themed has had no Case yet: inside the branch, below its Case
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StatementPlaceNear(read, *cm, c.caret), c.place) << c.caret;
    EXPECT_EQ(StatementPlaceNear(CodeReading::Around(*cm, c.caret), *cm, c.caret), c.place) << c.caret;
  }
  EXPECT_FALSE(IsStatementPlace(read, *cm, 16));
}

TEST(WritePlacesLine, ABlockIsOfTheKindOfItsLines) {
  const struct {
    const char* lines;
    BlockKind kind;
  } cases[] = {
      {"x = 1", BlockKind::Statements},
      {"' only a note\r\n", BlockKind::Any},
      {"' note\r\n\r\nDim a As Long, b", BlockKind::Locals},
      {"Private Declare Function F Lib \"k\" () As Long\r\nPublic Const C = 1", BlockKind::Declarations},
      {"Private Enum E\r\n    One = 1\r\nEnd Enum", BlockKind::Declarations},
      {"#If VBA7 Then\r\nDefLng A-Z\r\n#End If", BlockKind::Declarations},
      {"DefBool B\r\nDefByte Y\r\nDefDate D", BlockKind::Declarations},
      {"Const K = 1\r\nType T\r\n    Sub As Long\r\nEnd Type", BlockKind::Declarations},
      {"Default = 1", BlockKind::Statements},
      {"Private Sub S()\r\n    x = 1\r\nEnd Sub", BlockKind::Procedures},
      {"Sub T(): x = 1: End Sub", BlockKind::Procedures},
      {"Dim a As Long: a = 1", BlockKind::Statements},
      {"Retry:", BlockKind::Statements},
      {"ReDim a(1 To _\r\n    2)", BlockKind::Statements},
      {"Static n As Long", BlockKind::Statements},  // VB takes Static in a procedure only
      {"Private m As Long\r\nx = 1", BlockKind::Mixed},
      {"Dim a As Long\r\nSub S()\r\nEnd Sub", BlockKind::Mixed},
      {"Private Sub C()\r\n    Debug.Print 3", BlockKind::Mixed},  // no End
      {"    x = 1\r\nEnd Sub", BlockKind::Mixed},
      {"#Else\r\nSub S()\r\nEnd Sub\r\n#End If", BlockKind::Mixed},
      {"#Else\r\nx = 1", BlockKind::Mixed},  // a stray #Else or #End If
      {"#End If\r\n#If A Then\r\nx = 1", BlockKind::Mixed},
      // Only an object module takes these.
      {"Public Event Changed(ByVal n As Long)", BlockKind::ObjectDeclarations},
      {"Implements IThing\r\nPrivate m As Long\r\nDim n As Long", BlockKind::ObjectDeclarations},
      {"Private WithEvents mSrc As clsSrc", BlockKind::ObjectDeclarations},
      {"Dim WithEvents mSrc As clsSrc", BlockKind::ObjectDeclarations},
      {"Event Changed()\r\nx = 1", BlockKind::Mixed},
  };
  for (const auto& c : cases) EXPECT_EQ(KindOfBlock(c.lines), c.kind) << c.lines;
}

// A refused block is told what it mixes or lacks, which no caret can mend.
TEST(WritePlacesLine, AMixedBlockSaysWhatItMixes) {
  const struct {
    const char* lines;
    const char* why;
  } cases[] = {
      {"Private m As Long\r\nx = 1", "mix declarations with statements"},
      {"x = 1\r\nSub S()\r\nEnd Sub", "mix statements with whole procedures"},
      {"Sub S()\r\nEnd Sub\r\nImplements IThing", "mix whole procedures with declarations"},
      {"Private Sub C()\r\n    Debug.Print 3", "hold a procedure without its End"},
      {"    x = 1\r\nEnd Sub", "hold an End Sub without what it ends"},
      {"#Else\r\nx = 1", "hold an #Else, #ElseIf or #End If without its #If"},
      {"#If A Then\r\nx = 1", "hold an #If without its #End If"},
      {"x = 1", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadBlock(c.lines).why, c.why) << c.lines;
}

// Declarations that end inside an #If block whose branches hold procedures too end in one build
// only: a line added at their end goes above that #If, where every build has it before its first
// procedure; with the #If above the Option lines there is no such place.
TEST_F(WritePlacesTest, DeclarationsEndingInsideAnIfBlockOfProceduresGoAboveIt) {
  auto cm = Module({
      "Option Explicit",                                                  // 1
      "#If Win64 Then",                                                   // 2
      "Private Declare PtrSafe Function F Lib \"k\" () As LongPtr",       // 3
      "Private Sub A()",                                                  // 4
      "End Sub",                                                          // 5
      "#Else",                                                            // 6
      "Private Declare Function F Lib \"k\" () As Long",                  // 7
      "Private Sub A()",                                                  // 8
      "End Sub",                                                          // 9
      "#End If",                                                          // 10
      "Private Sub B()",                                                  // 11
      "    x = 1",                                                        // 12
      "End Sub",                                                          // 13
  });
  EXPECT_EQ(DeclarationsEnd(*cm), 2);
  for (long caret : {4L, 12L, 20L})
    EXPECT_EQ(BlockPlaceNear(CodeReading::Around(*cm, caret), *cm, caret, "Private mlngY As Long"), 2) << caret;
  Create_Constant(*cm, "VERSION_TEXT", "1.0", "Private");
  EXPECT_EQ(cm->Lines(2, 1), "Private Const VERSION_TEXT = 1.0");
  EXPECT_EQ(cm->Lines(3, 1), "#If Win64 Then");

  // Nested: above the outermost #If; a block closed before the first procedure changes nothing.
  cm = Module({"Option Explicit", "#If A Then", "#If B Then", "Private m As Long", "Sub S()", "End Sub", "#End If",
               "#End If"});
  EXPECT_EQ(DeclarationsEnd(*cm), 2);
  cm = Module({"Option Explicit", "#If A Then", "Private m As Long", "#End If", "Sub S()", "End Sub"});
  EXPECT_EQ(DeclarationsEnd(*cm), 5);

  cm = Module({"#If Win64 Then", "Option Explicit", "Private m As LongPtr", "Sub S()", "End Sub", "#End If"});
  EXPECT_THROW(DeclarationsEnd(*cm), vb::VbError);
  EXPECT_EQ(BlockPlaceNear(CodeReading::Around(*cm, 4), *cm, 4, "Private mlngY As Long"), 0);
}

// A whole procedure given with the caret in declarations that end inside an #If block goes below
// that block: inside a branch it would be in one build only, above it before declarations.
TEST_F(WritePlacesTest, AProcedureForDeclarationsEndingInsideAnIfBlockGoesBelowIt) {
  const std::string procedure = "Private Sub P()\r\nEnd Sub";
  auto cm = Module({"Option Explicit", "#If Win64 Then", "Private Declare PtrSafe Function F Lib \"k\" () As LongPtr",
                    "Private Sub A()", "End Sub", "#Else", "Private Declare Function F Lib \"k\" () As Long",
                    "Private Sub A()", "End Sub", "#End If", "Private Sub B()", "End Sub"});
  for (long caret : {1L, 3L}) EXPECT_EQ(BlockPlaceNear(CodeReading::Around(*cm, caret), *cm, caret, procedure), 11) << caret;
  cm = Module({"#If Win64 Then", "Option Explicit", "Private m As LongPtr", "Sub S()", "End Sub", "#Else",
               "Option Explicit", "Private m As Long", "Sub S()", "End Sub", "#End If"});
  for (long caret : {2L, 3L}) EXPECT_EQ(BlockPlaceNear(CodeReading::Around(*cm, caret), *cm, caret, procedure), 12) << caret;
  // Declarations that end outside every block keep the place below them.
  cm = Module({"Option Explicit", "Private m As Long", "", "Sub S()", "End Sub"});
  EXPECT_EQ(BlockPlaceNear(CodeReading::Around(*cm, 2), *cm, 2, procedure), 3);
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

// The add-in's reader of VB code: statements, comments, literals and labels of a line, and a
// module's directive blocks and procedures read by lines (copies, one-line procedures, titles in
// alternative branches).
#include <gtest/gtest.h>

#include "codemodel/CodeModelTest.h"
#include "codemodel/CodeReader.h"
#include "codemodel/modGeneralCode.h"

namespace qv::test {
namespace {

// Checks how a line of VB is cut into statements, comment, literals and label, and how a module's
// lines are grouped into procedures and directive blocks. The helper here turns the begin and end
// offsets that ReadCodeLine gives back into text, so the table of single lines can compare plain
// strings. The module tests build a CodeReading from numbered lines and ask it for procedures,
// blocks, places and spans. Module lines count from 1, and the numbers beside the source lines are
// the ones the expectations use.
std::vector<std::string> Statements(std::string_view line) {
  std::vector<std::string> out;
  for (auto [b, e] : ReadCodeLine(line).statements) out.emplace_back(line.substr(b, e - b));
  return out;
}

TEST(CodeReaderLine, LiteralsCommentsLabelsAndSeparatorsAsTheCompilerReadsThem) {
  struct Case {
    const char* line;
    // Text without the blanks around it, the colons between statements, the label or the comment;
    // a line with only a comment has none.
    std::vector<std::string> statements;
    std::string comment;  // from the comment's start
    // Given without its colon. A line number counts as a label too, so 1082 is expected in front
    // of End Sub, while Else before a colon stays a statement.
    std::string label;
  };
  const Case cases[] = {
      {"x = \"a: b ' c\": y = 2 ' note: yes", {"x = \"a: b ' c\"", "y = 2"}, "' note: yes", ""},
      {"    s = \"say \"\"hi\"\": 'x'\"", {"s = \"say \"\"hi\"\": 'x'\""}, "", ""},
      {"Retry: x = 1: Rem done: really", {"x = 1"}, "Rem done: really", "Retry"},
      {"1082 End Sub", {"End Sub"}, "", "1082"},
      {"Else: x = 1", {"Else", "x = 1"}, "", ""},
      {"t = #12:30:00 PM#: Print #1, t#", {"t = #12:30:00 PM#", "Print #1, t#"}, "", ""},
      {"Call Go(Name:=\"a\")", {"Call Go(Name:=\"a\")"}, "", ""},
      {"    ' Returns:", {}, "' Returns:", ""},
      {"Public Sub Reset(): End Sub", {"Public Sub Reset()", "End Sub"}, "", ""},
      {"Remark = 1", {"Remark = 1"}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const CodeLine read = ReadCodeLine(c.line);
    EXPECT_EQ(Statements(c.line), c.statements);
    // The comment is an offset into the line. Where a row expects no comment the offset must equal
    // the line's length, since substr then gives an empty text and a larger offset would throw.
    EXPECT_EQ(std::string_view(c.line).substr(read.comment), c.comment);
    EXPECT_EQ(read.label, c.label);
  }
  // The comma inside the first literal does not split it, so there are two literals and not three.
  EXPECT_EQ(ReadCodeLine("x = Array(\"a, b\", \"c\")").literals.size(), 2u);
  // The closing statement may be the last of several on the title's own line, with a comment after
  // it.
  EXPECT_TRUE(EndsProcedure("Public Function Count() As Long: Count = 1: End Function ' one"));
  // The same words inside a literal or a comment close nothing.
  EXPECT_FALSE(EndsProcedure("x = \"End Sub\" ' End Sub"));
  EXPECT_EQ(DirectiveOf("  #EndIf"), Directive::EndIf);
  EXPECT_EQ(DirectiveOf("#End If ' VBA7"), Directive::EndIf);
  // A # that does not open the line belongs to a date literal here.
  EXPECT_EQ(DirectiveOf("x = #1/1/2000#"), Directive::None);
}

class CodeReaderTest : public CodeModelTest {};

TEST_F(CodeReaderTest, ProceduresAreReadByLinesWithCopiesOneLinersAndAlternativeTitles) {
  auto cm = Module({"Option Explicit",                       // 1
                    "#If VBA7 Then",                         // 2
                    "Private Sub Hook(ByVal h As LongPtr)",  // 3
                    "#Else",                                 // 4
                    "Private Sub Hook(ByVal h As Long)",     // 5
                    "#End If",                               // 6
                    "End Sub",                               // 7
                    "#If Release Then",                      // 8
                    "Public Sub Go()",                       // 9
                    "End Sub",                               // 10
                    "#Else",                                 // 11
                    "Public Sub Go(): End Sub",              // 12
                    "#End If",                               // 13
                    "Public Sub Tail( _",                    // 14
                    "    a As Long)",                        // 15
                    "End Sub",                               // 16
                    ""});                                    // 17
  const CodeReading read(*cm);
  struct Expect {
    const char* name;
    // The range from start to last is wider than title to end: it takes in directives above the
    // title and blank lines below the end. Tail runs from 13, the #End If above it, to 17, while
    // its code is 14 to 16.
    long start, title, titleLast, end, last;
    std::vector<long> others;
    bool oneLine;
  };
  const Expect expected[] = {{"Hook", 2, 3, 3, 7, 7, {5}, false},
                             {"Go", 8, 9, 9, 10, 10, {}, false},
                             {"Go", 11, 12, 12, 12, 12, {}, true},
                             {"Tail", 13, 14, 15, 16, 17, {}, false}};
  // An assertion that stops the test, because the loop below indexes the procedures by the
  // expected count.
  ASSERT_EQ(read.Procedures().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const ProcedureLines& p = read.Procedures()[i];
    const Expect& e = expected[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(p.name, e.name);
    EXPECT_EQ((std::vector<long>{p.start, p.title, p.titleLast, p.end, p.last}),
              (std::vector<long>{e.start, e.title, e.titleLast, e.end, e.last}));
    EXPECT_EQ(p.otherTitles, e.others);
    EXPECT_EQ(p.OneLine(), e.oneLine);
  }
  // Compares addresses, so the answer has to be the very element that Procedures() holds.
  EXPECT_EQ(read.ProcedureAt(12), &read.Procedures()[2]);
  EXPECT_EQ(read.ProcedureAt(1), nullptr);
  ASSERT_EQ(read.Blocks().size(), 2u);
  EXPECT_EQ(read.Blocks()[1].ifLine, 8);
  EXPECT_EQ(read.Blocks()[1].branchLines, std::vector<long>{11});
  EXPECT_EQ(read.Blocks()[1].endLine, 13);
  // A Place counts blocks from 1, so block 2 is Blocks()[1]; branch 0 is the one under #If and
  // branch 1 the first #Else. A default Place is outside the blocks.
  EXPECT_EQ(read.PlaceOf(9), (Place{2, 0}));
  EXPECT_EQ(read.PlaceOf(12), (Place{2, 1}));
  EXPECT_EQ(read.PlaceOf(14), (Place{}));
  EXPECT_EQ(read.PlaceOf(6), (Place{1, 1}));  // an #End If in the block it closes
  EXPECT_EQ(read.PlaceAfter(6), (Place{}));
  EXPECT_EQ(read.PlaceAfter(8), (Place{2, 0}));
  EXPECT_EQ(read.StatementStart(15), 14);
  // The tools that look for a title from a range's start pass over the directives above it.
  EXPECT_EQ(GetProcedureRealStartLine(*cm, 2, false), 3);
  // Both copies of Go, with the #End If that closes them; a name in any letter case.
  using Spans = std::vector<std::pair<long, long>>;
  EXPECT_EQ(read.LinesOf("go", vbide::vbext_pk_Proc), (Spans{{8, 13}}));
  EXPECT_EQ(read.LinesOf("Hook", vbide::vbext_pk_Proc), (Spans{{2, 7}}));
  // The kind has to match as well as the name; otherwise the list is empty.
  EXPECT_EQ(read.LinesOf("Go", vbide::vbext_pk_Get), Spans{});
}

// Copies apart from each other keep their own spans; nested blocks made only of copies close too.
TEST_F(CodeReaderTest, TheLinesOfAProcedureDefinedTwiceTakeTheDirectivesAroundThem) {
  // Block B (3 to 8) holds two copies of P and nothing else, and A (2 to 9) holds only B, so the
  // first span widens to 2 to 9. Q lies between that and block C, which keeps 12 to 15 a span of
  // its own.
  auto cm = Module({"Option Explicit",  // 1
                    "#If A Then",       // 2
                    "#If B Then",       // 3
                    "Sub P()",          // 4
                    "End Sub",          // 5
                    "#Else",            // 6
                    "Sub P(): End Sub", // 7
                    "#End If",          // 8
                    "#End If",          // 9
                    "Sub Q()",          // 10
                    "End Sub",          // 11
                    "#If C Then",       // 12
                    "Sub P()",          // 13
                    "End Sub",          // 14
                    "#End If",          // 15
                    "Sub R()",          // 16
                    "End Sub"});        // 17
  const CodeReading read(*cm);
  EXPECT_EQ(read.LinesOf("P", vbide::vbext_pk_Proc), (std::vector<std::pair<long, long>>{{2, 9}, {12, 15}}));
  // A block that holds another procedure too keeps its directives, the last range's #End If too.
  auto shared = Module({"Option Explicit", "#If A Then", "Sub P()", "End Sub", "Sub Q()", "End Sub", "#Else",
                        "Sub P(): End Sub", "#End If"});
  EXPECT_EQ(CodeReading(*shared).LinesOf("P", vbide::vbext_pk_Proc),
            (std::vector<std::pair<long, long>>{{3, 4}, {8, 8}}));
}

}  // namespace
}  // namespace qv::test

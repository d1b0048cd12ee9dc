// The corpus check's own reading of VB code and its comparisons, on the shapes real code has.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Checks.h"
#include "VbCode.h"

namespace corpus {
namespace {

std::string Lines(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

TEST(CorpusCode, TokensKeepLiteralsCommentsAndSeparatorsApart) {
  struct Case {
    std::string text;
    std::vector<std::string> tokens;  // kind letter + text
  };
  const std::vector<Case> cases = {
      {"x = \"a ' b: c\" ' note", {"Wx", "P=", "S\"a ' b: c\"", "C' note"}},
      {"Debug.Print 1: Rem Comment", {"WDebug", "P.", "WPrint", "N1", ":", "CRem Comment"}},
      {"Foo a:=1", {"WFoo", "Wa", "P:=", "N1"}},
      {"s = Left$(t, &HFF)", {"Ws", "P=", "WLeft$", "P(", "Wt", "P,", "N&HFF", "P)"}},
      {"Remark = \"\"\"\"", {"WRemark", "P=", "S\"\"\"\""}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    for (const Token& t : Tokenize(c.text))
      got.push_back(t.kind == Token::Colon ? ":" : std::string(1, "WNSC:P"[t.kind]) + t.text);
    EXPECT_EQ(got, c.tokens) << c.text;
  }
}

TEST(CorpusCode, ProceduresUnderDirectivesOneLineProceduresAndLabels) {
  Module m = Parse(Lines({"Attribute VB_Name = \"m\"", "Option Explicit", "#If VBA7 Then",
                          "Private Sub Hook(ByVal h As LongPtr)", "#Else", "Private Sub Hook(ByVal h As Long)",
                          "#End If", "errHandler: ' retry", "10    x = 1 _", "      + 2", "End Sub",
                          "Public Function Count() As Long: End Function", "' Returns:",
                          "Private Declare Sub Sleep Lib \"kernel32\" (ByVal ms As Long)"}));
  EXPECT_EQ(m.header, 1);
  ASSERT_EQ(m.procedures.size(), 2u);
  EXPECT_EQ(m.procedures[0].kind + " " + m.procedures[0].name, "Sub Hook");
  EXPECT_TRUE(m.procedures[0].alternativeTitles);
  EXPECT_EQ(m.logical[static_cast<std::size_t>(m.procedures[0].end)].first, 10);
  EXPECT_EQ(m.procedures[1].title, m.procedures[1].end);
  EXPECT_EQ(m.logical[6].label, "errHandler");
  EXPECT_EQ(m.logical[7].label, "10");
  EXPECT_EQ(m.logical[7].last, 9);
  EXPECT_TRUE(m.logical[5].directive);
  EXPECT_EQ(m.logical[5].context, "");
  EXPECT_NE(m.logical[4].context, m.logical[2].context);
  EXPECT_EQ(m.owner.back(), -1);
}

TEST(CorpusCode, EachComparisonFindsItsFault) {
  const std::vector<std::string> body = {"Attribute VB_Name = \"m\"", "Option Explicit", "Sub A()",
                                         "#If Win64 Then", "    Dim h As LongLong", "#Else", "    Dim h As Long",
                                         "#End If", "    h = 1 ' set", "End Sub"};
  auto with = [&](std::size_t line, const std::string& text) {
    std::vector<std::string> l = body;
    l[line] = text;
    return Lines(l);
  };
  const std::string before = Lines(body);
  struct Case {
    const char* what;
    Differences (*compare)(const std::string&, const std::string&);
    std::string after;
    bool wrong;
  };
  const std::vector<Case> cases = {
      {"a statement numbered", CompareNumbered, with(8, "10    h = 1 ' set"), false},
      {"a number run into the code", CompareNumbered, with(9, "10End Sub"), true},
      {"a declaration numbered", CompareNumbered, with(4, "10  Dim h As LongLong"), true},
      {"a directive numbered", CompareNumbered, with(3, "10 #If Win64 Then"), true},
      {"a line outside numbered", CompareNumbered, with(1, "10 Option Explicit"), true},
      {"indented", CompareIndented, with(8, "        h = 1 ' set"), false},
      {"End deeper than its title", CompareIndented, with(9, "    End Sub"), true},
      {"indenting changed code", CompareIndented, with(8, "    h = 2 ' set"), true},
      {"a trailing comment re-spaced", CompareIndented, with(8, "    h = 1    ' set"), false},
      {"a declaration moved right beside numbered lines", CompareNumbered, with(4, "        Dim h As LongLong"), false},
      {"comment removed", CompareWithoutComments, with(8, "    h = 1"), false},
      {"code removed with a comment", CompareWithoutComments, with(8, "    ' set"), true},
      {"Dims joined across branches", CompareDeclarationsMoved,
       Lines({"Attribute VB_Name = \"m\"", "Option Explicit", "Sub A()", "    Dim h As LongLong, h As Long",
              "#If Win64 Then", "#Else", "#End If", "", "    h = 1 ' set", "End Sub"}),
       true},
      {"Dims left in place", CompareDeclarationsMoved, with(8, "    h = 1"), false},
      {"a procedure lost in the sort", CompareProceduresSorted, with(9, "End Function"), true},
      {"lines sorted", CompareLinesSorted, Lines({body[0], body[1], body[2], body[3], body[4], body[5], body[6],
                                                   body[7], body[9], body[8]}), false},
      {"a line lost in the sort", CompareLinesSorted, with(8, body[7]), true},
      {"Exit Function in a Sub", CompareGenerated, with(8, "    Exit Function"), true},
      {"a header field refreshed", CompareHeadersRefreshed, before, false},
  };
  for (const Case& c : cases) EXPECT_EQ(!c.compare(before, c.after).empty(), c.wrong) << c.what;
  const std::string header = Lines({"'*  Name         : A", "Sub A()", "End Sub"});
  EXPECT_TRUE(CompareHeadersRefreshed(header, Lines({"'*  Name         : B", "Sub A()", "End Sub"})).empty());
  EXPECT_FALSE(CompareHeadersRefreshed(header, Lines({"'*  Name         : A", "Sub A()", "Exit Sub"})).empty());
  const std::string labels = Lines({"Sub A()", "errHandler:", "End Sub"});
  EXPECT_FALSE(CompareGenerated(labels, Lines({"Sub A()", "errHandler:", "errHandler:", "End Sub"})).empty());
}

}  // namespace
}  // namespace corpus

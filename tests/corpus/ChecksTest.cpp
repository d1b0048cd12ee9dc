// The corpus check's own reading of VB code and its comparisons, on the shapes real code has.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Checks.h"
#include "StillCompiles.h"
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

// A Type's members are members, whatever word they spell: `sUB As Long` is no title.
TEST(CorpusCode, TypeAndEnumMembersAreNoTitles) {
  Module m = Parse(Lines({"Attribute VB_Name = \"m\"", "Private Type QSStack", "    sLB As Long", "    sUB As Long",
                          "End Type", "Public Enum Kinds", "    Function1 = 1", "End Enum", "Sub A()", "End Sub"}));
  ASSERT_EQ(m.procedures.size(), 1u);
  EXPECT_EQ(m.procedures[0].name, "A");
}

TEST(CorpusCode, ADimWithoutTypeIsAVariant) {
  Module m = Parse(Lines({"Sub A()", "    Dim Target(0 To 2), n As Long", "    Dim b As Long, Target(0 To 2) As Variant",
                          "    Const K = 1", "End Sub"}));
  EXPECT_EQ(Declarators(m.logical[1].statements[0])[0], Declarators(m.logical[2].statements[0])[1]);
  EXPECT_EQ(Declarators(m.logical[3].statements[0])[0], "CONST K = 1");
}

// Each rule of what VB loads and compiles, broken once; the same shape kept apart by #If branches,
// or already broken before, is no fault.
TEST(CorpusCode, StillCompilesFindsWhatVbRefuses) {
  std::string continued = "    x = 1";
  for (int i = 0; i < 25; ++i) continued += " _\r\n        + 1";
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::string fault;  // a part of the fault's key; empty: none
  };
  const std::vector<Case> cases = {
      {"a long line", {"Sub A()", "    s = \"" + std::string(1100, 'a') + "\"", "End Sub"}, "1,023"},
      {"25 continuations", {"Sub A()", continued, "End Sub"}, "24 line continuations"},
      {"24 continuations", {"Sub A()", continued.substr(0, continued.rfind(" _")), "End Sub"}, ""},
      {"no End", {"Sub A()", "    x = 1"}, "has no End"},
      {"End of another kind", {"Sub A()", "End Function"}, "ends with End FUNCTION"},
      {"#If left open", {"#If A Then", "Sub A()", "End Sub"}, "#If without #End If"},
      {"a label twice", {"Sub A()", "L1:", "10 x = 1", "L1:", "End Sub"}, "label or line number L1"},
      {"a line number twice", {"Sub A()", "10 x = 1", "10 x = 2", "End Sub"}, "label or line number 10"},
      {"a label in both branches", {"Sub A()", "#If A Then", "L1: x = 1", "#Else", "L1: x = 2", "#End If", "End Sub"}, ""},
      {"a parameter declared again", {"Sub A(ByVal strName As String)", "    Dim strName AS String", "End Sub"},
       "name declared STRNAME"},
      {"a Dim split at a comma of its bounds", {"Sub A()", "    Dim g(1 To 2, 1 To 3) As Long, g AS Long", "End Sub"},
       "name declared G"},
      {"a Dim in both branches", {"Sub A()", "#If Win64 Then", "    Dim p As LongLong", "#Else", "    Dim p As Long",
                                  "#End If", "End Sub"}, ""},
      {"ReDim of a Dim", {"Sub A()", "    Dim a() As Long", "    ReDim a(3)", "End Sub"}, ""},
      {"a module name twice", {"Private mstrA As String", "Private mstrA As String"}, "name declared MSTRA"},
      {"Property Get and Let", {"Property Get V() As Long", "End Property", "Property Let V(ByVal n As Long)",
                                "End Property"}, ""},
      {"an Attribute below code", {"Function F() As Long", "    On Error GoTo errHandler",
                                   "Attribute F.VB_Description = \"d\"", "errHandler:", "End Function"}, "Attribute"},
      {"Attributes under both titles", {"#If VBA7 Then", "Function F() As LongPtr", "Attribute F.VB_Description = \"d\"",
                                        "#Else", "Function F() As Long", "Attribute F.VB_Description = \"d\"",
                                        "#End If", "    F = 1", "End Function"}, ""},
      {"On Error GoTo nowhere", {"Sub A()", "    On Error GoTo errHandler", "End Sub"}, "On Error GoTo errHandler"},
      {"On Error GoTo a label in the other branch", {"Sub A()", "#If A Then", "    On Error GoTo L", "#Else", "L:",
                                                     "#End If", "End Sub"}, "On Error GoTo L"},
      {"a long name", {"Sub A()", "    " + std::string(256, 'n') + " = 1", "End Sub"}, "255"},
  };
  for (const Case& c : cases) {
    std::string keys;
    for (const CompileFault& f : CompileFaults(Lines(c.lines))) keys += f.key + "; ";
    if (c.fault.empty()) EXPECT_EQ(keys, "") << c.what;
    else EXPECT_NE(keys.find(c.fault), std::string::npos) << c.what << ": " << keys;
  }
  const std::string twice = Lines({"Sub A()", "10 x = 1", "10 x = 2", "End Sub"});
  EXPECT_TRUE(CompareStillCompiles(twice, twice + "\r\n").empty());
  EXPECT_FALSE(CompareStillCompiles(Lines({"Sub A()", "End Sub"}), twice).empty());
}

TEST(CorpusCode, RewrittenCodeComparisons) {
  const std::string members = Lines({"Sub A()", "    r.Left = 1", "    r.Top = 2", "End Sub"});
  const std::string inWith = Lines({"Sub A()", "    With src", "    r.Left = .X", "    r.Top = .Y", "    End With", "End Sub"});
  const std::string split = Lines({"Sub A()", "    x = a + b ' 9,223,372", "End Sub"});
  const std::string numbered = Lines({"Sub A()", "10  x = 1", "    y = 2", "End Sub"});
  struct Case {
    const char* what;
    Differences (*compare)(const std::string&, const std::string&);
    std::string before, after;
    bool wrong;
  };
  const std::vector<Case> cases = {
      {"a With block", CompareWithExpanded, members,
       Lines({"Sub A()", "    With r", "", "    \t.Left = 1", "    \t.TOP = 2", "    End With", "End Sub"}), false},
      {"a member of the enclosing With", CompareWithExpanded, inWith,
       Lines({"Sub A()", "    With src", "    With r", "    .Left = .X", "    .Top = .Y", "    End With",
              "    End With", "End Sub"}),
       true},
      {"nothing changed", CompareWithExpanded, inWith, inWith, false},
      {"code split", CompareTokensExact, split,
       Lines({"Sub A()", "    x = a _", "        + b ' 9,223,372", "End Sub"}), false},
      {"a comment split", CompareTokensExact, split,
       Lines({"Sub A()", "    x = a + b ' 9, _", "223, 372", "End Sub"}), true},
      {"a statement split in two", CompareTokensExact, split,
       Lines({"Sub A()", "    x = a", "    x = x + b ' 9,223,372", "End Sub"}), true},
      {"trailing blanks of a comment", CompareTokensFormatted, split,
       Lines({"Sub A()", "        x = a + b ' 9,223,372   ", "End Sub"}), false},
      {"numbers given back", CompareTokensUnnumbered, numbered, Lines({"Sub A()", "    x = 1", "    y = 2", "End Sub"}),
       false},
      {"numbers added", CompareTokensUnnumbered, numbered,
       Lines({"Sub A()", "10  x = 1", "20  y = 2", "End Sub"}), false},
      {"a numbered line's code changed", CompareTokensUnnumbered, numbered,
       Lines({"Sub A()", "10  x = 1", "20  y = 3", "End Sub"}), true},
  };
  for (const Case& c : cases) EXPECT_EQ(!c.compare(c.before, c.after).empty(), c.wrong) << c.what;
}

}  // namespace
}  // namespace corpus

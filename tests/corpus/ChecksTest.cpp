// The corpus check's own reading of VB code and its comparisons, on the shapes real code has.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "Checks.h"
#include "DesignerTexts.h"
#include "FormTexts.h"
#include "StillCompiles.h"
#include "Usage.h"
#include "VbCode.h"
#include "support/CodePageInForce.h"
#include "vbrt/files/TempFolder.h"

namespace corpus {
namespace {

// Ends every line with CR LF, the last one too, and yields an empty text for an empty list. An
// element may hold its own "\r\n" and then counts as several lines of the file, which the
// continuation cases further down rely on.
std::string Lines(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

// Files from other editors split as VB's own: a byte-order mark is no part of the first line, a
// file whose lines end in CR alone ends them there, and a lone CR in a CR LF or LF file is a character.
TEST(CorpusCode, LinesOfFilesFromOtherEditors) {
  // The byte-order mark stands in a literal of its own because a hex escape runs on over hex
  // digits: joined to "Attribute", the A would become part of the last escape. In the second case
  // the text ends in a lone CR, so CR ends lines throughout and the CR LF in it counts as one
  // ending, not two. The last case has no ending after c, and c is still a line.
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"\xEF\xBB\xBF" "Attribute VB_Name = \"m\"\r\nx = 1\r\n", {"Attribute VB_Name = \"m\"", "x = 1"}},
      {"a\rb\r\nc\r", {"a", "b", "c"}},
      {"Sub A()\r\ns = \"a\rb\"\r\nc\r\n", {"Sub A()", "s = \"a\rb\"", "c"}},
      {"Sub A()\ns = \"a\rb\"\nc", {"Sub A()", "s = \"a\rb\"", "c"}},
  };
  // The whole list is compared, so an empty line added after a final ending would fail as surely
  // as a lost one.
  for (const auto& [text, lines] : cases) EXPECT_EQ(SplitLines(text), lines) << text;
}

TEST(CorpusCode, TokensKeepLiteralsCommentsAndSeparatorsApart) {
  struct Case {
    std::string text;
    // The letters are W for a word, N a number, S a string, C a comment and P punctuation. A colon
    // between statements stands alone as ":" without a letter, which keeps it apart from ":=", a
    // punctuation token of two characters.
    std::vector<std::string> tokens;  // kind letter + text
  };
  // The cases sit where a character changes its meaning: an apostrophe and a colon inside a
  // literal, Rem as a comment but Remark as a name, a type character kept with its name as in
  // Left$, and doubled quotes, where four in a row are one literal holding a single quote.
  const std::vector<Case> cases = {
      {"x = \"a ' b: c\" ' note", {"Wx", "P=", "S\"a ' b: c\"", "C' note"}},
      {"Debug.Print 1: Rem Comment", {"WDebug", "P.", "WPrint", "N1", ":", "CRem Comment"}},
      {"Foo a:=1", {"WFoo", "Wa", "P:=", "N1"}},
      {"s = Left$(t, &HFF)", {"Ws", "P=", "WLeft$", "P(", "Wt", "P,", "N&HFF", "P)"}},
      {"Remark = \"\"\"\"", {"WRemark", "P=", "S\"\"\"\""}},
      {"[a\x81\x5d] = 1", {"W[a\x81\x5d]", "P=", "N1"}},  // in 932 "‐" (81 5D) closes no [name]
  };
  // Must be in force before the first Tokenize and stay so through the loop. Under a single-byte
  // code page the byte 5D of the last case would read as the closing bracket and end the name one
  // character early.
  const qvtest::CodePageInForce japanese(932);
  for (const Case& c : cases) {
    std::vector<std::string> got;
    // The token's kind is the index into the letters, so their order has to follow the values of
    // the kinds in Token; a kind added or moved there needs the same change here. For the word x
    // the index picks W and the result is "Wx".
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
  // Two procedures out of four titles: the two Hook titles in the #If branches share one body and
  // one End, so they count once, and the Declare has no body. The assertion stops the test here,
  // before the entries are indexed.
  ASSERT_EQ(m.procedures.size(), 2u);
  EXPECT_EQ(m.procedures[0].kind + " " + m.procedures[0].name, "Sub Hook");
  EXPECT_TRUE(m.procedures[0].alternativeTitles);
  EXPECT_EQ(m.logical[static_cast<std::size_t>(m.procedures[0].end)].first, 10);
  // A procedure written on one line has the same logical line as title and end, so code that walks
  // from title to end must cope with an empty range between them.
  EXPECT_EQ(m.procedures[1].title, m.procedures[1].end);
  EXPECT_EQ(m.logical[6].label, "errHandler");
  // A line number is kept in the same field as a named label, without the blank behind it. A named
  // label is kept without its colon.
  EXPECT_EQ(m.logical[7].label, "10");
  EXPECT_EQ(m.logical[7].last, 9);
  EXPECT_TRUE(m.logical[5].directive);
  // #End If already belongs to the code around the block, so its context is empty again. The two
  // Hook titles must have different contexts, since that alone tells alternative branches from a
  // repeated declaration.
  EXPECT_EQ(m.logical[5].context, "");
  EXPECT_NE(m.logical[4].context, m.logical[2].context);
  // The last logical line is the Declare. Owner -1 marks a line that belongs to no procedure, even
  // though this one follows the procedures in the text.
  EXPECT_EQ(m.owner.back(), -1);
}

TEST(CorpusCode, EachComparisonFindsItsFault) {
  const std::vector<std::string> body = {"Attribute VB_Name = \"m\"", "Option Explicit", "Sub A()",
                                         "#If Win64 Then", "    Dim h As LongLong", "#Else", "    Dim h As Long",
                                         "#End If", "    h = 1 ' set", "End Sub"};
  // Replaces one line, counted from 0, in a copy of body. Each case therefore differs from the
  // same start in that line alone, and the number of lines stays the same.
  auto with = [&](std::size_t line, const std::string& text) {
    std::vector<std::string> l = body;
    l[line] = text;
    return Lines(l);
  };
  const std::string before = Lines(body);
  struct Case {
    const char* what;
    // A plain function pointer, so only comparisons that take exactly two texts fit in the table.
    // One with a further argument needs a wrapper with that argument fixed, or a call of its own.
    Differences (*compare)(const std::string&, const std::string&);
    std::string after;
    bool wrong;
  };
  // Index 8 is the statement, 9 the End, 3 and 4 a directive and a Dim, 1 a line outside the
  // procedure. For the lost line, body[7] is written over index 8: the text keeps its ten lines,
  // but "#End If" now stands there twice and the statement not at all, so a mere count of lines
  // would not notice. The Dims left in place lose a comment on the way, which that comparison has
  // to accept.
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
  // Only whether differences came back is compared, not which ones or how many. A case marked
  // wrong passes with any difference, so each should break a single rule.
  for (const Case& c : cases) EXPECT_EQ(!c.compare(before, c.after).empty(), c.wrong) << c.what;
  // Header fields need a text that has one. A new value behind the colon is accepted, while the
  // next check leaves the field alone and changes the code below it, which must be reported.
  const std::string header = Lines({"'*  Name         : A", "Sub A()", "End Sub"});
  EXPECT_TRUE(CompareHeadersRefreshed(header, Lines({"'*  Name         : B", "Sub A()", "End Sub"})).empty());
  EXPECT_FALSE(CompareHeadersRefreshed(header, Lines({"'*  Name         : A", "Sub A()", "Exit Sub"})).empty());
  // One errHandler before and two after. The comparison counts repeated labels against the text
  // before, so the first text has to hold the label once for the second one to be a new duplicate.
  const std::string labels = Lines({"Sub A()", "errHandler:", "End Sub"});
  EXPECT_FALSE(CompareGenerated(labels, Lines({"Sub A()", "errHandler:", "errHandler:", "End Sub"})).empty());
}

// A Type's members are members, whatever word they spell: `sUB As Long` is no title.
TEST(CorpusCode, TypeAndEnumMembersAreNoTitles) {
  // sUB differs from the keyword Sub in case only, and VB ignores case, so the spelling cannot
  // settle it: the reader has to know that it stands inside a Type. Function1 merely begins with a
  // keyword and is a name as a whole.
  Module m = Parse(Lines({"Attribute VB_Name = \"m\"", "Private Type QSStack", "    sLB As Long", "    sUB As Long",
                          "End Type", "Public Enum Kinds", "    Function1 = 1", "End Enum", "Sub A()", "End Sub"}));
  ASSERT_EQ(m.procedures.size(), 1u);
  EXPECT_EQ(m.procedures[0].name, "A");
}

TEST(CorpusCode, ADimWithoutTypeIsAVariant) {
  Module m = Parse(Lines({"Sub A()", "    Dim Target(0 To 2), n As Long", "    Dim b As Long, Target(0 To 2) As Variant",
                          "    Const K = 1", "End Sub"}));
  // Both must give the same text, since moving declarations may write out the type that was
  // implied. Without this a Dim that gained "As Variant" would count as one declaration lost and
  // another added.
  EXPECT_EQ(Declarators(m.logical[1].statements[0])[0], Declarators(m.logical[2].statements[0])[1]);
  // The declarator of a Const carries the word CONST and its value, and no Variant is filled in
  // for it. This keeps a constant apart from a variable of the same name.
  EXPECT_EQ(Declarators(m.logical[3].statements[0])[0], "CONST K = 1");
}

// Each rule of what VB loads and compiles, broken once; the same shape kept apart by #If branches,
// or already broken before, is no fault.
TEST(CorpusCode, StillCompilesFindsWhatVbRefuses) {
  // One statement over 26 physical lines: the first and 25 continued ones. It stays a single
  // element of the list, because Lines only adds the ending behind its last part.
  std::string continued = "    x = 1";
  for (int i = 0; i < 25; ++i) continued += " _\r\n        + 1";
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::string fault;  // a part of the fault's key; empty: none
  };
  // The cases come in pairs where a rule has a limit or an exception. Cutting the long statement
  // at its last " _" leaves 24 continuations and no dangling underscore, which loads; with 25 it
  // does not. A label or a Dim in both #If branches is no duplicate, but a GoTo whose label stands
  // in the other branch has no target in its own build. In the Select Case without the branch, a
  // build where A is false meets x = 1 before its first Case 2.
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
      {"a statement in the declarations", {"Option Explicit", "MsgBox \"Hi\"", "Sub A()", "End Sub"},
       "a statement in the declarations"},
      {"a statement between procedures", {"Sub A()", "End Sub", "MsgBox \"Hi\"", "Sub B()", "End Sub"},
       "a statement between procedures"},
      {"a Deftype below a declaration", {"Option Explicit", "Private mlngX As Long", "DefLng A-Z"}, "Deftype"},
      {"a declaration below the first procedure", {"Sub A()", "End Sub", "Private mlngX As Long", "Sub B()", "End Sub"},
       "a declaration below the first procedure"},
      {"a declaration inside a Type", {"Private Type T", "    a As Long", "Private mlngX As Long", "End Type"},
       "inside a Type"},
      {"a statement inside an Enum", {"Private Enum E", "    One = 1", "    Debug.Print 3", "End Enum"}, "inside an Enum"},
      {"a procedure inside a Type", {"Type T", "Private Sub C()", "End Sub", "    a(1 To 2) As Long", "End Type"},
       "inside a Type"},
      {"what the declarations may hold",
       {"Option Explicit", "DefLng A-Z", "Private Const C = 1", "Public Event Changed()", "Implements IFoo",
        "Private Type T", "    Sub As Long", "    b(1 To 2) As String * 4", "End Type", "Enum E", "    One",
        "    [_Two] = 2 ' two", "End Enum", "Sub A()", "End Sub: ' done", "' a comment"},
       ""},
      {"a statement before the first Case",
       {"Sub A()", "    Select Case k", "    ' why", "    MsgBox \"Hi\"", "    Case 1", "    End Select", "End Sub"},
       "between Select Case and its first Case"},
      {"comments and directives before the first Case, line numbers on Select Case and a later Case",
       {"Sub A()", "    Select Case k: Case 0", "    End Select", "10  Select Case k", "    ' why", "#If A Then",
        "    Case 1", "20  Case 2", "#End If", "    End Select", "End Sub"},
       ""},
      {"a statement before the first Case of a build without the branch",
       {"Sub A()", "    Select Case k", "#If A Then", "    Case 1", "#End If", "    x = 1", "    Case 2", "    End Select",
        "End Sub"},
       "between Select Case and its first Case"},
      {"a line number on the first Case", {"Sub A()", "10  Select Case k", "20  Case 1", "    End Select", "End Sub"},
       "a label between Select Case and its first Case"},
      {"an unterminated literal", {"Sub A()", "    s = \"abc", "End Sub"}, "an unterminated string literal"},
      {"doubled quotes", {"Sub A()", "    s = \"a\"\"b\" & \"\"", "End Sub"}, ""},
  };
  for (const Case& c : cases) {
    std::string keys;
    // The keys are joined, so one string shows every fault of the case in the failure message and
    // can be searched for the expected part.
    for (const CompileFault& f : CompileFaults(Lines(c.lines))) keys += f.key + "; ";
    // A case without an expected fault must yield none at all. One with an expected fault only
    // needs that part somewhere among the keys, so further faults from the same broken code do no
    // harm.
    if (c.fault.empty()) EXPECT_EQ(keys, "") << c.what;
    else EXPECT_NE(keys.find(c.fault), std::string::npos) << c.what << ": " << keys;
  }
  // The comparison reports only faults that are new. The repeated line number 10 is there before
  // and after, so adding an empty line gives no difference, but the same text compared with a
  // clean procedure does.
  const std::string twice = Lines({"Sub A()", "10 x = 1", "10 x = 2", "End Sub"});
  EXPECT_TRUE(CompareStillCompiles(twice, twice + "\r\n").empty());
  EXPECT_FALSE(CompareStillCompiles(Lines({"Sub A()", "End Sub"}), twice).empty());
  // Directives neither added nor taken away, though every one is paired.
  const std::string once = Lines({"#If A Then", "Sub A()", "End Sub", "#End If"});
  // The added block is empty and properly paired, so CompileFaults alone would have nothing to
  // say. Only the count of directives, from 1 to 2, gives the change away.
  const Differences added = CompareStillCompiles(once, once + Lines({"#If B Then", "#End If"}));
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0].what, "the module had 1 #If and 1 #End If, now 2 and 2");
}

// VB's limits count characters: in 932 a line of 1,023 double-byte characters (2,046 bytes) and a
// name of 255 of them load; one more of either is refused, as a byte more is in 1252.
TEST(CorpusCode, LimitsCountCharactersNotBytes) {
  // The second byte, 5C, is the code of the backslash. A reader that goes byte by byte would see
  // two characters here, one of them no letter, and so get both the length and the name wrong.
  const std::string hyo = "\x95\x5C";  // 表
  // The string constructor repeats a single char only, and a double-byte character is two, so the
  // unit is appended n times.
  auto times = [](const std::string& unit, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += unit;
    return out;
  };
  // The blank after the apostrophe counts too: "' " and 1021 characters make 1,023, the longest
  // line that loads, and 1022 make 1,024. In 932 the first of these is 2,044 bytes long and must
  // still pass. The name cases stay far below the line limit, so that only the name rule can
  // answer.
  const struct {
    unsigned codePage;
    std::string line;
    const char* fault;
  } cases[] = {
      {932, "' " + times(hyo, 1021), ""},
      {932, "' " + times(hyo, 1022), "1,023"},
      {932, "    " + times(hyo, 255) + " = 1", ""},
      {932, "    " + times(hyo, 256) + " = 1", "255"},
      {1252, "' " + std::string(1021, 'x'), ""},
      {1252, "' " + std::string(1022, 'x'), "1,023"},
  };
  for (const auto& c : cases) {
    // Set anew for each case and before its text is read, because the same bytes make a different
    // number of characters in 932 and in 1252.
    const qvtest::CodePageInForce page(c.codePage);
    std::string keys;
    for (const CompileFault& f : CompileFaults(Lines({"Sub A()", c.line, "End Sub"}))) keys += f.key + "; ";
    // Names the case by code page and size instead of by its text, which would put a thousand
    // characters in a foreign code page into the failure message.
    SCOPED_TRACE(std::to_string(c.codePage) + ", " + std::to_string(c.line.size()) + " bytes");
    // The fault is a char pointer, so the test is for its first character; comparing the pointer
    // itself with "" would compare addresses.
    if (*c.fault == '\0') EXPECT_EQ(keys, "");
    else EXPECT_NE(keys.find(c.fault), std::string::npos) << keys;
  }
}

// The comparisons for tools that rewrite code are held here against both what the tool may do and
// the nearest thing it may not, mostly as pairs over one shared text from before.
TEST(CorpusCode, RewrittenCodeComparisons) {
  const std::string members = Lines({"Sub A()", "    r.Left = 1", "    r.Top = 2", "End Sub"});
  // Here .X already means src.X. A second With put inside this one would take over every leading
  // dot, which is the trap the cases below build on.
  const std::string inWith = Lines({"Sub A()", "    With src", "    r.Left = .X", "    r.Top = .Y", "    End With", "End Sub"});
  const std::string split = Lines({"Sub A()", "    x = a + b ' 9,223,372", "End Sub"});
  const std::string numbered = Lines({"Sub A()", "10  x = 1", "    y = 2", "End Sub"});
  // Two titles that are both indented, one outside any directive and one inside an #If block,
  // because the column allowed for End differs between the two places.
  const std::string indentedTitles =
      Lines({"  Private Sub B()", "x = 1", "  End Sub", "#If Tracing Then", "    Sub A()", "End Sub", "#End If"});
  // Blanks stand before and behind titles and Ends on purpose: the comparison of a sort works on
  // whole lines, so a tool that trims them while moving must be caught.
  const std::string unsorted = Lines({"Option Explicit", "", "   ' about B", "   Sub B()", "End Sub", "",
                                      "  Private Sub A()  ", "    x = 1", "End Sub  "});
  // The next texts hold the same kind of number in different guises: with a colon, alone on its
  // line, before a blank and a colon, indented, and as the target of On Error GoTo. Whether it is
  // a label to keep or a line number to remove depends on that shape, not on its value.
  const std::string labelled = Lines({"Sub B()", "    GoTo 77", "77: x = 1", "End Sub"});
  const std::string spaced = Lines({"Option Explicit", "", "Sub B()", "End Sub", " ", " Sub A()", "End Sub"});
  const std::string bare = Lines({"Sub B()", "    GoTo 8", "8", "    x = 1", "End Sub"});
  const std::string separated = Lines({"Sub B()", "3 : x = 1", "End Sub"});
  const std::string indented = Lines({"Sub B()", "    GoTo 10", "    10 x = 1", "End Sub"});
  const std::string targeted = Lines({"Sub B()", "    On Error GoTo 10", "    x = 1", "10  MsgBox Err.Number", "End Sub"});
  struct Case {
    const char* what;
    Differences (*compare)(const std::string&, const std::string&);
    std::string before, after;
    bool wrong;
  };
  // In the first With case .Left and .TOP become r.Left and r.TOP, equal to the original but for
  // case, and the empty line and the tabs do not count. In the second, .X under the inner With
  // reads as r.X instead of src.X, so the meaning changed although the text looks tidy. For the
  // inverted cases one number in any procedure decides for the module: numbered + labelled loses
  // its 10, and 77: must remain; labelled alone has no line number and gets them.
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
      // The indenter keeps a title as written and puts its End at the level around the procedure.
      {"an indented title's End at column 1", CompareIndented, indentedTitles,
       Lines({"  Private Sub B()", "    x = 1", "End Sub", "#If Tracing Then", "    Sub A()", "    End Sub", "#End If"}),
       false},
      {"an indented title's End left at the title", CompareIndented, indentedTitles,
       Lines({"  Private Sub B()", "    x = 1", "  End Sub", "#If Tracing Then", "    Sub A()", "    End Sub", "#End If"}),
       true},
      {"an End in an #If block that takes no level", CompareIndented, indentedTitles,
       Lines({"  Private Sub B()", "    x = 1", "End Sub", "#If Tracing Then", "    Sub A()", "End Sub", "#End If"}),
       false},
      {"an End in an #If block at the body's level", CompareIndented, indentedTitles,
       Lines({"  Private Sub B()", "    x = 1", "End Sub", "#If Tracing Then", "    Sub A()", "        End Sub",
              "#End If"}),
       true},
      // A moved range loses the empty lines at its ends, and nothing of any other line.
      {"indented ranges sorted", CompareProceduresSorted, unsorted,
       Lines({"Option Explicit", "", "  Private Sub A()  ", "    x = 1", "End Sub  ", "", "   ' about B", "   Sub B()",
              "End Sub"}),
       false},
      {"a moved title lost its indent", CompareProceduresSorted, unsorted,
       Lines({"Option Explicit", "", "Private Sub A()  ", "    x = 1", "End Sub  ", "", "   ' about B", "   Sub B()",
              "End Sub"}),
       true},
      {"a line of blanks above a title kept", CompareProceduresSorted, spaced,
       Lines({"Option Explicit", "", " ", " Sub A()", "End Sub", "", "Sub B()", "End Sub"}), false},
      {"a line of blanks above a title emptied", CompareProceduresSorted, spaced,
       Lines({"Option Explicit", "", "", " Sub A()", "End Sub", "", "Sub B()", "End Sub"}), true},
      {"a moved range's inner line lost its blanks", CompareProceduresSorted, unsorted,
       Lines({"Option Explicit", "", "Private Sub A()  ", "x = 1", "End Sub", "", "' about B", "   Sub B()", "End Sub"}),
       true},
      // A number with a colon is a GoTo target the user wrote: the module counts as unnumbered, is
      // numbered around it, and the label stays through both runs.
      {"numbered beside a number label", CompareInverted, labelled,
       Lines({"Sub B()", "1   GoTo 77", "77: x = 1", "2   End Sub"}), false},
      {"a number label taken off", CompareInverted, numbered + labelled,
       Lines({"Sub A()", "    x = 1", "    y = 2", "End Sub", "Sub B()", "    GoTo 77", "x = 1", "End Sub"}), true},
      {"only a number label left", CompareInverted, numbered + labelled,
       Lines({"Sub A()", "    x = 1", "    y = 2", "End Sub", "Sub B()", "    GoTo 77", "77: x = 1", "End Sub"}), false},
      {"labelled code given back", CompareInvertedTwice, labelled, labelled, false},
      // A number alone on its line is a GoTo target too; one before a colon after a blank numbers
      // the statement behind the separator.
      {"a number alone left as it was", CompareInverted, bare,
       Lines({"Sub B()", "1   GoTo 8", "8", "2   x = 1", "3   End Sub"}), false},
      {"a number alone numbered", CompareInverted, bare,
       Lines({"Sub B()", "1   GoTo 8", "2   8", "3   x = 1", "4   End Sub"}), true},
      {"a number before a separator taken off", CompareInverted, separated,
       Lines({"Sub B()", ": x = 1", "End Sub"}), false},
      {"a number before a separator kept", CompareInverted, separated, separated, true},
      // A number indented, or one the code jumps to, is the user's label: numbering goes around it,
      // and taking it off leaves the jump without its target.
      {"an indented number left as it was", CompareInverted, indented,
       Lines({"Sub B()", "1       GoTo 10", "    10 x = 1", "2   End Sub"}), false},
      {"an indented number numbered again", CompareInverted, indented,
       Lines({"Sub B()", "1       GoTo 10", "2       10 x = 1", "3   End Sub"}), true},
      {"a jump's number left as it was", CompareInverted, targeted,
       Lines({"Sub B()", "1       On Error GoTo 10", "2       x = 1", "10  MsgBox Err.Number", "3   End Sub"}), false},
      {"a jump's number taken off", CompareInverted, targeted,
       Lines({"Sub B()", "    On Error GoTo 10", "    x = 1", "MsgBox Err.Number", "End Sub"}), true},
  };
  // Each case brings its own text from before, unlike the table of the earlier test. As there, a
  // case marked wrong passes with any difference at all.
  for (const Case& c : cases) EXPECT_EQ(!c.compare(c.before, c.after).empty(), c.wrong) << c.what;
}

// The standard error handlers look for a procedure's end 1000 lines below its title at most.
TEST(CorpusCode, ProceduresBeyondTheEndSearchAreKnownAndKept) {
  // The End lies body + 2 lines below the title, as one line is taken by first and one by End
  // itself. The parameter first lets a caller start the body with an On Error statement.
  auto procedure = [](const std::string& title, std::size_t body, const std::string& first) {
    std::vector<std::string> lines{title, first};
    lines.insert(lines.end(), body, "    x = x + 1");
    lines.push_back(title.find("Function") != std::string::npos ? "End Function" : "End Sub");
    return lines;
  };
  // With these two lines in front, the first procedure's title is at index 2 and its first
  // statement at index 3, the one changed further down.
  std::vector<std::string> all{"Attribute VB_Name = \"m\"", "Option Explicit"};
  // The limit is met from both sides: 999 body lines put Long1's End 1001 lines below its title,
  // 998 put Short's exactly 1000 below, which is still found. Handled is far longer but has its On
  // Error statement already, so it needs no handler.
  for (const auto& p : {procedure("Public Sub Long1()", 999, "    x = 0"), procedure("Sub Short()", 998, "    x = 0"),
                        procedure("Function Long2() As Long", 1200, "    x = 0"),
                        procedure("Sub Handled()", 1200, "    On Error GoTo errHandler"),
                        procedure("Property Get Long3() As Long", 1200, "    x = 0")})
    all.insert(all.end(), p.begin(), p.end());
  const std::string before = Lines(all);
  // Compares order as well as content: the names come as the procedures stand in the module.
  EXPECT_EQ(ProceduresBeyondEndSearch(before), (std::vector<std::string>{"Long1", "Long2"}));
  EXPECT_TRUE(CompareProceduresKept(before, before, {"Long1", "Long2"}).empty());
  std::vector<std::string> changed = all;
  // Changes a statement of Long1 without adding a line, as a handler wrongly given to it would.
  // Only the procedures named in the call are looked at, so the same text is a fault for Long1 and
  // none for Long2.
  changed[3] = "On Error Goto errHandler";
  EXPECT_FALSE(CompareProceduresKept(before, Lines(changed), {"Long1"}).empty());
  EXPECT_TRUE(CompareProceduresKept(before, Lines(changed), {"Long2"}).empty());
}

// The first run gives every Sub and Function a handler but those the handlers leave alone.
TEST(CorpusCode, HandlersGivenAtTheFirstRun) {
  // Days is the only procedure here that must get a handler, and its title and End are indented to
  // show that this does not excuse it. The others are each left alone for one reason: written on
  // one line, Friend, End behind code on the same line, On Error already there, or a Property.
  const std::string before =
      Lines({"Attribute VB_Name = \"m\"", " Function Days(m) As Integer", "    Days = 30", " End Function",
             "Sub Reset(): x = 0: End Sub", "Friend Sub Own()", "End Sub", "Sub Ends()", "    x = 1: End Sub",
             "Sub Kept()", "    On Error Resume Next", "End Sub", "Property Get P() As Long", "End Property"});
  // Only Days differs from the text before: its title has lost its indent, and it has gained the
  // On Error statement, the exit and the label. Blanks around the label must not hide the handler.
  const std::string given =
      Lines({"Attribute VB_Name = \"m\"", "Function Days(m) As Integer", "", "On Error Goto errHandler", "    Days = 30",
             "Exit Function", " errHandler: ", " End Function", "Sub Reset(): x = 0: End Sub", "Friend Sub Own()",
             "End Sub", "Sub Ends()", "    x = 1: End Sub", "Sub Kept()", "    On Error Resume Next", "End Sub",
             "Property Get P() As Long", "End Property"});
  EXPECT_TRUE(CompareHandlersGiven(before, given, {}).empty());
  // Compares the text with itself, as if the run had done nothing. Exactly one difference shows
  // both that Days is missed and that none of the exempt procedures is asked for.
  const Differences missed = CompareHandlersGiven(before, before, {});
  ASSERT_EQ(missed.size(), 1u);
  EXPECT_EQ(missed[0].what, "Function Days got no error handler at the first run");
  // A procedure named as refused is excused even though it still has no handler.
  EXPECT_TRUE(CompareHandlersGiven(before, before, {"Days"}).empty());
}

// Builds the text of a code window: lines end in LF alone and there are no Attribute lines, so a
// reported line number counts from the window's first line as 1.
std::string Pane(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

// The check's own call index and usage reading: names bind as VB binds them.
TEST(CorpusUsage, CallsBindToTheDeclarationVbPicks) {
  const std::vector<SourceModule> modules = {
      {"modA", "bas", Pane({"Public Function Size() As Long", "End Function", "Public Sub Target()", "End Sub",
                            "Public Function Source() As clsT", "End Function", "Public Sub Uses(ByVal t As clsT)",
                            "    Dim n As Long, o As Object", "    n = Int(Size): Target", "    t.Go", "    Source.Go",
                            "    o.Go", "    Debug.Print \"Target\"", "    Foo Target:=1", "    size", "End Sub"}),
       {}},
      {"modB", "bas",
       Pane({"Private Sub Target()", "End Sub", "Public Sub Run()", "    Target", "End Sub", "Sub A(): Target: End Sub"}),
       {}},
      {"clsT", "cls", Pane({"Public Sub Go()", "End Sub", "Public Property Get Ready() As Boolean",
                            "    Ready = mBase.Ready", "End Property", "Private Sub Class_Initialize()", "End Sub",
                            "Private Sub Class_Refresh()", "End Sub"}),
       {}},
      // Which branch's declaration VB compiles is not read: either type may be the one.
      {"modC", "bas", Pane({"#If Tls Then", "Private m As clsT", "#Else", "Private m As clsU", "#End If",
                            "Public Sub Run()", "    m.Go", "End Sub"}),
       {}},
      {"modD", "bas", Pane({"Private mT As clsT", "Public Sub Run()", "    mT.Go", "End Sub"}), {}},
  };
  const ProjectIndex index(modules);
  // Turns references into "module:line" so that a whole list can be compared at once, in the order
  // the index gives them.
  auto lines = [](const std::vector<Reference>& refs) {
    std::vector<std::string> out;
    for (const auto& r : refs) out.push_back(r.module + ":" + std::to_string(r.first));
    return out;
  };
  EXPECT_EQ(lines(index.CallsOf("modA", "Size").sure), (std::vector<std::string>{"modA:9"}));
  EXPECT_EQ(lines(index.CallsOf("modA", "Size").maybe), (std::vector<std::string>{"modA:15"}));  // case as written
  EXPECT_EQ(lines(index.CallsOf("modA", "Target").sure), (std::vector<std::string>{"modA:9"}));
  // The object's type is known in three ways: t is a parameter As clsT, Source returns a clsT, and
  // mT is declared at module level. The last one drops out when the call below tells the index not
  // to use module declarations.
  EXPECT_EQ(lines(index.CallsOf("clsT", "Go").sure), (std::vector<std::string>{"modA:10", "modA:11", "modD:3"}));
  // List My Callers without module declarations cannot type mT.
  EXPECT_EQ(lines(index.CallsOf("clsT", "Go", false).sure), (std::vector<std::string>{"modA:10", "modA:11"}));
  EXPECT_EQ(lines(index.CallsOf("clsT", "Go").maybe), (std::vector<std::string>{"modA:12", "modC:7"}));
  EXPECT_EQ(lines(index.CallsOf("modB", "Target").sure), (std::vector<std::string>{"modB:4", "modB:6"}));
  // Inside the property, Ready on the left is its return value, and mBase has no type that leads
  // to clsT, so the line holds no certain call.
  EXPECT_TRUE(index.CallsOf("clsT", "Ready").sure.empty());

  // An empty answer means that nothing contradicts a report of the procedure as unused. Any other
  // answer is the reason why such a report would be wrong, which is also how a name that is no
  // procedure comes back.
  EXPECT_EQ(index.ProcedureUsed("modA", "Uses"), "");
  EXPECT_NE(index.ProcedureUsed("modA", "Target").find("is called in modA"), std::string::npos);
  EXPECT_NE(index.ProcedureUsed("clsT", "Class_Initialize").find("event procedure"), std::string::npos);
  // An event procedure only where the module's object has that event.
  EXPECT_EQ(index.ProcedureUsed("clsT", "Class_Refresh"), "");
  // The names are matched whole and without regard to case, and against the kind of module:
  // Form_Load is no event in a standard module, and a trailing 1 makes Form_QueryUnload an
  // ordinary name.
  EXPECT_TRUE(ModuleEventProcedure("frm", "Form_QueryUnload"));
  EXPECT_TRUE(ModuleEventProcedure("frm", "MDIForm_Unload"));
  EXPECT_TRUE(ModuleEventProcedure("ctl", "usercontrol_resize"));
  EXPECT_FALSE(ModuleEventProcedure("frm", "Form_QueryUnload1"));
  EXPECT_FALSE(ModuleEventProcedure("ctl", "UserControl_Change"));
  EXPECT_FALSE(ModuleEventProcedure("bas", "Form_Load"));
  EXPECT_NE(index.ProcedureUsed("clsT", "Nothing").find("is no procedure"), std::string::npos);
  EXPECT_EQ(index.VariableUsed("modA", "Uses", "o"), "is used (code window line 12)");
  EXPECT_EQ(index.VariableUsed("modA", "Uses", "-2To"), "is no variable the procedure declares");
}

// A ReDim declares a local array only where no name of the module or public one of a standard
// module answers to it; otherwise it resizes that array.
TEST(CorpusUsage, AReDimDeclaresOnlyWhatNothingElseDeclares) {
  // One ReDim line holds both cases: XYRuns is public in a standard module and is resized,
  // OutFileArray is known nowhere else and so becomes a local array. mPrivate exists too, but it
  // is private to Module1 and out of reach from the form, so the ReDim declares a local one there.
  const ProjectIndex index(
      {{"Module1", "bas", Pane({"Public XYRuns() As String", "Private mPrivate() As Long"}), {}},
       {"frmMain", "frm",
        Pane({"Private mOwn() As Long", "Private Sub Load()", "    ReDim Preserve XYRuns(2), OutFileArray(2)",
              "    ReDim mOwn(1): ReDim mPrivate(1)", "End Sub"}),
        {}}});
  // Empty means a local variable that is never used apart from its own ReDim. That such a name
  // gets past the check for declared variables shows that the ReDim was taken as the declaration.
  EXPECT_EQ(index.VariableUsed("frmMain", "Load", "OutFileArray"), "");
  EXPECT_EQ(index.VariableUsed("frmMain", "Load", "mPrivate"), "");
  for (const char* resized : {"XYRuns", "mOwn"})
    EXPECT_EQ(index.VariableUsed("frmMain", "Load", resized), "is no variable the procedure declares") << resized;
}

// A standard module's public object variable named like a class of the project is the variable
// wherever the name is used, and calls the members of its own type.
TEST(CorpusUsage, AVariableNamedLikeAClassIsTheVariable) {
  // Encoding is both a class and a public variable of type EncodingStatic. In Encoding.GetEncoding
  // the variable answers, so the call goes to EncodingStatic; after As the name can only be a
  // type, so e is an Encoding and e.GetBytes goes to the class.
  const std::vector<SourceModule> modules = {
      {"modGlobals", "bas", Pane({"Public Encoding As New EncodingStatic"}), {}},
      {"EncodingStatic", "cls", Pane({"Public Function GetEncoding(ByVal cp As Long) As Encoding", "End Function"}), {}},
      {"Encoding", "cls", Pane({"Public Function GetBytes(ByVal s As String) As Long", "End Function"}), {}},
      {"Console", "cls", Pane({"Public Sub WriteLine(ByVal cp As Long)", "    Debug.Print Encoding.GetEncoding(cp)",
                               "    Dim e As Encoding", "    Set e = Encoding.GetEncoding(cp)", "    Debug.Print e.GetBytes(\"x\")",
                               "End Sub"}),
       {}},
  };
  const ProjectIndex index(modules);
  std::vector<int> lines;
  for (const Reference& r : index.CallsOf("EncodingStatic", "GetEncoding").sure) lines.push_back(r.first);
  // Both uses of the variable in Console are found, the one inside Debug.Print and the one on the
  // right of Set.
  EXPECT_EQ(lines, (std::vector<int>{2, 4}));
  ASSERT_EQ(index.CallsOf("Encoding", "GetBytes").sure.size(), 1u);
  EXPECT_EQ(index.CallsOf("Encoding", "GetBytes").sure[0].first, 5);
}

// A control whose class is one of the project's user controls calls that control's members, but
// the properties of the extender its container gives it answer first.
TEST(CorpusUsage, AUserControlOnAFormIsTypedByItsClass) {
  // Two controls of classes with the same name from different libraries. Only the part before the
  // dot tells the project's own ucStrip from the other one.
  const std::string form = "VERSION 5.00\r\nBegin VB.Form frmMixer\r\n   Begin MyApp.ucStrip btsChannel\r\n   End\r\n"
                           "   Begin Other.ucStrip otherStrip\r\n   End\r\nEnd\r\n";
  // The form passes the names and the classes of its controls, both read from the designer text;
  // without them btsChannel would be a name without a declaration in the code.
  const std::vector<SourceModule> modules = {
      {"ucStrip", "ctl",
       Pane({"Public Sub Refresh()", "End Sub", "Public Property Get Height() As Long", "End Property"}), {}},
      {"frmMixer", "frm",
       Pane({"Private Sub Form_Load()", "    btsChannel.Refresh", "    x = btsChannel.Height", "    With btsChannel",
             "        .Refresh: y = .Height", "    End With", "    otherStrip.Refresh", "End Sub"}),
       ControlNames(form), ControlClasses(form)},
  };
  // The project's name is needed to recognise MyApp.ucStrip as a class of this project.
  const ProjectIndex index(modules, "MyApp");
  auto lines = [](const std::vector<Reference>& refs) {
    std::vector<std::string> out;
    for (const auto& r : refs) out.push_back(r.module + ":" + std::to_string(r.first));
    return out;
  };
  EXPECT_EQ(lines(index.CallsOf("ucStrip", "Refresh").sure), (std::vector<std::string>{"frmMixer:2", "frmMixer:5"}));
  EXPECT_TRUE(index.CallsOf("ucStrip", "Refresh").maybe.empty());
  // Height is declared by the control and read twice on the form, yet the container's extender has
  // a Height of its own that answers first. These are certainly no calls of the property, so they
  // are not listed as possible ones.
  EXPECT_TRUE(index.CallsOf("ucStrip", "Height").sure.empty());
  EXPECT_TRUE(index.CallsOf("ucStrip", "Height").maybe.empty());
}

// What the unused-code reports must list: names that stand nowhere but in their own declaration.
TEST(CorpusUsage, SurelyUnusedNamesStandOnlyInTheirDeclaration) {
  // Besides Orphan and lngIdle the module holds names that nothing calls but that must not be
  // reported as sure: Named, whose name stands in a literal and could be called by it, Btn_Click,
  // which is shaped like an event procedure, and the property Spare.
  const ProjectIndex index({{"modA", "bas",
                             Pane({"Private Sub Orphan()", "End Sub", "Private Sub Used()", "End Sub", "Public Sub Run()",
                                   "    Dim lngIdle As Long", "    Dim lngBusy As Long", "    Dim a, b",
                                   "    lngBusy = 1: Used: a = b", "    Debug.Print \"Named\"", "End Sub",
                                   "Private Sub Named()", "End Sub", "Private Function Btn_Click() As Long",
                                   "End Function", "Private Property Get Spare() As Long", "End Property"}),
                             {}},
                            // Another module's name of the same spelling is not the private procedure's.
                            {"modB", "bas", Pane({"Public Sub Orphan()", "End Sub", "Sub X()", "    Orphan", "End Sub"}),
                             {}}});
  std::vector<std::string> found;
  for (const auto& u : index.SurelyUnused())
    found.push_back(u.module + " " + u.procedure + " " + u.variable + " " + std::to_string(u.line));
  EXPECT_EQ(found, (std::vector<std::string>{"modA Orphan  1", "modA Run LNGIDLE 6"}));
}

// Auto Declare's results, held against the reading: a declared name is left alone; an undeclared
// one gets one declaration the use sees.
TEST(CorpusUsage, AutoDeclareJudged) {
  // The one statement uses a parameter, a module variable and two names declared nowhere, so each
  // kind of name can be judged on the same text.
  const std::vector<std::string> body = {"Private strCache As String", "Public Sub P(ByVal strName As String)",
                                         "    strName = strCache & lngNew & mlngHits", "End Sub"};
  const ProjectIndex index({{"modA", "bas", Pane(body), {}}});
  // Inserts a line before the given index, where the helper of the same name in the earlier test
  // replaces one. Index 2 is the first line of the body, index 1 the line above the title, which
  // is still module level.
  auto with = [&](std::size_t at, const std::string& line) {
    std::vector<std::string> l = body;
    l.insert(l.begin() + static_cast<long>(at), line);
    return Pane(l);
  };
  const std::string before = Pane(body);
  // The two texts are equal, as they should be for a name that is declared already: leaving it
  // alone is the right result, and an empty answer says so.
  EXPECT_EQ(index.AutoDeclared("modA", before, before, 0, "STRNAME"), "");
  EXPECT_EQ(index.AutoDeclared("modA", before, with(2, "    Dim strName AS String"), 0, "STRNAME"),
            "declared STRNAME again, though it is a parameter of the procedure");
  EXPECT_NE(index.AutoDeclared("modA", before, with(2, "    Dim strCache AS String"), 0, "STRCACHE").find("module level"),
            std::string::npos);
  EXPECT_EQ(index.AutoDeclared("modA", before, with(2, "    Dim lngNew AS Long"), 0, "LNGNEW"), "");
  // A declaration was added, but of another name, so the use of lngNew is as undeclared as before.
  EXPECT_NE(index.AutoDeclared("modA", before, with(2, "    Dim lngOther AS Long"), 0, "LNGNEW"), "");
  // The place that is right depends on the name: at the same line above the title a declaration is
  // accepted for MLNGHITS and refused for LNGNEW in the next check.
  EXPECT_EQ(index.AutoDeclared("modA", before, with(1, "Private mlngHits AS Long"), 0, "MLNGHITS"), "");
  EXPECT_EQ(index.AutoDeclared("modA", before, with(1, "Private lngNew AS Long"), 0, "LNGNEW"),
            "declared LNGNEW outside the procedure");

  // The body begins only behind #End If, as both titles share it. A declaration put directly below
  // either title would sit inside one branch.
  const std::vector<std::string> titles = {"#If VBA7 Then", "Public Function F(ByVal h As LongPtr) As LongPtr", "#Else",
                                           "Public Function F(ByVal h As Long) As Long", "#End If", "    lngR = h",
                                           "End Function"};
  const ProjectIndex twice({{"modB", "bas", Pane(titles), {}}});
  std::vector<std::string> inElse = titles, after = titles;
  // Index 4 is in front of #End If, so the Dim exists only in the build that takes #Else, while
  // lngR is used in both. Index 5 is behind it, where each build sees the Dim.
  inElse.insert(inElse.begin() + 4, "    Dim lngR AS Long");
  after.insert(after.begin() + 5, "    Dim lngR AS Long");
  EXPECT_NE(twice.AutoDeclared("modB", Pane(titles), Pane(inElse), 0, "LNGR").find("#If branch"), std::string::npos);
  EXPECT_EQ(twice.AutoDeclared("modB", Pane(titles), Pane(after), 0, "LNGR"), "");
}

// The designer texts' check: a line left as it was reads what it read; a line written anew names
// a file beside the designer and reads a whole record, the text set for the property set.
TEST(DesignerTextsCheck, NamesWhatAToolLeftUnreadableOrPointingElsewhere) {
  namespace fs = std::filesystem;
  const fs::path root = vb::TempFolder() / ("qv-designer-texts-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  // Both folders must exist before the files are written, since an ofstream creates a file but no
  // folder.
  fs::create_directories(root / "before");
  fs::create_directories(root / "after");
  // Builds one record as the check reads it: the length in four bytes, lowest first, then the
  // text. "Form caption" has 12 characters, so its record begins with 0C 00 00 00 and takes 16
  // bytes.
  auto record = [](const std::string& text) {
    std::string out;
    for (int i = 0; i < 4; ++i) out += static_cast<char>((text.size() >> (8 * i)) & 0xFF);
    return out + text;
  };
  // Gives the same designer text each time with only the two Caption values exchanged, so a
  // difference can come from nothing but those values or the companion file.
  auto form = [](const std::string& form, const std::string& label) {
    return "VERSION 5.00\r\nBegin VB.Form Form1 \r\n   Caption         =   " + form + "\r\n   Begin VB.Label lblA \r\n"
           "      Caption         =   " + label + "\r\n   End\r\nEnd\r\nAttribute VB_Name = \"Form1\"\r\n";
  };
  // The stream is a temporary and closes at the end of the statement, so the bytes are on disk
  // before the comparison opens the file. Writing to a name again replaces the earlier content.
  std::ofstream(root / "before" / "Form1.frx", std::ios::binary) << record("Form caption");
  const std::string before = form("$\"Form1.frx\":0000", "\"A\"");
  // The second record follows the first without a gap, so it starts at offset 16, written 0010 in
  // hexadecimal in the designer line.
  std::ofstream(root / "after" / "Form1.frx", std::ios::binary) << record("Form caption") + record("Set");
  // The form's own line is unchanged and still reads its old text. The label's line is new, points
  // at the second record and reads "Set", the text given as set for Caption.
  EXPECT_TRUE(CompareDesignerTexts(root / "before", before, root / "after", form("$\"Form1.frx\":0000", "$\"Form1.frx\":0010"),
                                   "Caption", "Set").empty());
  // The record exists at that offset, but the name leads out of the designer's folder, and that
  // alone is the one difference.
  EXPECT_EQ(CompareDesignerTexts(root / "before", before, root / "after",
                                 form("$\"Form1.frx\":0000", "$\"..\\Form1.frx\":0010"))
                .size(),
            1u);
  // One byte past the start of the record: the four bytes read as its length are then 00 00 00 and
  // the S of the text, so no whole record lies there.
  EXPECT_EQ(CompareDesignerTexts(root / "before", before, root / "after", form("$\"Form1.frx\":0000", "$\"Form1.frx\":0011"))
                .size(),
            1u);
  // The designer text is untouched this time and only the companion changed. The line still reads
  // a whole record, yet not the text it read before, so a comparison of the designer texts alone
  // would miss it.
  std::ofstream(root / "after" / "Form1.frx", std::ios::binary) << record("Other caption");
  EXPECT_EQ(CompareDesignerTexts(root / "before", before, root / "after", before).size(), 1u);
  fs::remove_all(root);
}

// A companion's name is read by character: in 932 表示.frx, ソフト.frx and 十.frx (a "\\" for the
// second byte of their first character) lie beside the designer; a "\\", "/" or ":" of its own
// names another folder.
TEST(DesignerTextsCheck, ACompanionNameIsReadByCharacter) {
  // Needed for the names below: only in a double-byte code page is the byte 5C behind 95, 83 or 8F
  // the second half of a character and not a path separator.
  const qvtest::CodePageInForce japanese(932);
  for (const std::string name : {"\x95\x5c\x8e\xa6.frx", "\x83\x5c\x83\x74\x83\x67.frx", "\x8f\x5c.frx", "Form1.frx"})
    EXPECT_TRUE(qvtest::frx::IsBeside(name)) << name;
  // ".." holds none of the three separators and is still refused, because it names the parent
  // folder and no file beside the designer.
  for (const std::string name : {"a\\b.frx", "a/b.frx", "c:b.frx", "..", ""}) EXPECT_FALSE(qvtest::frx::IsBeside(name)) << name;
}

}  // namespace
}  // namespace corpus

// The IDE's line rules on fixture modules: procedure ranges, the declarations section, members,
// line edits and Find.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <random>

#include "TempCopy.h"
#include "support/CodePageInForce.h"
#include "vbide/Statements.h"
#include "vbide/VBE.h"
#include "vbrt/clock/Clock.h"
#include "vbrt/edge/ScriptedDriver.h"
#include "vbrt/edge/UserDriver.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/text/CodePage.h"
#include "vbrt/text/Text.h"
#include "support/ErrorOf.h"

using qvtest::ErrorOf;

namespace vbide {
namespace {

using testing::OwnFixtures;
using testing::TempCopy;

class CodeModuleTest : public ::testing::Test {
 protected:
  void SetUp() override { vbe.OpenProject(vb::PathText(copy / "Main/Main.vbp")); }
  std::shared_ptr<CodeModule> Module(const char* name) {
    return vbe.VBProjects().Item(1)->VBComponents().Item(name)->CodeModule();
  }

  TempCopy copy{OwnFixtures()};
  VBE vbe;
};

struct ProcCase {
  const char* name;
  vbext_ProcKind kind;
  long start, body, count;
};

template <std::size_t N>
void ExpectRanges(const CodeModule& m, const ProcCase (&cases)[N]) {
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.kind));
    EXPECT_EQ(m.ProcStartLine(c.name, c.kind), c.start);
    EXPECT_EQ(m.ProcBodyLine(c.name, c.kind), c.body);
    EXPECT_EQ(m.ProcCountLines(c.name, c.kind), c.count);
  }
}

// A procedure's End stands first on its line, behind a line number or a label, or behind
// another statement's colon; nowhere else.
TEST(EndsProcedure, TheEndStatementWhereverAStatementMayStart) {
  const struct {
    const char* line;
    bool ends;
  } cases[] = {
      {"End Sub", true},           {"  \tend  function", true},   {"10 End Property", true},
      {"Done: End Sub", true},     {"x = 1: End Sub ' done", true}, {"' End Sub", false},
      {"Rem End Sub", false},      {"x = 1 ' End Sub", false},     {"Exit Sub", false},
      {"End If", false},           {"x = \"a: End Sub\"", false},  {"", false},
      {"10:End Sub", true},        {"Retry:\tEnd Function", true}, {"  20  END PROPERTY", true},
      {"Case 1: x = \"a: b\": End Sub", true},                      {"End Select: End Sub", true},
      {"x = 1: Ending Sub", false}, {"Debug.Print \"x\" & End Sub", false},
      {"x = 1 ' a: End Sub", false},
      {"End Sub ' done", true},    {"End\tFunction\t", true},      {"End Subx", false},
      {"End Sub x", false},        {"Ending", false},              {"End  Sub  ", true},
  };
  for (const auto& c : cases) EXPECT_EQ(code::EndsProcedure(c.line), c.ends) << c.line;
}

// A title begins with Public, Private, Friend, Static, Sub, Function or Property in any case, or
// with a line number before them; statements that only begin with their letters are none.
TEST(ReadTitle, TheTitleWordsInAnyCaseAndNothingThatOnlyBeginsLikeThem) {
  const struct {
    const char* statement;
    const char* name;  // empty: no title
  } cases[] = {
      {"PUBLIC SUB Go()", "Go"},           {"private static function F$(a)", "F"},
      {"Friend Property Get P()", "P"},    {"  Static Sub S()", "S"},
      {"sub Bare", "Bare"},                {"10 Public Function N() As Long", "N"},
      {"Set rs = Nothing", ""},            {"strPath = App.Path", ""},
      {"Process0 = curTotal", ""},         {"Static x As Long", ""},
      {"Public x As Long", ""},            {"Subtotal = 1", ""},
      {"Function1 = 2", ""},               {"Pub Sub X()", ""},
      {"Propertyx Get P()", ""},           {"Friendly = True", ""},
  };
  for (const auto& c : cases) {
    code::Title title;
    EXPECT_EQ(code::ReadTitle(c.statement, title), *c.name != '\0') << c.statement;
    if (*c.name) {
      EXPECT_EQ(title.name, c.name) << c.statement;
    }
  }
}

TEST_F(CodeModuleTest, ProcedureRangesHoldTheCommentsAboveAndTheTrailingBlanks) {
  auto rules = Module("modRules");
  EXPECT_EQ(rules->CountOfLines(), 25);
  // The continued Declare on lines 4-5 ends the declarations; comments 7-8 go to Total.
  EXPECT_EQ(rules->CountOfDeclarationLines(), 5);
  const ProcCase cases[] = {
      {"Total", vbext_pk_Proc, 6, 9, 7},    // comments above, title continued over 9-10
      {"helper", vbext_pk_Proc, 13, 15, 6},  // names compare without case
      {"Counter", vbext_pk_Proc, 19, 20, 7},  // last: runs to the end, blank lines 24-25 included
  };
  ExpectRanges(*rules, cases);

  auto item = Module("clsItem");
  EXPECT_EQ(item->CountOfDeclarationLines(), 4);
  const ProcCase props[] = {
      {"Caption", vbext_pk_Get, 5, 7, 5},
      {"Caption", vbext_pk_Let, 10, 11, 5},
  };
  ExpectRanges(*item, props);
  // A property is not a Sub/Function, and a missing kind or name is the IDE's error 35.
  EXPECT_EQ(ErrorOf([&] { item->ProcStartLine("Caption", vbext_pk_Proc); }), 35);
  EXPECT_EQ(ErrorOf([&] { item->ProcStartLine("Caption", vbext_pk_Set); }), 35);
  EXPECT_EQ(ErrorOf([&] { rules->ProcBodyLine("Nothing", vbext_pk_Proc); }), 35);
}

TEST_F(CodeModuleTest, ProcOfLineNamesTheRangeHoldingTheLine) {
  auto rules = Module("modRules");
  struct {
    long line;
    const char* name;
  } cases[] = {{1, ""}, {5, ""}, {6, "Total"}, {12, "Total"}, {13, "Helper"}, {18, "Helper"},
               {19, "Counter"}, {25, "Counter"}};
  for (const auto& c : cases) {
    vbext_ProcKind kind = vbext_pk_Let;
    EXPECT_EQ(rules->ProcOfLine(c.line, kind), c.name) << c.line;
    EXPECT_EQ(kind, vbext_pk_Proc);
  }
  auto item = Module("clsItem");
  vbext_ProcKind kind;
  EXPECT_EQ(item->ProcOfLine(8, kind), "Caption");
  EXPECT_EQ(kind, vbext_pk_Get);
  EXPECT_EQ(item->ProcOfLine(10, kind), "Caption");
  EXPECT_EQ(kind, vbext_pk_Let);
  EXPECT_EQ(ErrorOf([&] { rules->ProcOfLine(0, kind); }), 5);
  EXPECT_EQ(ErrorOf([&] { rules->ProcOfLine(26, kind); }), 9);
}

TEST_F(CodeModuleTest, MembersListDeclarationsAndProceduresWithPropertyPairsOnce) {
  struct Expected {
    const char* name;
    vbext_MemberType type;
    vbext_Scope scope;
    bool isStatic;
    long line;
  };
  auto check = [](const Members& members, std::vector<Expected> expected) {
    ASSERT_EQ(members.Count(), static_cast<long>(expected.size()));
    for (long i = 1; i <= members.Count(); ++i) {
      const Member& m = members.Item(i);
      const Expected& e = expected[static_cast<std::size_t>(i - 1)];
      SCOPED_TRACE(e.name);
      EXPECT_EQ(m.Name(), e.name);
      EXPECT_EQ(m.Type(), e.type);
      EXPECT_EQ(m.Scope(), e.scope);
      EXPECT_EQ(m.Static(), e.isStatic);
      EXPECT_EQ(m.CodeLocation(), e.line);
    }
  };
  check(Module("modRules")->Members(), {{"RULE_COUNT", vbext_mt_Const, vbext_Private, false, 3},
                                        {"GetTickCount", vbext_mt_Method, vbext_Private, false, 4},
                                        {"Total", vbext_mt_Method, vbext_Public, false, 9},
                                        {"Helper", vbext_mt_Method, vbext_Private, false, 15},
                                        {"Counter", vbext_mt_Method, vbext_Public, true, 20}});
  check(Module("clsItem")->Members(), {{"mstrCaption", vbext_mt_Variable, vbext_Private, false, 3},
                                       {"Changed", vbext_mt_Event, vbext_Public, false, 4},
                                       {"Caption", vbext_mt_Property, vbext_Public, false, 7}});
}

TEST_F(CodeModuleTest, LinesJoinWithCrLfAndMayReadOnePastTheEnd) {
  auto rules = Module("modRules");
  EXPECT_EQ(rules->Lines(9, 2), "Public Function Total(ByVal a As Long, _\r\n                      ByVal b As Long) As Long");
  EXPECT_EQ(rules->Lines(25, 1), "");
  EXPECT_EQ(rules->Lines(26, 1), "");           // the line after the last reads empty
  EXPECT_EQ(rules->Lines(24, 10), "\r\n");       // a count past the end is cut there
  EXPECT_EQ(rules->Lines(3, 0), "");
  EXPECT_EQ(ErrorOf([&] { rules->Lines(0, 1); }), 5);
  EXPECT_EQ(ErrorOf([&] { rules->Lines(27, 1); }), 9);
  EXPECT_EQ(ErrorOf([&] { rules->InsertLines(0, "x"); }), 5);
  EXPECT_EQ(ErrorOf([&] { rules->ReplaceLine(26, "x"); }), 9);
  EXPECT_EQ(ErrorOf([&] { rules->DeleteLines(25, 2); }), 9);
  EXPECT_EQ(rules->CountOfLines(), 25);
}

TEST_F(CodeModuleTest, InsertAndReplaceSplitAtEveryKindOfLineBreak) {
  struct {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\r\nb", {"a", "b"}},
      {"a\rb", {"a", "b"}},           // a lone CR
      {"a\nb", {"a", "b"}},
      {"a\r\n", {"a", ""}},           // a trailing break yields one more, empty, line
      {"", {""}},
      {"a\r\n\r\nb\r", {"a", "", "b", ""}},
  };
  auto m = Module("modLocked");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    long before = m->CountOfLines();
    m->InsertLines(2, c.text);
    ASSERT_EQ(m->CountOfLines(), before + static_cast<long>(c.lines.size()));
    for (std::size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(m->Lines(2 + static_cast<long>(i), 1), c.lines[i]);
    m->DeleteLines(2, static_cast<long>(c.lines.size()));
  }
  m->ReplaceLine(1, "Option Explicit\rOption Base 1");
  EXPECT_EQ(m->Lines(1, 3), "Option Explicit\r\nOption Base 1\r\n");
  m->InsertLines(m->CountOfLines() + 1, "' end");
  m->InsertLines(100, "' far");  // past the end appends too
  EXPECT_EQ(m->Lines(m->CountOfLines() - 1, 2), "' end\r\n' far");
}

TEST_F(CodeModuleTest, EditsMoveTheProcedureMapAndKeepMemberAttributesWithTheirTitle) {
  auto item = Module("clsItem");
  item->InsertLines(1, "' header\r\n");
  EXPECT_EQ(item->CountOfDeclarationLines(), 6);
  EXPECT_EQ(item->ProcBodyLine("Caption", vbext_pk_Get), 9);
  item->ReplaceLine(9, "Public Property Get Caption() As String");
  auto component = vbe.VBProjects().Item(1)->VBComponents().Item("clsItem");
  std::string text = component->FileText();
  EXPECT_NE(text.find("' header\r\n\r\nOption Explicit"), std::string::npos);
  EXPECT_NE(text.find("As String\r\nAttribute Caption.VB_Description = \"The item's caption\"\r\n"
                      "Attribute Caption.VB_UserMemId = 0\r\n    Caption = mstrCaption"),
            std::string::npos);
  // Cutting the procedure takes its attributes along, as in the IDE.
  item->DeleteLines(item->ProcStartLine("Caption", vbext_pk_Get), item->ProcCountLines("Caption", vbext_pk_Get));
  EXPECT_EQ(component->FileText().find("VB_UserMemId"), std::string::npos);
  EXPECT_EQ(item->ProcStartLine("Caption", vbext_pk_Let), 7);
}

// A replacement that keeps the procedure structure keeps the map; every other one must show in
// it. The oracle is a module read fresh from the same text.
TEST_F(CodeModuleTest, ReplacedLinesLeaveTheMapAsAFreshModuleWouldHaveIt) {
  const std::vector<std::string> base = {
      "Option Explicit",           "Private mlngA As Long",  "' about Total",       "Public Function Total(a As Long, _",
      "    b As Long) As Long",    "    Total = a + b",      "End Function",        "",
      "Private Sub Show()",        "    Dim x As Long",      "    x = 1",            "End Sub"};
  struct Change {
    long line;
    const char* text;
  };
  const Change changes[] = {
      {6, "        Total = a + b"},               // a body line: same structure
      {7, "    End Function"},                    // an end moved: still an end
      {9, "Private Sub Shown()"},                 // a renamed title
      {9, "Friend Sub Show()"},                   // a scope changed
      {5, "    b As Long, c As Long) As Long"},   // a title's continuation, name unchanged
      {4, "Public Function Total(a As Long)"},    // a continuation dropped
      {7, "    x = 2"},                           // an end gone
      {11, "End Sub"},                            // an early end
      {3, "Private mlngB As Long"},               // a comment turned declaration
      {2, "' no longer declared"},                // a declaration turned comment
      {10, "Sub Inner()"},                        // a title where a body line stood
  };
  auto fresh = [&](const std::vector<std::string>& lines) {
    auto cm = vbe.VBProjects().Item(1)->VBComponents().Add(vbext_ct_StdModule)->CodeModule();
    cm->DeleteLines(1, cm->CountOfLines());
    for (std::size_t i = 0; i < lines.size(); ++i) cm->InsertLines(static_cast<long>(i + 1), lines[i]);
    return cm;
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.text);
    auto edited = fresh(base);
    vbext_ProcKind kind;
    for (long l = 1; l <= edited->CountOfLines(); ++l) edited->ProcOfLine(l, kind);  // the map is built
    edited->ReplaceLine(c.line, c.text);
    std::vector<std::string> lines = base;
    lines[static_cast<std::size_t>(c.line - 1)] = c.text;
    auto expected = fresh(lines);
    EXPECT_EQ(edited->CountOfDeclarationLines(), expected->CountOfDeclarationLines());
    for (long l = 1; l <= expected->CountOfLines(); ++l) {
      vbext_ProcKind k1 = vbext_pk_Proc, k2 = vbext_pk_Proc;
      EXPECT_EQ(edited->ProcOfLine(l, k1), expected->ProcOfLine(l, k2)) << l;
      EXPECT_EQ(k1, k2) << l;
    }
    for (const Member& m : expected->Members()) {
      if (m.Type() != vbext_mt_Method) continue;
      EXPECT_EQ(edited->ProcBodyLine(m.Name(), vbext_pk_Proc), expected->ProcBodyLine(m.Name(), vbext_pk_Proc));
      EXPECT_EQ(edited->ProcCountLines(m.Name(), vbext_pk_Proc), expected->ProcCountLines(m.Name(), vbext_pk_Proc));
    }
    EXPECT_EQ(edited->Members().Count(), expected->Members().Count());
  }
}

// Inserts, deletes and replacements anywhere, in any order, leave the lines a plain list would
// hold (the storage moves its gap to each edit).
TEST_F(CodeModuleTest, EditsInAnyOrderKeepEveryLineInPlace) {
  auto cm = vbe.VBProjects().Item(1)->VBComponents().Add(vbext_ct_StdModule)->CodeModule();
  cm->DeleteLines(1, cm->CountOfLines());
  std::vector<std::string> expected;
  std::mt19937 random(7);
  for (int step = 0; step < 2000; ++step) {
    const long count = static_cast<long>(expected.size());
    const long at = count == 0 ? 1 : static_cast<long>(random() % static_cast<unsigned>(count)) + 1;
    const std::string text = "x" + std::to_string(step);
    switch (count < 3 ? 0 : random() % 3) {
      case 0:
        cm->InsertLines(at, text + "\r\n" + text + "b");
        expected.insert(expected.begin() + (at - 1), {text, text + "b"});
        break;
      case 1:
        cm->DeleteLines(at, std::min(2L, count - at + 1));
        expected.erase(expected.begin() + (at - 1), expected.begin() + (at - 1) + std::min(2L, count - at + 1));
        break;
      default:
        cm->ReplaceLine(at, text);
        expected[static_cast<std::size_t>(at - 1)] = text;
    }
  }
  ASSERT_EQ(cm->CountOfLines(), static_cast<long>(expected.size()));
  for (long l = 1; l <= cm->CountOfLines(); ++l) ASSERT_EQ(cm->Lines(l, 1), expected[static_cast<std::size_t>(l - 1)]) << l;
}

TEST_F(CodeModuleTest, AddFromStringGoesBeforeTheFirstProcedure) {
  auto rules = Module("modRules");
  rules->AddFromString("Private mlngSeen As Long\r\n");
  EXPECT_EQ(rules->Lines(6, 1), "Private mlngSeen As Long");
  EXPECT_EQ(rules->CountOfDeclarationLines(), 6);
  EXPECT_EQ(rules->ProcBodyLine("Total", vbext_pk_Proc), 10);
  auto component = vbe.VBProjects().Item(1)->VBComponents().Add(vbext_ct_ClassModule);
  component->CodeModule()->AddFromString("' Declarations\r\n\r\nprivate mX As Long\r\n\r\n");
  EXPECT_EQ(component->CodeModule()->CountOfLines(), 4);  // appended; the final break ends the text
}

TEST_F(CodeModuleTest, FindHonoursWholeWordCaseRangesAndPatterns) {
  auto rules = Module("modRules");
  struct Case {
    const char* target;
    long sl, sc, el, ec;
    bool whole, matchCase, pattern;
    bool found;
    long line, col, endCol;
  } cases[] = {
      {"Total", 1, 1, -1, -1, false, false, false, true, 9, 17, 22},
      {"total", 1, 1, -1, -1, false, true, false, false, 0, 0, 0},   // no lower-case total
      {"Tot", 1, 1, -1, -1, true, false, false, false, 0, 0, 0},     // not a whole word
      {"Total", 10, 1, -1, -1, false, false, false, true, 11, 5, 10},
      {"Total", 9, 18, 9, 1000, false, false, false, false, 0, 0, 0},  // range ends on line 9
      {"Total", 11, 1, 11, 9, false, false, false, false, 0, 0, 0},    // match would end past col 9
      {"Total", 11, 1, 11, 10, false, false, false, true, 11, 5, 10},
      {"x = *_COUNT", 1, 1, 0, 0, false, false, true, true, 17, 5, 19},
      {"GetTick[A-Z]ount", 1, 1, -1, -1, false, true, true, true, 4, 26, 38},
      {"GetTick[!A-Z]ount", 1, 1, -1, -1, false, true, true, false, 0, 0, 0},
      {"n = n + #", 1, 1, -1, -1, false, false, true, true, 22, 5, 14},
      {"RULE_COUNT", 1, 1, -1, -1, true, false, false, true, 3, 15, 25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    long sl = c.sl, sc = c.sc, el = c.el, ec = c.ec;
    bool found = rules->Find(c.target, sl, sc, el, ec, c.whole, c.matchCase, c.pattern);
    EXPECT_EQ(found, c.found);
    if (found && c.line) {
      EXPECT_EQ(sl, c.line);
      EXPECT_EQ(el, c.line);
      EXPECT_EQ(sc, c.col);
      EXPECT_EQ(ec, c.endCol);
    }
  }
}

// Without Match Case a letter is found in every case the case commands give it: in 1254 Upper Case
// takes ı to I and Lower Case İ to i, so i, I, ı and İ are one letter to a search, plain or with a
// pattern, whichever of them is typed.
TEST_F(CodeModuleTest, FindWithoutMatchCaseFoldsLettersAsTheCaseCommandsMapThem) {
  const qvtest::CodePageInForce turkish(1254);
  auto rules = Module("modRules");
  rules->InsertLines(1, "");
  const char* pairs[][2] = {{"izmir", "\xDDZM\xDDR"}, {"istanbul", "\xDDSTANBUL"}, {"\xFDspanak", "ISPANAK"}};
  for (const auto& pair : pairs) {
    for (int way = 0; way < 2; ++way) {
      const std::string held = pair[way], typed = pair[1 - way];
      rules->ReplaceLine(1, "s = \"" + held + "\"");
      for (const bool pattern : {false, true}) {
        SCOPED_TRACE(typed + " in " + held + (pattern ? " as a pattern" : ""));
        long sl = 1, sc = 1, el = 1, ec = -1;
        const std::string target = pattern ? typed.substr(0, 2) + "*" + typed.substr(typed.size() - 1) : typed;
        EXPECT_TRUE(rules->Find(target, sl, sc, el, ec, true, false, pattern));
        EXPECT_EQ(sc, 6);
        EXPECT_EQ(ec, 6 + static_cast<long>(held.size()));
        sl = 1, sc = 1, el = 1, ec = -1;
        EXPECT_FALSE(rules->Find(target, sl, sc, el, ec, true, true, pattern));
      }
    }
  }
}

// Pattern cases on line 1 of a module: the hit's columns when found.
struct PatternCase {
  const char* target;
  bool found;
  long col, endCol;
};
void ExpectPatternHits(vbide::CodeModule& module, const std::vector<PatternCase>& cases, bool wholeWord) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    long sl = 1, sc = 1, el = 1, ec = -1;
    EXPECT_EQ(module.Find(c.target, sl, sc, el, ec, wholeWord, false, true), c.found);
    if (c.found) {
      EXPECT_EQ(sc, c.col);
      EXPECT_EQ(ec, c.endCol);
    }
  }
}

// Whole Word with a pattern: a hit begins where a word begins and ends where one ends, found in
// the same pass over the line (no rescan after a match that is no whole word).
TEST_F(CodeModuleTest, PatternFindWithWholeWord) {
  auto rules = Module("modRules");
  rules->InsertLines(1, "    s = xyzy + xaz xay + ax1y");
  ExpectPatternHits(*rules,
                    {
                        {"x*y", true, 9, 13},   // "xy" is followed by a letter; the word "xyzy" is the hit
                        {"x?y", true, 20, 23},
                        {"x#y", false, 0, 0},   // "x1y" lies inside "ax1y"
                        {"a*y", true, 26, 30},  // to the line's end
                        {"x*q", false, 0, 0},
                    },
                    true);
}

// A pattern in a double-byte code page takes a character whole: "?" one, a list's members, and
// case folded only where a character is a letter (a second byte "G" is none). Big5 果 AA47,
// 沾 AA67, 也 A45D, 包 A55D; Shift-JIS Ａ 8260, ａ 8281.
TEST_F(CodeModuleTest, PatternFindTakesCharactersWholeInADoubleByteCodePage) {
  const struct {
    unsigned codePage;
    const char* line;
    PatternCase hit;
  } cases[] = {
      {950, "s = \"\xAA\x67x\"", {"\xAA\x47?", false, 0, 0}},         // 沾 is no 果 without Match Case
      {950, "s = \"\xA6\x70\xAA\x47\"", {"g?", false, 0, 0}},         // nor is a second byte a "g"
      {950, "s = \"\xAA\x47" "A\"", {"\"?A", true, 5, 9}},            // "?" takes 果 whole
      {950, "s = \"\xA5\x5D\"", {"[\xA4\x5D\xA5\x5D]", true, 6, 8}},  // a second byte "]" ends no list
      {932, "s = \"\x82\x60\"", {"\x82\x81?", true, 6, 9}},           // ａ is Ａ without Match Case
  };
  auto rules = Module("modRules");
  rules->InsertLines(1, "");
  for (const auto& c : cases) {
    vb::SetCodePage(c.codePage);
    rules->ReplaceLine(1, c.line);
    ExpectPatternHits(*rules, {c.hit}, false);
  }
  vb::SetCodePage(0);
}

using qvtest::CodePageInForce;

// In a double-byte code page a name ends at a character, never at a second byte that is no name
// character: Shift-JIS 表 is 95 5C (a "\" second), 転 93 5D (a "]" second), 値 92 6C.
TEST(CodeLineReading, NamesEndAtACharacterInADoubleByteCodePage) {
  const CodePageInForce shiftJis(932);
  const struct {
    const char* line;
    std::vector<std::string_view> statements;
    std::string_view label;
    std::string_view title;  // the procedure the line opens, if any
  } cases[] = {
      {"\x95\x5C: x = 1", {"x = 1"}, "\x95\x5C", ""},                                   // label 表
      {"Print \x92\x6C\x95\x5C# - 1: Print b#", {"Print \x92\x6C\x95\x5C# - 1", "Print b#"}, "", ""},  // 値表# is a Double
      {"Public Sub Calc\x95\x5C()", {"Public Sub Calc\x95\x5C()"}, "", "Calc\x95\x5C"},
      {"Function \x93\x5D\x95\x5C$(a) ' note", {"Function \x93\x5D\x95\x5C$(a)"}, "", "\x93\x5D\x95\x5C"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string_view line = c.line;
    const code::CodeLine read = code::ReadCodeLine(line);
    std::vector<std::string_view> statements;
    for (auto [b, e] : read.statements) statements.push_back(line.substr(b, e - b));
    EXPECT_EQ(statements, c.statements);
    EXPECT_EQ(read.label, c.label);
    code::Title title;
    EXPECT_EQ(code::ReadTitle(statements.empty() ? line : statements.front(), title), !c.title.empty());
    if (!c.title.empty()) {
      EXPECT_EQ(title.name, c.title);
    }
  }
  EXPECT_EQ(code::DirectiveOf("#End \x95\x5C"), code::Directive::None);
  EXPECT_EQ(code::DirectiveOf("#If \x95\x5C Then"), code::Directive::If);
  // The literals and the comment in columns, as a selection is measured: s = "表表" & #1/2/03# ' 表
  const code::CodeColumns columns = code::ReadCodeColumns("s = \"\x95\x5C\x95\x5C\" & #1/2/03# ' \x95\x5C");
  ASSERT_EQ(columns.literals.size(), 2u);
  EXPECT_EQ(columns.literals[0].begin, vb::Column(5));
  EXPECT_EQ(columns.literals[0].end, vb::Column(9));
  EXPECT_EQ(columns.literals[1].begin, vb::Column(12));
  EXPECT_EQ(columns.literals[1].end, vb::Column(20));
  EXPECT_EQ(columns.comment, vb::Column(21));
  EXPECT_EQ(code::ReadCodeColumns("x = 1").comment, vb::Column(6));
}

// The IDE's own readers of a module take such names whole: the procedure a line lies in, the
// names the declarations declare (a "]" second byte closes no [escaped name]), and Whole Word.
TEST_F(CodeModuleTest, ModuleNamesAreReadByCharacterInADoubleByteCodePage) {
  const CodePageInForce shiftJis(932);
  auto rules = Module("modRules");
  rules->InsertLines(3, "Private \x92\x6C\x95\x5C As Long, [\x93\x5D\x91\x97] As Long");
  const long title = rules->CountOfLines() + 1;
  rules->InsertLines(title, "Public Sub Calc\x95\x5C()\r\n\x95\x5C:\r\n    Calc\x95\x5C\r\nEnd Sub");
  vbext_ProcKind kind;
  EXPECT_EQ(rules->ProcOfLine(title + 1, kind), "Calc\x95\x5C");
  EXPECT_EQ(rules->ProcBodyLine("Calc\x95\x5C", vbext_pk_Proc), title);
  const vbide::Members members = rules->Members();
  for (const char* name : {"\x92\x6C\x95\x5C", "\x93\x5D\x91\x97", "Calc\x95\x5C"})
    EXPECT_NO_THROW(members.Item(name)) << name;
  long sl = title + 1, sc = 1, el = -1, ec = -1;
  ASSERT_TRUE(rules->Find("Calc\x95\x5C", sl, sc, el, ec, true, true, false));
  EXPECT_EQ(sl, title + 2);
  EXPECT_EQ(sc, 5);
  sl = title + 2, sc = 1, el = title + 2, ec = -1;
  EXPECT_FALSE(rules->Find("\x95\x5C", sl, sc, el, ec, true, true, false));  // inside a word
}

// A name goes on over the combining marks on its letters: a Thai name with a tone mark (ที่อยู่,
// address), a Vietnamese one with a tone mark in 1258 (Tiền), a pointed Hebrew one are whole
// procedures and whole words.
TEST_F(CodeModuleTest, ANameWithCombiningMarksIsOneName) {
  const struct {
    unsigned codePage;
    std::string name, within;  // a name and a word that ends inside it, at a mark
  } cases[] = {
      {874, "\xB7\xD5\xE8\xCD\xC2\xD9\xE8", "\xB7\xD5"},  // ที่อยู่ and ที
      {1258, "Ti\xEA\xCCn", "Ti\xEA"},                           // Tiền and Tiê
      {1255, "\xF9\xC8\xD1\xEC\xE5\xC9\xED", "\xF9\xC8"},          // שָׁלוֹם
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codePage);
    const CodePageInForce page(c.codePage);
    code::Title title;
    ASSERT_TRUE(code::ReadTitle("Public Sub " + c.name + "()", title));
    EXPECT_EQ(title.name, c.name);
    auto rules = Module("modRules");
    const long at = rules->CountOfLines() + 1;
    rules->InsertLines(at, "Public Sub " + c.name + "()\r\n    x = 1\r\nEnd Sub");
    vbext_ProcKind kind;
    EXPECT_EQ(rules->ProcOfLine(at + 1, kind), c.name);
    EXPECT_NO_THROW(rules->Members().Item(c.name));
    long sl = 1, sc = 1, el = -1, ec = -1;
    EXPECT_FALSE(rules->Find(c.within, sl, sc, el, ec, true, false, false));
  }
  // One name however its letters are spelled: xóa with ó whole names Xóa written o and an acute.
  const CodePageInForce vietnamese(1258);
  auto rules = Module("modRules");
  const long at = rules->CountOfLines() + 1;
  rules->InsertLines(at, "Public Sub Xo\xEC" "a()\r\nEnd Sub");
  EXPECT_EQ(rules->ProcBodyLine("x\xF3" "a", vbext_pk_Proc), at);
  // A property's Get and Let are one member, whichever spelling each is written in.
  const long before = rules->Members().Count();
  rules->InsertLines(rules->CountOfLines() + 1, "Public Property Get Kh\xE1" "ch()\r\nEnd Property\r\n"
                                                "Public Property Let Kha\xEC" "ch(v)\r\nEnd Property");
  EXPECT_EQ(rules->Members().Count(), before + 1);
}

// Search finds a word however the module spells it and however it was typed: a letter whole or as
// its base and marks (a Windows Vietnamese keyboard writes khách as kha, an acute, ch in 1258), the
// marks of one letter in typing or canonical order (a dagesh before a patah, a shadda before a
// fatha). Typed text reaches Find through the terminal (composed there), as a person types it; a
// hit never ends between a letter and its mark (Tiê is in none of tiền, tiện, tiến; ｶ is not in ｶﾞ).
TEST_F(CodeModuleTest, FindTakesEverySpellingOfALetter) {
  const struct {
    unsigned codePage;
    std::string file;
    std::vector<std::string> typed;  // UTF-8: composed, decomposed, marks in typing order
    int hits;
  } cases[] = {
      {1258, "s = \"kha\xEC" "ch\" & kh\xE1" "ch", {"khách", "kha\u0301ch"}, 2},
      {1258, "xo\xEC" "a = Xo\xEC" "a", {"xóa", "xo\u0301a"}, 2},
      {1258, "\xD0o\xECng = 1", {"Đóng", "Đo\u0301ng"}, 1},
      {1255, "' \xE1\xCC\xC7\xE8\xEC", {"\u05D1\u05B7\u05BC\u05D8\u05DC", "\u05D1\u05BC\u05B7\u05D8\u05DC"}, 1},
      {1256, "' \xE3\xCD\xE3\xF8\xF3\xCF", {"\u0645\u062D\u0645\u064E\u0651\u062F", "\u0645\u062D\u0645\u0651\u064E\u062F"}, 1},
      {1258, "ti\xEA\xCCn = ti\xEA\xF2n + ti\xEA\xECn", {"Tiê", "Tie\u0302"}, 0},
      {1258, "ti\xEA\xCCn = ti\xEA\xF2n + ti\xEA\xECn", {"tiền", "tiê\u0300n", "tie\u0302\u0300n"}, 1},
      {932, "s = \"\xB6\xDE\" & \xB6", {"ｶ"}, 1},  // ｶ before a half-width voiced sound mark is ｶﾞ, no hit
  };
  auto rules = Module("modRules");
  for (const auto& c : cases) {
    const CodePageInForce page(c.codePage);
    rules->InsertLines(1, c.file);
    for (const std::string& utf8 : c.typed) {
      SCOPED_TRACE(std::to_string(c.codePage) + " " + utf8);
      const auto typed = vb::TypedText(utf8, true);
      ASSERT_TRUE(typed);
      int hits = 0;
      for (long sl = 1, sc = 1, el = 1, ec = -1; rules->Find(*typed, sl, sc, el, ec, false, false, false); ++hits) {
        EXPECT_TRUE(vb::IEquals(c.file.substr(static_cast<std::size_t>(sc - 1), static_cast<std::size_t>(ec - sc)), *typed));
        sc = ec, el = 1, ec = -1;
      }
      EXPECT_EQ(hits, c.hits);
    }
    rules->DeleteLines(1, 1);
  }
}

// Patterns with several "*" on a long line: a backtracking match would not finish.
TEST_F(CodeModuleTest, PatternFindStaysLinearOnLongLines) {
  auto rules = Module("modRules");
  rules->InsertLines(1, "' " + std::string(4000, 'a') + "b");
  ExpectPatternHits(*rules,
                    {
                        {"*a*a*a*a*a*c", false, 0, 0},
                        {"a*a*a*a*a*c", false, 0, 0},
                        {"a*a*a*b", true, 3, 4004},
                        {"*b", true, 1, 4004},
                    },
                    false);
}

// Whole Word on a long run of name characters (a hex constant; Chinese text in 936, both of whose
// bytes can lead): each position asks only the character before it and the one at it.
TEST_F(CodeModuleTest, WholeWordFindStaysLinearOnLongNames) {
  auto rules = Module("modRules");
  const std::size_t n = 100'000;
  const struct {
    unsigned codePage;
    std::string unit, target;
    bool pattern;
  } cases[] = {
      {1252, "a", "b*", true},
      {936, "\xD6\xD0", "b*", true},
      {936, "\xD6\xD0", "\xD6\xD0", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codePage);
    vb::SetCodePage(c.codePage);
    std::string body;
    while (body.size() < n) body += c.unit;
    rules->InsertLines(1, "' " + body + " b " + c.unit);
    const auto begun = std::chrono::steady_clock::now();
    long sl = 1, sc = 1, el = 1, ec = -1;
    EXPECT_TRUE(rules->Find(c.target, sl, sc, el, ec, true, false, c.pattern));
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count(), 2.0);
    EXPECT_EQ(sc, c.pattern ? static_cast<long>(body.size()) + 4 : static_cast<long>(body.size()) + 6);
    rules->DeleteLines(1, 1);
  }
  vb::SetCodePage(0);
}

TEST_F(CodeModuleTest, ReadOnlyModuleRefusesEveryChangeWith40198AndStaysOnDisk) {
  auto path = copy / "Main/modLocked.bas";
  std::string before = vb::ReadFileBytes(path);
  vb::SetReadOnly(path, true);
  auto component = vbe.VBProjects().Item(1)->VBComponents().Item("modLocked");
  auto m = component->CodeModule();
  std::vector<std::function<void()>> changes = {
      [&] { m->InsertLines(1, "' x"); },
      [&] { m->DeleteLines(1, 1); },
      [&] { m->ReplaceLine(1, "' x"); },
      [&] { m->AddFromString("' x"); },
      [&] { m->CreateEventProc("Click", "cmdGo"); },
      [&] { component->SetName("modOpen"); },
      [&] { component->SetHeaderText("VERSION 1.0 CLASS\r\n"); },
  };
  for (auto& change : changes) EXPECT_EQ(ErrorOf(change), 40198);
  EXPECT_FALSE(component->IsDirty());
  EXPECT_EQ(m->CountOfLines(), 4);
  vbe.SaveAll(true);
  EXPECT_EQ(vb::ReadFileBytes(path), before);
  vb::SetReadOnly(path, false);
}

// Whether a module's file may be written is asked of the disk once for each thing the person does,
// not at every line a pass changes: a file another program makes read-only is refused from the
// person's next action on (a click, a line of a script, an answered message box, an action
// DoEvents delivers), and writable again the same way.
TEST_F(CodeModuleTest, AFileAnotherProgramMakesReadOnlyIsRefusedFromThePersonsNextAction) {
  const auto path = copy / "Main/modLocked.bas";
  auto m = vbe.VBProjects().Item(1)->VBComponents().Item("modLocked")->CodeModule();
  vb::ScriptedDriver driver;
  vb::SetDriver(&driver);
  const std::pair<const char*, std::function<void()>> actions[] = {
      {"a click or a script line", [] { vb::EndTurn(); }},
      {"an answered message box", [&] { driver.Button(vb::vbOK); vb::MsgBox("Go on?"); }},
      {"an action DoEvents delivers", [&] { driver.Idle([] {}); vb::DoEvents(); }},
  };
  for (const auto& [what, act] : actions) {
    SCOPED_TRACE(what);
    m->ReplaceLine(1, "' writable");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    act();
    EXPECT_EQ(ErrorOf([&] { m->ReplaceLine(1, "' refused"); }), 40198);
    EXPECT_EQ(m->Line(1), "' writable");
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    act();
    EXPECT_EQ(ErrorOf([&] { m->ReplaceLine(1, "' written"); }), 0);
  }
  vb::SetDriver(nullptr);
}

// A save judges the file afresh, within the turn too: a module saved and then made read-only by
// another program, with nothing changed since, is left alone by a save of everything; changed, it
// is refused. Neither is written.
TEST_F(CodeModuleTest, ASaveInTheSameTurnSeesAFileMadeReadOnlySince) {
  const auto path = copy / "Main/modLocked.bas";
  auto m = vbe.VBProjects().Item(1)->VBComponents().Item("modLocked")->CodeModule();
  vb::EndTurn();
  m->ReplaceLine(1, "' saved");
  vbe.SaveAll(false);
  const std::string saved = copy.Text("Main/modLocked.bas");
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  EXPECT_EQ(ErrorOf([&] { vbe.SaveAll(true); }), 0);
  EXPECT_EQ(copy.Text("Main/modLocked.bas"), saved);
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  m->ReplaceLine(1, "' changed");
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  EXPECT_NE(ErrorOf([&] { vbe.SaveAll(false); }), 0);
  EXPECT_EQ(copy.Text("Main/modLocked.bas"), saved);
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
}

TEST_F(CodeModuleTest, CreateEventProcAppendsOnceAndReturnsTheBodyLine) {
  auto form = Module("frmOrder");
  long n = form->CountOfLines();
  long body = form->CreateEventProc("KeyPress", "txtQty");
  EXPECT_EQ(form->Lines(n + 1, 4), "\r\nPrivate Sub txtQty_KeyPress(KeyAscii As Integer)\r\n\r\nEnd Sub");
  EXPECT_EQ(body, n + 3);
  EXPECT_EQ(form->CreateEventProc("KeyPress", "txtQty"), body);
  EXPECT_EQ(form->CountOfLines(), n + 4);
}

TEST(SampleModule, EnumsTypesConditionalsAndNumberedLinesFollowTheSameRules) {
  VBE vbe;
  vbe.OpenProjectGroup(vb::PathText(testing::SharedSample() / "Sample.vbg"));
  auto m = vbe.VBProjects().Item(1)->VBComponents().Item("modMain")->CodeModule();
  EXPECT_EQ(m->CountOfLines(), 80);
  EXPECT_EQ(m->CountOfDeclarationLines(), 32);  // ends with #Const; the banner goes to Main
  const ProcCase cases[] = {{"Main", vbext_pk_Proc, 33, 37, 16},        {"SubTotal", vbext_pk_Proc, 49, 50, 8},
                            {"DisplayName", vbext_pk_Proc, 57, 59, 9},  {"RetryWait", vbext_pk_Proc, 66, 67, 8},
                            {"CountCalls", vbext_pk_Proc, 74, 75, 7}};
  ExpectRanges(*m, cases);
  std::vector<std::string> names;
  for (const auto& member : m->Members()) names.push_back(member.Name() + ":" + std::to_string(member.Type()) + ":" +
                                                          std::to_string(member.Scope()));
  EXPECT_EQ(names, (std::vector<std::string>{
                       "APP_TITLE:5:2", "MAX_RETRIES:5:1", "RETRY_DELAY_MS:5:1", "LEGACY_FLAG:5:2",
                       "GetTickCount:1:1", "Sleep:1:1", "GetUserName:1:2", "gobjCustomers:3:2", "mlngStarted:3:1",
                       "mstrUser:3:1", "mblnReady:3:1", "Main:1:2", "SubTotal:1:2", "DisplayName:1:3",
                       "RetryWait:1:1", "CountCalls:1:2"}));
  EXPECT_TRUE(m->Members().Item("countcalls").Static());
}

// Members of Type and Enum blocks named like keywords ("sUB As Long") are neither titles nor the
// end of the declarations; a title's keyword is a whole word followed by a name and its list.
TEST(CodeModuleBlocks, TypeAndEnumMembersNamedLikeKeywordsStayDeclarations) {
  TempCopy copy{OwnFixtures()};
  VBE vbe;
  auto m = vbe.OpenProject(vb::PathText(copy / "Sort/Sort.vbp"))->VBComponents().Item("modSort")->CodeModule();
  EXPECT_EQ(m->CountOfDeclarationLines(), 11);
  for (long line : {2L, 3L, 6L, 10L, 11L}) {
    vbext_ProcKind kind = vbext_pk_Get;
    EXPECT_EQ(m->ProcOfLine(line, kind), "") << line;
  }
  const ProcCase cases[] = {{"Go", vbext_pk_Proc, 12, 13, 3},
                            {"Pad", vbext_pk_Proc, 15, 16, 4},     // type character after the name
                            {"Main", vbext_pk_Proc, 19, 20, 3}};  // no parameter list
  ExpectRanges(*m, cases);
  std::vector<std::string> names;
  for (const auto& member : m->Members()) names.push_back(member.Name());
  EXPECT_EQ(names, (std::vector<std::string>{"Go", "Pad", "Main"}));
}

}  // namespace
}  // namespace vbide

namespace vbide {
namespace {

// The procedure map is kept across edits (moved, or one procedure read again) rather than built
// afresh; after any mix of edits, with or without questions in between, it must answer as the
// map of a module freshly made from the same lines.
TEST_F(CodeModuleTest, AMapKeptAcrossEditsAnswersAsAFreshOne) {
  const std::vector<std::string> pool = {
      "Public Sub Alpha()",  "Private Function Beta(a As Long) As Long", "End Sub", "End Function", " ", "' note",
      "    x = 1",           "Dim y As Long",       "Public Sub Gamma(a As Long, _", "    b As Long)",
      "Property Get Name() As String", "End Property", "On Error GoTo errHandler", "Friend Sub Delta()",
      "#If VBA7 Then", "#Else", "#End If", "Public Sub Alpha(): End Sub", "    x = 1: End Function",
      // a title's words spread over continued lines, and lines that only go on
      "Public _", "Sub Zeta(a As Long, _", "Static Function _", "    Eta(b As Long) _", " _", "_", "    Theta _",
      "    x = Beta(1) + _"};
  auto project = vbe.VBProjects().Item(1);
  auto make = [&](const std::vector<std::string>& lines) {
    auto cm = project->VBComponents().Add(vbext_ct_StdModule)->CodeModule();
    cm->DeleteLines(1, cm->CountOfLines());
    if (!lines.empty()) cm->InsertLines(1, [&] {
        std::string t;
        for (std::size_t i = 0; i < lines.size(); ++i) t += (i ? "\r\n" : "") + lines[i];
        return t;
      }());
    return cm;
  };
  auto same = [&](CodeModule& kept, const std::vector<std::string>& lines) {
    auto fresh = make(lines);
    ASSERT_EQ(kept.CountOfDeclarationLines(), fresh->CountOfDeclarationLines());
    for (long l = 1; l <= fresh->CountOfLines(); ++l) {
      vbext_ProcKind k1 = vbext_pk_Proc, k2 = vbext_pk_Proc;
      ASSERT_EQ(kept.ProcOfLine(l, k1), fresh->ProcOfLine(l, k2)) << l;
      ASSERT_EQ(k1, k2) << l;
    }
    const Members a = kept.Members(), b = fresh->Members();
    ASSERT_EQ(a.Count(), b.Count());
    for (long i = 1; i <= b.Count(); ++i) {
      const Member& m = b.Item(i);
      ASSERT_EQ(a.Item(i).Name(), m.Name());
      ASSERT_EQ(a.Item(i).CodeLocation(), m.CodeLocation()) << m.Name();
      if (m.Type() != vbext_mt_Method || m.CodeLocation() <= fresh->CountOfDeclarationLines()) continue;
      ASSERT_EQ(kept.ProcStartLine(m.Name(), vbext_pk_Proc), fresh->ProcStartLine(m.Name(), vbext_pk_Proc));
      ASSERT_EQ(kept.ProcBodyLine(m.Name(), vbext_pk_Proc), fresh->ProcBodyLine(m.Name(), vbext_pk_Proc));
      ASSERT_EQ(kept.ProcCountLines(m.Name(), vbext_pk_Proc), fresh->ProcCountLines(m.Name(), vbext_pk_Proc));
    }
  };
  std::mt19937 random(11);
  for (int round = 0; round < 60; ++round) {
    std::vector<std::string> lines = {"Option Explicit", "", "Public Sub Alpha()", "    x = 1", "End Sub", "",
                                      "' about Beta", "Private Function Beta(a As Long) As Long", "    x = 1",
                                      "End Function", "Public Sub Gamma(a As Long, _", "    b As Long)", "End Sub"};
    auto cm = make(lines);
    cm->CountOfDeclarationLines();
    for (int step = 0; step < 40; ++step) {
      SCOPED_TRACE("round " + std::to_string(round) + " step " + std::to_string(step));
      const long count = cm->CountOfLines();
      const long at = static_cast<long>(random() % static_cast<unsigned>(count + 1)) + 1;
      if (random() % 3 == 0 && count > 0) {
        // A run of replacements down the module, as a line-by-line pass makes them.
        for (long line = std::min(at, count), n = random() % 4 + 1; n > 0 && line <= count; --n, ++line) {
          const std::string& text = pool[random() % pool.size()];
          cm->ReplaceLine(line, text);
          lines[static_cast<std::size_t>(line - 1)] = text;
        }
      } else if (random() % 3 != 0 || count < 4) {
        std::vector<std::string> added;
        for (unsigned n = random() % 3 + 1; n > 0; --n) added.push_back(pool[random() % pool.size()]);
        std::string text;
        for (const std::string& line : added) text += (text.empty() ? "" : "\r\n") + line;
        cm->InsertLines(at, text);
        lines.insert(lines.begin() + std::min<long>(at - 1, count), added.begin(), added.end());
      } else {
        const long first = std::min(at, count);
        const long n = std::min<long>(static_cast<long>(random() % 3) + 1, count - first + 1);
        cm->DeleteLines(first, n);
        lines.erase(lines.begin() + (first - 1), lines.begin() + (first - 1 + n));
      }
      ASSERT_EQ(cm->CountOfLines(), static_cast<long>(lines.size()));
      if (random() % 2 == 0) {
        vbext_ProcKind kind;
        cm->ProcOfLine(std::max(1L, static_cast<long>(random() % static_cast<unsigned>(cm->CountOfLines())) + 1), kind);
      }
      if (random() % 4 == 0) same(*cm, lines);
    }
    same(*cm, lines);
  }
}

}  // namespace
}  // namespace vbide

namespace vbide {
namespace {

std::shared_ptr<CodeModule> ModuleOf(VBE& vbe, const std::vector<std::string>& lines) {
  auto cm = vbe.VBProjects().Item(1)->VBComponents().Add(vbext_ct_StdModule)->CodeModule();
  cm->DeleteLines(1, cm->CountOfLines());
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
  cm->InsertLines(1, text);
  return cm;
}

std::vector<std::string> ProcsByLine(const CodeModule& cm) {
  std::vector<std::string> out;
  for (long l = 1; l <= cm.CountOfLines(); ++l) {
    vbext_ProcKind kind;
    out.push_back(cm.ProcOfLine(l, kind));
  }
  return out;
}

// A pass that writes into procedure after procedure in any order (bottom up, top down, at random)
// moves every later procedure with each insertion or deletion: the ranges stay those a fresh
// reading of the lines gives, whichever procedures the moves are still pending for.
TEST_F(CodeModuleTest, PlainEditsInAnyOrderOfProceduresKeepEveryRange) {
  auto project = vbe.VBProjects().Item(1);
  const int procedures = 37;
  std::vector<std::string> lines = {"Option Explicit"};
  for (int p = 0; p < procedures; ++p)
    lines.insert(lines.end(), {"", "Public Sub P" + std::to_string(p) + "()", "    x = 1", "End Sub"});
  auto make = [&] {
    auto cm = project->VBComponents().Add(vbext_ct_StdModule)->CodeModule();
    cm->DeleteLines(1, cm->CountOfLines());
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
    cm->InsertLines(1, text);
    return cm;
  };
  auto kept = make();
  std::mt19937 random(5);
  for (int step = 0; step < 400; ++step) {
    // A line added to or taken from the body of a procedure chosen at random.
    const int p = static_cast<int>(random() % procedures);
    const std::string name = "P" + std::to_string(p);
    const long body = kept->ProcBodyLine(name, vbext_pk_Proc) + 1;
    if (random() % 3 != 0 || kept->ProcCountLines(name, vbext_pk_Proc) < 5) {
      kept->InsertLines(body, "    y = " + std::to_string(step));
      lines.insert(lines.begin() + (body - 1), "    y = " + std::to_string(step));
    } else {
      kept->DeleteLines(body, 1);
      lines.erase(lines.begin() + (body - 1));
    }
    if (step % 50 != 49) continue;
    SCOPED_TRACE("step " + std::to_string(step));
    auto fresh = make();
    for (int q = 0; q < procedures; ++q) {
      const std::string n = "P" + std::to_string(q);
      ASSERT_EQ(kept->ProcStartLine(n, vbext_pk_Proc), fresh->ProcStartLine(n, vbext_pk_Proc)) << n;
      ASSERT_EQ(kept->ProcBodyLine(n, vbext_pk_Proc), fresh->ProcBodyLine(n, vbext_pk_Proc)) << n;
      ASSERT_EQ(kept->ProcCountLines(n, vbext_pk_Proc), fresh->ProcCountLines(n, vbext_pk_Proc)) << n;
    }
    for (long l = 1; l <= fresh->CountOfLines(); ++l) {
      vbext_ProcKind k1 = vbext_pk_Proc, k2 = vbext_pk_Proc;
      ASSERT_EQ(kept->ProcOfLine(l, k1), fresh->ProcOfLine(l, k2)) << l;
    }
  }
}

// One-line procedures end on their title line; a title written again in another branch of the
// #If block that holds the first is one procedure with one end; a procedure defined in full in
// two branches is two ranges of one name, the name answering for the first.
TEST_F(CodeModuleTest, OneLineProceduresAndTitlesUnderDirectivesAreReadAsTheCompilerDoes) {
  auto oneLine = ModuleOf(vbe, {"Option Explicit",                                   // 1
                                "' resets",                                          // 2
                                "Public Sub Reset(): End Sub",                       // 3
                                "Public Function Count() As Long: Count = 1: End Function ' one",  // 4
                                "",                                                  // 5
                                "Private Sub Tail()",                                // 6
                                "End Sub"});                                         // 7
  const ProcCase oneLineCases[] = {{"Reset", vbext_pk_Proc, 2, 3, 2},
                                   {"Count", vbext_pk_Proc, 4, 4, 1},
                                   {"Tail", vbext_pk_Proc, 5, 6, 3}};
  ExpectRanges(*oneLine, oneLineCases);
  EXPECT_EQ(oneLine->Members().Count(), 3);

  auto hook = ModuleOf(vbe, {"Option Explicit",                     // 1
                             "#If VBA7 Then",                       // 2
                             "Private Sub Hook(ByVal h As LongPtr)",  // 3
                             "#Else",                               // 4
                             "Private Sub Hook(ByVal h As Long)",   // 5
                             "#End If",                             // 6
                             "    x = h",                           // 7
                             "End Sub",                             // 8
                             "Private Sub After()",                 // 9
                             "End Sub"});                           // 10
  EXPECT_EQ(hook->CountOfDeclarationLines(), 1);
  const ProcCase hookCases[] = {{"Hook", vbext_pk_Proc, 2, 3, 7}, {"After", vbext_pk_Proc, 9, 9, 2}};
  ExpectRanges(*hook, hookCases);
  EXPECT_EQ(hook->Members().Count(), 2);

  auto copies = ModuleOf(vbe, {"#If Win64 Then",                // 1
                               "Private Declare PtrSafe Sub Z Lib \"k\" ()",  // 2
                               "#End If",                       // 3
                               "#If Release Then",              // 4
                               "Public Sub Go()",               // 5
                               "End Sub",                       // 6
                               "#Else",                         // 7
                               "Public Sub Go()",               // 8
                               "    Debug.Print 1",             // 9
                               "End Sub",                       // 10
                               "#End If",                       // 11
                               "Public Sub Last()",             // 12
                               "End Sub"});                     // 13
  EXPECT_EQ(copies->CountOfDeclarationLines(), 3);
  EXPECT_EQ(ProcsByLine(*copies), (std::vector<std::string>{"", "", "", "Go", "Go", "Go", "Go", "Go", "Go", "Go",
                                                            "Last", "Last", "Last"}));
  const ProcCase copyCases[] = {{"Go", vbext_pk_Proc, 4, 5, 3}, {"Last", vbext_pk_Proc, 11, 12, 3}};
  ExpectRanges(*copies, copyCases);
  EXPECT_EQ(copies->Members().Count(), 3);  // Z, Go once, Last

  // Edits that make or unmake a one-line procedure or a directive leave the map as a fresh one.
  oneLine->ReplaceLine(4, "Public Function Count() As Long");
  EXPECT_EQ(oneLine->ProcStartLine("Tail", vbext_pk_Proc), 6);  // Count now runs up to Tail's title
  oneLine->ReplaceLine(4, "Public Function Count() As Long: End Function");
  EXPECT_EQ(oneLine->ProcStartLine("Tail", vbext_pk_Proc), 5);
  hook->ReplaceLine(4, "' #Else");
  EXPECT_EQ(hook->ProcCountLines("Hook", vbext_pk_Proc), 3);  // the second title now opens another
}

// A statement continued over tens of thousands of lines (only damaged or generated files have
// them) is rewritten line by line in time proportional to its length: each replacement reads
// the statement's title from its first words instead of joining the whole statement again.
TEST_F(CodeModuleTest, ReplacingEveryLineOfALongContinuedStatementTakesLinearTime) {
  auto cm = vbe.VBProjects().Item(1)->VBComponents().Add(vbext_ct_StdModule)->CodeModule();
  cm->DeleteLines(1, cm->CountOfLines());
  constexpr long k = 20'000;
  std::string text = "Public Sub Caller()\r\n    x = Target(1) + _\r\n";
  for (long i = 0; i < k; ++i) text += "        Target(2) + _\r\n";
  text += "        1\r\nEnd Sub\r\nPublic Sub After()\r\nEnd Sub";
  cm->InsertLines(1, text);
  cm->CountOfDeclarationLines();
  const auto start = std::chrono::steady_clock::now();
  for (long line = 2; line <= k + 3; ++line) cm->ReplaceLine(line, "  " + std::string(cm->Line(line)));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 2.0);  // some 20 ms; joining the statement at each line took half a minute
  EXPECT_EQ(cm->ProcBodyLine("After", vbext_pk_Proc), k + 5);
  EXPECT_EQ(cm->Line(k + 3), "          1");
  // Its words changed too, line by line: nor is the statement joined at each line to tell whether
  // it ends a procedure.
  const auto words = std::chrono::steady_clock::now();
  for (long line = 3; line <= k + 2; ++line) cm->ReplaceLine(line, "        Target(3) + _");
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - words).count(), 2.0);
  EXPECT_EQ(cm->ProcBodyLine("After", vbext_pk_Proc), k + 5);
}

}  // namespace
}  // namespace vbide

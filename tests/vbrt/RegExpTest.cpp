#include <gtest/gtest.h>

#include <string>

#include "support/ErrorOf.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/runtime/RegExp.h"

namespace {

using vb::RegExp;

// The scripting engine's reading of a pattern, on one line of code.
TEST(RegExp, PatternsReadAsTheScriptingEngineReadsThem) {
  struct Case {
    const char* pattern;
    const char* text;
    bool ignoreCase;
    bool matches;
  };
  const Case cases[] = {
      {"^\\s*Dim\\s+\\w+", "    Dim strName As String", false, true},
      {"\\bSum\\b", "curSum = 1", false, false},
      {"\\bcurSum\\b", "x = curSum + 1", false, true},
      {"CURSUM", "curSum", true, true},
      {"CURSUM", "curSum", false, false},
      {"\\d{2,3}", "Line 7", false, false},
      {"\\d{2,3}", "Line 70", false, true},
      {"Total$", "SubTotal\n", false, false},   // $ is the very end only
      {"\\x41\\u0042", "AB", false, true},      // JavaScript escapes
      {"\\q", "q", false, true},                // an unknown escape is the letter
      {"[]", "anything", false, false},         // the empty class matches nothing
      {"(a)|\\1b", "b", false, true},           // a group that did not match: empty
      {"x(?=1)", "x2 x1", false, true},
      {"Caf\xE9", "Caf\xE9 au lait", false, true},  // a Windows-1252 byte is one character
      // Caseless: the code page's letter pairs, as VB's text compare; classes stay ASCII.
      {"CAF\xC9 M\xDCLLER", "Caf\xE9 M\xFCller", true, true},
      {"CAF\xC9", "Caf\xE9", false, false},
      {"[\xC0-\xDE]", "\xE9", true, true},
      {"\x8A\x8C\x8E\x9F", "\x9A\x9C\x9E\xFF", true, true},  // Š Œ Ž Ÿ / š œ ž ÿ
      {"(\xE9)\\1", "\xE9\xC9", true, true},
      {"\\w", "\xE9", true, false},
      {"\xD7", "\xF7", true, false},  // × and ÷ are no pair
  };
  for (const Case& c : cases) {
    RegExp re;
    re.IgnoreCase(c.ignoreCase);
    re.Pattern(c.pattern);
    EXPECT_EQ(re.Test(c.text), c.matches) << c.pattern << " on " << c.text;
  }
}

TEST(RegExp, ChangingPatternOrCaseTakesEffectOnTheNextTest) {
  RegExp re;
  re.Pattern("abc");
  EXPECT_FALSE(re.Test("ABC"));
  re.IgnoreCase(true);
  EXPECT_TRUE(re.Test("ABC"));
  re.Pattern("xyz");
  EXPECT_FALSE(re.Test("ABC"));
  re.Global(true);  // Test looks for one match either way
  EXPECT_TRUE(re.Test("XYZ"));
}

TEST(RegExp, ARejectedPatternRaisesTheScriptingEnginesError) {
  struct Case {
    const char* pattern;
    long number;
  };
  const Case cases[] = {
      {"(abc", vb::vbErrRegExpParenthesis}, {"[abc", vb::vbErrRegExpBracket}, {"*a", vb::vbErrRegExpQuantifier},
      {"[z-a]", vb::vbErrRegExpRange},      {"abc)", vb::vbErrRegExpSyntax},
  };
  for (const Case& c : cases) {
    RegExp re;
    re.Pattern(c.pattern);
    EXPECT_EQ(qvtest::ErrorOf([&] { re.Test("abc"); }), c.number) << c.pattern;
  }
}

// A pattern that backtracks without end on a text stops at the match limit with error 28; the
// object stays usable for the next text.
TEST(RegExp, ARunawayPatternEndsAtTheMatchLimit) {
  RegExp re;
  re.Pattern("^(a|aa)+$");
  EXPECT_EQ(qvtest::ErrorOf([&] { re.Test(std::string(60, 'a') + "b"); }), vb::vbErrOutOfStackSpace);
  EXPECT_TRUE(re.Test("aaaa"));
  re.MatchLimit(10);
  EXPECT_EQ(qvtest::ErrorOf([&] { re.Test(std::string(20, 'a') + "b"); }), vb::vbErrOutOfStackSpace);
}

}  // namespace

#include <gtest/gtest.h>

#include "vbrt/errors/VbError.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/Text.h"
#include "support/ErrorOf.h"

namespace {

using namespace vb;

using qvtest::ErrorOf;

TEST(Strings, MidLeftRight) {
  EXPECT_EQ(Mid("abc", 2), "bc");
  EXPECT_EQ(Mid("abc", 4), "");
  EXPECT_EQ(Mid("abcdef", 2, 3), "bcd");
  EXPECT_EQ(Mid("abc", 2, 10), "bc");
  EXPECT_EQ(Mid("abc", 2, 0), "");
  EXPECT_EQ(Left("abc", 5), "abc");
  EXPECT_EQ(Right("abc", 2), "bc");
  EXPECT_EQ(Right("abc", 9), "abc");
  for (auto f : std::vector<std::function<void()>>{[] { Mid("abc", 0); }, [] { Mid("abc", 1, -1); },
                                                    [] { Left("a", -1); }, [] { Right("a", -1); },
                                                    [] { Space(-1); }, [] { Asc(""); }, [] { Chr(256); },
                                                    [] { StringOf(2, ""); }})
    EXPECT_EQ(ErrorOf(f), 5);
}

TEST(Strings, InStrAndInStrRev) {
  struct Case {
    long start;
    const char* s;
    const char* find;
    VbCompareMethod cmp;
    long expected;
  };
  for (const auto& c : std::vector<Case>{
           {1, "abcabc", "bc", vbBinaryCompare, 2},
           {3, "abcabc", "bc", vbBinaryCompare, 5},
           {1, "abcabc", "BC", vbBinaryCompare, 0},
           {1, "abcabc", "BC", vbTextCompare, 2},
           {1, "abc", "", vbBinaryCompare, 1},
           {3, "abc", "", vbBinaryCompare, 3},
           {4, "abc", "", vbBinaryCompare, 0},
           {1, "", "", vbBinaryCompare, 0},
           {1, "ab", "abc", vbTextCompare, 0},
       })
    EXPECT_EQ(InStr(c.start, c.s, c.find, c.cmp), c.expected) << c.s << " " << c.find << " " << c.start;
  EXPECT_EQ(InStr("a\\b\\c", "\\"), 2);
  EXPECT_EQ(ErrorOf([] { InStr(0, "abc", "a"); }), 5);

  EXPECT_EQ(InStrRev("a\\b\\c", "\\"), 4);
  EXPECT_EQ(InStrRev("abcabc", "abc", 5), 1);  // the match at 4 runs past start
  EXPECT_EQ(InStrRev("abcabc", "abc", 6), 4);
  EXPECT_EQ(InStrRev("abcABC", "abc", -1, vbTextCompare), 4);
  EXPECT_EQ(InStrRev("abc", "", -1), 3);
  EXPECT_EQ(InStrRev("abc", "c", 9), 0);
  EXPECT_EQ(InStrRev("", "c"), 0);
  EXPECT_EQ(ErrorOf([] { InStrRev("abc", "a", 0); }), 5);
}

TEST(Strings, TrimRemovesBlanksOnly) {
  EXPECT_EQ(Trim(std::string(vbTab) + " a "), "\t a");
  EXPECT_EQ(LTrim("  a  "), "a  ");
  EXPECT_EQ(RTrim("  a  "), "  a");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim("a\r\n "), "a\r\n");
}

TEST(Strings, ReplaceSplitJoin) {
  EXPECT_EQ(Replace("a.b.c", ".", "::"), "a::b::c");
  EXPECT_EQ(Replace("aXbxc", "x", "-", 1, -1, vbTextCompare), "a-b-c");
  EXPECT_EQ(Replace("aXbxc", "x", "-"), "aXb-c");
  EXPECT_EQ(Replace("a.b.c.d", ".", "", 1, 2), "abc.d");
  EXPECT_EQ(Replace("a.b.c", ".", "-", 3), "b-c");  // VB drops what lies before start
  EXPECT_EQ(Replace("abc", "", "x"), "abc");
  EXPECT_EQ(Replace("abc", "b", "x", 4), "");
  EXPECT_EQ(Replace("aaa", "aa", "b"), "ba");  // no overlapping matches
  EXPECT_EQ(ErrorOf([] { Replace("a", "a", "b", 0); }), 5);

  using V = std::vector<std::string>;
  EXPECT_EQ(Split("a b  c"), (V{"a", "b", "", "c"}));
  EXPECT_EQ(Split("a,b,c", ",", 2), (V{"a", "b,c"}));
  EXPECT_EQ(Split("a,b,", ","), (V{"a", "b", ""}));
  EXPECT_EQ(Split("aXbxc", "x", -1, vbTextCompare), (V{"a", "b", "c"}));
  EXPECT_EQ(Split("abc", ""), (V{"abc"}));
  EXPECT_TRUE(Split("", ",").empty());
  EXPECT_TRUE(Split("a,b", ",", 0).empty());
  EXPECT_EQ(Join(Split("a\r\nb\r\nc", "\r\n"), "|"), "a|b|c");
  EXPECT_EQ(Join({}, ","), "");
}

TEST(Strings, ProperCaseAndCharacters) {
  EXPECT_EQ(ProperCase("hELLO wORLD\tfoo\nbar o'neil x-ray"), "Hello World\tFoo\nBar O'neil X-ray");
  EXPECT_EQ(ProperCase("\xE9t\xC9 \x9A" "A"), "\xC9t\xE9 \x8A" "a");  // Windows-1252 letters
  EXPECT_EQ(Space(3), "   ");
  EXPECT_EQ(StringOf(3, '-'), "---");
  EXPECT_EQ(StringOf(2, "xyz"), "xx");
  EXPECT_EQ(Asc("\xE9"), 233);
  EXPECT_EQ(Chr(13) + Chr(10), "\r\n");
}

TEST(Strings, StrComp) {
  EXPECT_EQ(StrComp("a", "B"), 1);
  EXPECT_EQ(StrComp("a", "B", vbTextCompare), -1);
  EXPECT_EQ(StrComp("ABC", "abc", vbTextCompare), 0);
  EXPECT_EQ(StrComp("ab", "abc"), -1);
  EXPECT_EQ(StrComp("", ""), 0);
  EXPECT_EQ(StrComp("\x80", "\xFF"), 1);  // the euro sign is U+20AC
}

TEST(Strings, Like) {
  struct Case {
    const char* text;
    const char* pattern;
    bool expected;
  };
  for (const auto& c : std::vector<Case>{
           {"aBBBa", "a*a", true},
           {"F", "[A-Z]", true},
           {"F", "[!A-Z]", false},
           {"a2a", "a#a", true},
           {"aM5b", "a[L-P]#[!c-e]", true},
           {"BAT123khg", "B?T*", true},
           {"CAT123khg", "B?T*", false},
           {"ab", "a[]b", true},
           {"a*b", "a[*]b", true},
           {"a-b", "a[-x]b", true},
           {"abc", "*", true},
           {"", "*", true},
           {"", "?", false},
           {"abcabd", "*abd", true},
           {"abc", "ABC", false},
           {"[x", "[[]x", true},
       })
    EXPECT_EQ(Like(c.text, c.pattern), c.expected) << c.text << " Like " << c.pattern;
  EXPECT_TRUE(Like("abc", "A?C", vbTextCompare));
  EXPECT_TRUE(Like("b", "[A-C]", vbTextCompare));
  EXPECT_EQ(ErrorOf([] { Like("a", "[a"); }), 93);
  EXPECT_EQ(ErrorOf([] { Like("a", "[z-a]"); }), 93);
  // Long runs of * stay fast (no exponential backtracking).
  EXPECT_FALSE(Like(std::string(5000, 'a'), "*a*a*a*a*a*b"));
}

// What crosses to a UTF-8 terminal: the code page's high block, characters it lacks, and bytes
// that are no UTF-8 at all.
TEST(Strings, CodePageTextCrossesToUtf8AndBack) {
  EXPECT_EQ(AnsiToUtf8("Caf\xE9 \x80 \x99 \x81"), "Caf\xC3\xA9 \xE2\x82\xAC \xE2\x84\xA2 \xC2\x81");
  struct {
    std::string utf8;
    std::string ansi;
  } cases[] = {
      {"Caf\xC3\xA9 \xE2\x82\xAC \xE2\x84\xA2 \xC2\x81", "Caf\xE9 \x80 \x99 \x81"},  // the way back
      {"\xE2\x86\x92 \xF0\x9F\x98\x80", "? ?"},                                 // not in the code page
      {"Caf\xE9", "Caf\xE9"},                                                   // typed as Latin-1
      {"\xE2\x82", "\xE2\x82"},                                                 // cut short
      // Only the shortest form is UTF-8: longer forms, surrogates and code points beyond U+10FFFF
      // are bytes, taken as they are, never the character they disguise.
      {"a\xC0\x8A" "b", "a\xC0\x8A" "b"},                                         // LF in two bytes
      {"a\xE0\x80\x8A" "b", "a\xE0\x80\x8A" "b"},                                 // LF in three
      {"\xE0\x80\xA2", "\xE0\x80\xA2"},                                           // a quote in three
      {"a\xF0\x80\x80\x80" "b", "a\xF0\x80\x80\x80" "b"},                             // NUL in four
      {"\xE0\x83\xA9", "\xE0\x83\xA9"},                                           // \xE9 in three
      {"\xF0\x80\x82\xAC", "\xF0\x80\x82\xAC"},                                   // the euro sign in four
      {"\xED\xA0\x80\xED\xB0\x80", "\xED\xA0\x80\xED\xB0\x80"},                     // a surrogate pair
      {"\xED\xBF\xBF", "\xED\xBF\xBF"},                                           // the last surrogate, U+DFFF
      {"\xF4\x90\x80\x80", "\xF4\x90\x80\x80"},                                   // beyond U+10FFFF
      {"\xE0\xA0\x80 \xED\x9F\xBF \xEE\x80\x80 \xF0\x90\x80\x80 \xF4\x8F\xBF\xBF", "? ? ? ? ?"},  // the edges
      {"\xC2\xA0\xDF\xBF", "\xA0?"},                                                   // two-byte edges
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToAnsi(c.utf8), c.ansi) << c.utf8;
}

// Text the host and the database drivers hand over, in the code page where it can be.
TEST(Strings, Utf8TextInTheCodePage) {
  EXPECT_EQ(vb::InCodePage("Gr\xc3\xbc\xc3\x9f \xe2\x82\xac"), std::optional<std::string>("Gr\xfc\xdf \x80"));
  EXPECT_EQ(vb::InCodePage("plain"), std::optional<std::string>("plain"));
  EXPECT_FALSE(vb::InCodePage("\xce\xa9mega"));  // Greek capital omega
  EXPECT_FALSE(vb::InCodePage("Gr\xfc\xdf"));     // no UTF-8
  // UTF-8 throughout, or bytes that are none, by the same reading as the conversion's.
  for (const char* yes : {"plain", "Caf\xC3\xA9", "\xED\x9F\xBF", "\xE2\x86\x92"}) EXPECT_TRUE(vb::IsUtf8(yes)) << yes;
  for (const char* no : {"Caf\xE9", "\xE2\x82", "\xED\xBF\xBF", "a\xC0\x8A"}) EXPECT_FALSE(vb::IsUtf8(no)) << no;
}

}  // namespace

// A name holds the code page's letters: "txtGröße" is one name, and "×" or "÷" end it.
TEST(Strings, NameCharactersAreTheCodePagesLetters) {
  for (char c : std::string("aZ\xF6\xDF\xC9\x8A\x9C\xB5\xFF")) EXPECT_TRUE(vb::IsNameLetter(c)) << int(static_cast<unsigned char>(c));
  for (char c : std::string("0_ .(\xD7\xF7\xA0\x80")) EXPECT_FALSE(vb::IsNameLetter(c)) << int(static_cast<unsigned char>(c));
  EXPECT_TRUE(vb::IsNameChar('7'));
  EXPECT_TRUE(vb::IsNameChar('_'));
  EXPECT_FALSE(vb::IsNameChar('.'));
  EXPECT_FALSE(vb::IsNameChar('\xD7'));
}

// The shared text tests keep their meanings apart: a blank text holds blanks only (a tab is
// text, as Trim leaves it), while statements are read with blanks and tabs alike as white space.
TEST(Strings, BlankTextAndStatementWhiteSpace) {
  for (std::string_view yes : {"", " ", "    "}) EXPECT_TRUE(vb::IsBlankText(yes)) << '[' << yes << ']';
  for (std::string_view no : {"\t", " \t ", " x ", "\r\n"}) EXPECT_FALSE(vb::IsBlankText(no)) << '[' << no << ']';
  EXPECT_TRUE(vb::IsBlankOrTab(' '));
  EXPECT_TRUE(vb::IsBlankOrTab('\t'));
  EXPECT_FALSE(vb::IsBlankOrTab('\r'));
  EXPECT_FALSE(vb::IsBlankOrTab('\xA0'));
  EXPECT_EQ(vb::TrimBlanksTabs(" \t Caption = 1\t "), "Caption = 1");
  EXPECT_EQ(vb::TrimBlanksTabs("\r x \n"), "\r x \n");
  EXPECT_TRUE(vb::IsDigit('0') && vb::IsDigit('9'));
  EXPECT_FALSE(vb::IsDigit('\xB2'));  // superscript two is no digit of a line number

  std::size_t after = 0;
  EXPECT_EQ(vb::FirstWordUpper("\t  dim x As Long", &after), "DIM");
  EXPECT_EQ(after, 6u);
  EXPECT_EQ(vb::FirstWordUpper("txtGr\xF6n.Text = 1"), "TXTGR\xD6N");  // a code-page letter goes on the word
  EXPECT_EQ(vb::FirstWordUpper("'comment", &after), "");
  EXPECT_EQ(after, 0u);
  EXPECT_EQ(vb::SingleQuoted("Default"), "'Default'");
}

// Text of the code page walked by character: Format's pictures in double-byte pages, the walks of
// PageText, and the canonical comparison of a letter spelled whole or as its base and marks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/CodePageInForce.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/Dates.h"
#include "vbrt/runtime/Format.h"
#include "vbrt/runtime/Shell.h"
#include "vbrt/text/CodePage.h"
#include "vbrt/text/PageText.h"
#include "vbrt/text/Text.h"

namespace {

using namespace vb;

// UTF-8 text in the code page in force, as typed at a terminal.
std::string Page(const std::string& utf8) {
  const auto text = TypedText(utf8, true);
  EXPECT_TRUE(text.has_value()) << utf8;
  return text.value_or("");
}

// A picture's characters are read whole: a double-byte character whose second byte is a letter of
// the picture ("N" of 年 94 4E, "y" of 土 93 79, "W" of 上 A4 57) or "\" (ソ 83 5C, 表 95 5C) is a
// literal like any other, a quoted run is copied, and "\" escapes the whole next character.
TEST(PageText, FormatReadsPicturesByCharacter) {
  const VbDate when{DateSerial(2026, 12, 17).Serial + TimeSerial(14, 5, 9).Serial};
  struct Case {
    unsigned page;
    const char* picture;
    const char* out;
  } cases[] = {
      {932, "yyyy年m月d日", "2026年12月17日"},
      {932, "hh時nn分", "14時05分"},
      {932, "m月d日(土)", "12月17日(土)"},
      {932, "ソ表 yyyy", "ソ表 2026"},
      {932, "\"年度ソ\" yyyy", "年度ソ 2026"},
      {932, "\\年yyyy", "年2026"},
      {932, "yyyy\\ソ", "2026ソ"},
      {932, "表d", "表17"},  // 表's second byte, read alone, would escape the d
      {936, "yyyy年m月d日", "2026年12月17日"},
      {949, "yyyy년 m월 d일", "2026년 12월 17일"},
      {950, "yyyy年m月d日", "2026年12月17日"},
      {950, "上午 hh:nn", "上午 14:05"},
  };
  for (const Case& c : cases) {
    const qvtest::CodePageInForce page(c.page);
    SCOPED_TRACE(std::to_string(c.page) + " " + c.picture);
    EXPECT_EQ(AnsiToUtf8(Format(when, Page(c.picture))), c.out);
  }
  // Number pictures the same: a literal character, quoted or escaped, whatever its second byte.
  const qvtest::CodePageInForce shiftJis(932);
  EXPECT_EQ(AnsiToUtf8(Format(1234.0, Page("#,##0表"))), "1,234表");
  EXPECT_EQ(AnsiToUtf8(Format(1234.0, Page("0\\ソ"))), "1234ソ");
  EXPECT_EQ(AnsiToUtf8(Format(-5.0, Page("0円;\"▲\"0ソ"))), "▲5ソ");
  EXPECT_EQ(AnsiToUtf8(Format(1234.0, Page("0\"年\""))), "1234年");
}

// The walks: characters whole (a second byte "\" is no character of its own), letters with their
// marks (Tiền in 1258 is T, i, ê with its grave, n).
TEST(PageText, WalksByCharacterAndByLetter) {
  {
    const qvtest::CodePageInForce shiftJis(932);
    const std::string text = "\x83\x5C\\a";
    std::vector<std::string> chars;
    bool backslash = false;
    for (const PageChar c : PageText(text).Chars()) {
      chars.emplace_back(c.Bytes());
      backslash = backslash || (c.Is('\\') && c.Offset() == 1);
    }
    EXPECT_EQ(chars, (std::vector<std::string>{"\x83\x5C", "\\", "a"}));
    EXPECT_FALSE(backslash);
    EXPECT_EQ(PageText(text).CharCount(), 3u);
    EXPECT_EQ(PageText(text).CharAt(0).Ascii(), '\0');
  }
  const qvtest::CodePageInForce vietnamese(1258);
  std::vector<std::string> letters;
  for (const PageChar c : PageText("Ti\xEA\xCCn").Letters()) letters.emplace_back(c.Bytes());
  EXPECT_EQ(letters, (std::vector<std::string>{"T", "i", "\xEA\xCC", "n"}));
}

// One letter however it is spelled: precomposed or base and marks, marks in typing order or
// canonical order. The name matchers compare so; a hit never ends between a letter and its mark.
TEST(PageText, SpellingsOfOneLetterCompareEqual) {
  struct Case {
    unsigned page;
    std::string a, b;
  } same[] = {
      {1258, "kh\xE1" "ch", "kha\xEC" "ch"},         // á whole, and a with an acute
      {1258, "X\xF3" "a", "xo\xEC" "a"},             // case too, without Match Case
      {1255, "\xE1\xCC\xC7", "\xE1\xC7\xCC"},        // bet: dagesh then patah, patah then dagesh
      {1256, "\xE3\xF8\xF3\xCF", "\xE3\xF3\xF8\xCF"},  // meem: shadda then fatha, fatha then shadda
  };
  for (const Case& c : same) {
    const qvtest::CodePageInForce page(c.page);
    SCOPED_TRACE(c.page);
    EXPECT_TRUE(IEquals(c.a, c.b));
    EXPECT_EQ(ICompare(c.a, c.b), 0);
    EXPECT_EQ(NameKey(c.a), NameKey(c.b));  // one key in a hashed index of names
    // Match Case keeps case apart, but not the spellings of one letter.
    EXPECT_EQ(MatchCaseKey(c.a) == MatchCaseKey(c.b), CanonicallyEqual(c.a, c.b, CaseRule::AsIs));
    EXPECT_EQ(SpellingIn("x = " + c.b + " + 1", c.a) == c.b, CanonicallyEqual(c.a, c.b, CaseRule::AsIs));
  }
  {
    // Elsewhere, and for an ASCII word, the key is the word itself.
    const qvtest::CodePageInForce western(1252);
    EXPECT_EQ(MatchCaseKey("Caf\xE9"), "Caf\xE9");
  }
  const qvtest::CodePageInForce vietnamese(1258);
  EXPECT_EQ(MatchCaseKey("Calc"), "Calc");
  EXPECT_NE(MatchCaseKey("Kh\xE1" "ch"), MatchCaseKey("kha\xEC" "ch"));
  EXPECT_FALSE(IEquals("Ti\xEA", "Ti\xEA\xCC"));  // ê and ề are two letters
  EXPECT_LT(ICompare("Ti\xEA", "Ti\xEA\xCCn"), 0);
  // tiền, tiện, tiến
  const std::string held = "ti\xEA\xCCn = ti\xEA\xF2n + ti\xEA\xECn";
  EXPECT_FALSE(FindCanonical(held, "Ti\xEA", 0, held.size(), CaseRule::Folded));
  const auto hit = FindCanonical(held, "ti\xEA\xECn", 0, held.size(), CaseRule::Folded);
  ASSERT_TRUE(hit);
  EXPECT_EQ(held.substr(hit->start, hit->end - hit->start), "ti\xEA\xECn");
}

// A name typed for a module takes the module's spelling of its letters in whatever case it is
// written there (VB habitually holds a call typed in lower case before its procedure exists), and
// keeps the case it was typed in, as VB then gives it to every use.
TEST(PageText, ANameTakesTheModulesSpellingInTheCaseTyped) {
  const qvtest::CodePageInForce vietnamese(1258);
  const struct {
    std::string module, typed, written;
  } cases[] = {
      {"x = kha\xEC" "ch", "Kh\xE1" "ch", "Kha\xEC" "ch"},
      {"x = KHA\xEC" "CH", "kh\xE1" "ch", "kha\xEC" "ch"},
      {"x = kh\xE1" "ch", "KHa\xEC" "ch", "KH\xE1" "ch"},
      {"x = Kha\xEC" "ch", "Kh\xE1" "ch", "Kha\xEC" "ch"},
      {"x = kha\xEC" "chs", "Kh\xE1" "ch", "Kh\xE1" "ch"},  // no whole word of it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.module + " / " + c.typed);
    EXPECT_EQ(SpellingIn(c.module, c.typed), c.written);
  }
}

// Where a text goes on past a prefix it starts with: in a page with marks after the text's own
// spelling of it, never between a letter and its mark (nor, in 932, before a half-width voiced mark).
TEST(PageText, APrefixEndsWhereTheTextsSpellingOfItEnds) {
  const struct {
    unsigned page;
    std::string text, prefix;
    std::size_t end;
  } cases[] = {
      {1252, "txt_Change", "TXT", 3},
      {1252, "txt", "txt_", std::string_view::npos},
      {1258, "kha\xEC" "ch_Click", "KH\xC1" "CH", 6},
      {1258, "kh\xE1" "ch_Click", "kha\xEC" "ch", 5},
      {1258, "Xo\xEC" "a_Click", "Xo", std::string_view::npos},
      {1258, "kha\xEC" "ch", "kha", std::string_view::npos},
      {932, "\xB6\xDE", "\xB6", std::string_view::npos},
      {932, "\x95\x5C\x8E\xA6", "\x95\x5C", 2},
  };
  for (const auto& c : cases) {
    const qvtest::CodePageInForce page(c.page);
    SCOPED_TRACE(c.text + " / " + c.prefix);
    EXPECT_EQ(IPrefixEnd(c.text, c.prefix), c.end);
    EXPECT_EQ(IStartsWith(c.text, c.prefix), c.end != std::string_view::npos);
  }
}

// A command line is split by character: the "\" second byte of 表 (95 5C in 932) before a closing
// quote escapes nothing; a "\" of its own still escapes the quote after it.
TEST(PageText, ACommandLineIsSplitByCharacter) {
  const qvtest::CodePageInForce shiftJis(932);
  EXPECT_EQ(SplitCommandLine("\"C:\\\x95\x5C\" x"), (std::vector<std::string>{"C:\\\x95\x5C", "x"}));
  EXPECT_EQ(SplitCommandLine("a\\\"b \"c d\""), (std::vector<std::string>{"a\"b", "c d"}));
}

}  // namespace

// Text in the code pages VB projects are written in: which one is in force, and the run time's
// text helpers working by character there (a double-byte character cased, cut, counted and
// compared whole; only letters change case).
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdlib>
#include <cwctype>
#include <locale.h>
#include <string>

#include "vbrt/files/FileNames.h"
#include "vbrt/runtime/RegExp.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/CodePage.h"
#include "vbrt/text/Text.h"
#include "vbrt/text/Unicode.h"

namespace {

// The code page in force for one test, then the environment's again.
struct InCodePageOf {
  explicit InCodePageOf(unsigned codePage) { vb::SetCodePage(codePage); }
  ~InCodePageOf() { vb::SetCodePage(0); }
};

// Text between UTF-8 and a code page through the system's converter, apart from what is tested.
std::string Convert(const std::string& text, const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << "no converter from " << from << " to " << to;
  std::string out(text.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(text.data());
  char* o = out.data();
  std::size_t inLeft = text.size(), outLeft = out.size();
  EXPECT_NE(iconv(cd, &in, &inLeft, &o, &outLeft), static_cast<std::size_t>(-1)) << text;
  iconv(cd, nullptr, nullptr, &o, &outLeft);  // a letter held back for a mark that might follow
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

struct Row {
  unsigned codePage;
  const char* name;  // iconv's
  std::string line, upper, lower, proper;  // UTF-8
  std::string left3;                        // the line's first three characters
  std::string key;                          // the first character Auto Access Keys can take
};

// Lines holding letters of the code page beside characters without case, among them double-byte
// characters whose second byte is an ASCII letter or "\" (說明, 如果, 沾 in Big5; 表 in 932).
const Row kRows[] = {
    {949, "CP949", "용어생성기 жЖ Ab", "용어생성기 ЖЖ AB", "용어생성기 жж ab", "용어생성기 Жж Ab", "용어생", "A"},
    {936, "CP936", "所谓薙刀 說明 qX", "所谓薙刀 說明 QX", "所谓薙刀 說明 qx", "所谓薙刀 說明 Qx", "所谓薙", "q"},
    {950, "CP950", "說明設定如果 沾 Ab", "說明設定如果 沾 AB", "說明設定如果 沾 ab", "說明設定如果 沾 Ab", "說明設", "A"},
    {932, "CP932", "表示 ａＢ Ab ｱ", "表示 ＡＢ AB ｱ", "表示 ａｂ ab ｱ", "表示 Ａｂ Ab ｱ", "表示 ", "A"},
    {1251, "CP1251", "Привет мир abc", "ПРИВЕТ МИР ABC", "привет мир abc", "Привет Мир Abc", "При", "П"},
};

TEST(CodePage, EachCaseCommandTheCutAndTheKeyWorkByCharacter) {
  for (const Row& row : kRows) {
    InCodePageOf page(row.codePage);
    SCOPED_TRACE(row.codePage);
    const std::string line = Convert(row.line, row.name, "UTF-8");
    auto utf8 = [&](const std::string& text) { return Convert(text, "UTF-8", row.name); };
    EXPECT_EQ(utf8(vb::UCase(line)), row.upper);
    EXPECT_EQ(utf8(vb::LCase(line)), row.lower);
    EXPECT_EQ(utf8(vb::ProperCase(line)), row.proper);
    EXPECT_EQ(utf8(vb::Left(line, 3)), row.left3);
    EXPECT_EQ(vb::Len(line), static_cast<long>(vb::CharCount(line)));
    EXPECT_TRUE(vb::IEquals(vb::UCase(line), vb::LCase(line)));
    // The first character that is a letter or digit of one byte.
    std::string key;
    for (long at = 1; at <= vb::Len(line) && key.empty(); ++at) {
      const std::string c = vb::Mid(line, at, 1);
      if (c.size() == 1 && vb::IsNameChar(c[0]) && c != "_") key = c;
    }
    EXPECT_EQ(utf8(key), row.key);
    // Text shown on a UTF-8 terminal and typed back is the same text.
    EXPECT_EQ(vb::AnsiToUtf8(line), row.line);
    EXPECT_EQ(vb::InCodePage(row.line), line);
  }
}

TEST(CodePage, SearchAndComparisonFoldOnlyLetters) {
  InCodePageOf page(950);
  const std::string fruit = Convert("果", "CP950", "UTF-8"), dip = Convert("沾", "CP950", "UTF-8");
  EXPECT_FALSE(vb::IEquals(fruit, dip));
  EXPECT_EQ(vb::InStr(1, dip + " x", fruit, vb::vbTextCompare), 0);
  EXPECT_EQ(vb::IFind(dip + fruit, fruit), 2u);
  EXPECT_EQ(vb::StrComp(fruit, dip, vb::vbTextCompare) == 0, false);
  // A trail byte that is "A" is never the start of a match.
  const std::string line = Convert("如果A", "CP950", "UTF-8");
  EXPECT_EQ(vb::InStr(1, line, "G", vb::vbTextCompare), 0);
  EXPECT_EQ(vb::InStr(1, line, "A"), 3);
  EXPECT_EQ(vb::Mid(line, 2, 1), fruit);
  EXPECT_EQ(vb::Right(line, 2), fruit + "A");
  EXPECT_EQ(vb::InStrRev(line, fruit), 2);
  EXPECT_EQ(vb::Replace(line, "g", "-", 1, -1, vb::vbTextCompare), line);
  EXPECT_TRUE(vb::Like(line, "??A"));
}

// A regular expression reads the text by character in the code page in force when it is tested:
// "." takes a character whole and IgnoreCase folds letters only (a second byte "G" is none).
TEST(CodePage, RegularExpressionsMatchByCharacter) {
  const struct {
    unsigned codePage;
    const char* name;
    std::string pattern, text;  // UTF-8
    bool ignoreCase, found;
  } cases[] = {
      {1252, "CP1252", "ÿ", "ß", true, false},  // 0xFF and 0xDF: no pair in 1252 ...
      {1251, "CP1251", "я", "Я", true, true},   // ... the same bytes are one in 1251
      {950, "CP950", "果", "沾", true, false},
      {950, "CP950", "g", "如果", true, false},
      {950, "CP950", "^.A$", "果A", false, true},
      {936, "CP936", "說[^x]$", "說明", false, true},
      {932, "CP932", "ａ", "Ａ", true, true},
      {949, "CP949", "^용.$", "용어", true, true},
  };
  vb::RegExp re;  // one object across code pages: it follows the one in force
  for (const auto& c : cases) {
    InCodePageOf page(c.codePage);
    SCOPED_TRACE(c.pattern + " " + std::to_string(c.codePage));
    re.IgnoreCase(c.ignoreCase);
    re.Pattern(Convert(c.pattern, c.name, "UTF-8"));
    EXPECT_EQ(re.Test(Convert(c.text, c.name, "UTF-8")), c.found);
  }
}

// A name read back from where it ends takes every double-byte character whole, the ones whose
// second byte is no name character (932 表 955C, ソ 835C; 950 功 A55C; 936 丂 8140) among them,
// and it ends where NameEnd, reading forward from its start, says it does.
TEST(CodePage, ANameReadBackTakesEachCharacterWhole) {
  const struct {
    unsigned codePage;
    const char* name;
    std::string text, found;  // UTF-8: the name that ends at the text's end
  } cases[] = {
      {932, "CP932", "x = a表", "a表"},
      {932, "CP932", "a.ソx_1", "ソx_1"},
      {932, "CP932", "(表亜亜", "表亜亜"},  // 亜 889F: both bytes can lead
      {950, "CP950", "+許功", "許功"},
      {950, "CP950", "(如果A", "如果A"},
      {936, "CP936", "x=丂_1", "丂_1"},
      {949, "CP949", "x 갂a", "갂a"},
      {1252, "CP1252", "a+ÿé_1", "ÿé_1"},
  };
  for (const auto& c : cases) {
    InCodePageOf page(c.codePage);
    SCOPED_TRACE(c.text + " " + std::to_string(c.codePage));
    const std::string text = Convert(c.text, c.name, "UTF-8"), found = Convert(c.found, c.name, "UTF-8");
    const std::size_t start = vb::NameStart(text, text.size());
    EXPECT_EQ(text.substr(start), found);
    if (!found.empty()) {
      EXPECT_EQ(vb::NameEnd(text, start), text.size());
    }
  }
  InCodePageOf page(932);
  // An end inside a character is that character's start; a lead byte alone at the end is a name's.
  EXPECT_EQ(vb::NameStart("a\x95\x5C", 2), 0u);
  EXPECT_EQ(vb::NameStart("+\x88\x9F\x88", 4), 1u);
  // One look back per run of bytes that can all lead, however long the line.
  const std::string run = "+" + std::string(2'000'000, '\x88');
  EXPECT_EQ(vb::NameStart(run, run.size()), 1u);
}

// A list in a pattern ends at a "]" of its own, never at the second byte of a character (932 ゾ 835D).
TEST(CodePage, ALikeListEndsAtACharacter) {
  InCodePageOf page(932);
  const struct {
    std::string text, pattern;  // UTF-8
    bool like;
  } cases[] = {
      {"ゾ", "[ゾ]", true}, {"ア", "[ゾ]", false}, {"ゾ", "[!ゾ]", false},
      {"ソ", "[ア-ゾ]", true}, {"ゾ]", "[ア]]", false}, {"x]", "[ゾx]]", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(vb::Like(Convert(c.text, "CP932", "UTF-8"), Convert(c.pattern, "CP932", "UTF-8")), c.like)
        << c.text << " Like " << c.pattern;
}

// Bytes 932 gives no character (a lead byte and a trail byte of an unassigned row) are still one
// character: Len counts one, and Like, StrComp and InStr take them as one, equal only to itself.
TEST(CodePage, ALeadAndTrailWithoutACharacterAreOneCharacter) {
  InCodePageOf page(932);
  const std::string unassigned = "\x85\x40", other = "\x85\x41";
  EXPECT_EQ(vb::Len(unassigned), 1);
  const struct {
    std::string text, pattern;
    bool like;
  } cases[] = {
      {unassigned, unassigned, true}, {unassigned, "?", true},   {"a" + unassigned + "b", "a?b", true},
      {unassigned, "[" + unassigned + "]", true}, {other, unassigned, false}, {unassigned, "?@", false},
      {unassigned, "\x85", false},
  };
  for (const auto& c : cases) EXPECT_EQ(vb::Like(c.text, c.pattern), c.like) << c.text << " Like " << c.pattern;
  EXPECT_NE(vb::StrComp(unassigned, other), 0);
  EXPECT_EQ(vb::StrComp(unassigned, "\x85"), 1);
}

TEST(CodePage, TheLocalesLanguageAndTerritoryChooseTheAnsiCodePage) {
  const struct {
    const char* locale;
    unsigned codePage;
  } cases[] = {{"zh_CN.UTF-8", 936}, {"zh_SG", 936},       {"zh_TW.UTF-8", 950}, {"zh_HK.big5hkscs", 950},
               {"ko_KR.UTF-8", 949}, {"ja_JP.eucJP", 932}, {"ru_RU.UTF-8", 1251}, {"uk_UA", 1251},
               {"cs_CZ.UTF-8", 1250}, {"pl_PL", 1250},     {"sr_RS@latin", 1250}, {"el_GR.UTF-8", 1253},
               {"tr_TR", 1254},      {"he_IL", 1255},      {"ar_EG.UTF-8", 1256}, {"lt_LT", 1257},
               {"vi_VN", 1258},      {"th_TH.UTF-8", 874}, {"C", 1252},           {"POSIX", 1252},
               {"C.UTF-8", 1252},    {"en_US.UTF-8", 1252}, {"de_DE.ISO-8859-1", 1252}, {"es_ES", 1252}};
  for (const auto& c : cases) EXPECT_EQ(vb::CodePageOfLocale(c.locale), c.codePage) << c.locale;
  for (unsigned codePage : {874u, 932u, 936u, 949u, 950u, 1250u, 1251u, 1252u, 1253u, 1254u, 1255u, 1256u, 1257u, 1258u})
    EXPECT_TRUE(vb::IsKnownCodePage(codePage)) << codePage << ": the machine has no converter for it";
}

// 1252 reads names as it always has: its letters (ƒ Š œ Ÿ ª µ º À-ÿ but × ÷) and nothing else; the
// circumflex 0x88 and the superscripts stand apart.
TEST(CodePage, NameLettersOf1252AreTheLettersAlone) {
  InCodePageOf page(1252);
  std::string letters;
  for (int b = 0x80; b < 0x100; ++b)
    if (vb::IsNameLetter(static_cast<char>(b))) letters += static_cast<char>(b);
  std::string expected = "\x83\x8A\x8C\x8E\x9A\x9C\x9E\x9F\xAA\xB5\xBA";
  for (int b = 0xC0; b < 0x100; ++b)
    if (b != 0xD7 && b != 0xF7) expected += static_cast<char>(b);
  EXPECT_EQ(letters, expected);
  EXPECT_FALSE(vb::IsName("x\x88y"));
}

// QORVANETTE_CODEPAGE set to a number this machine has no converter for counts as 1252, never as
// the locale's page.
TEST(CodePage, AnUnknownCodePageNumberCountsAs1252) {
  const char* before = std::getenv("QORVANETTE_CODEPAGE");
  const std::string kept = before ? before : "";
  const char* locale = std::getenv("LC_ALL");
  const std::string keptLocale = locale ? locale : "";
  ::setenv("LC_ALL", "ko_KR.UTF-8", 1);
  for (const char* value : {"65001", "437", "94x", "0"}) {
    ::setenv("QORVANETTE_CODEPAGE", value, 1);
    vb::SetCodePage(0);
    EXPECT_EQ(vb::CodePage(), 1252u) << value;
  }
  ::setenv("QORVANETTE_CODEPAGE", "950", 1);
  vb::SetCodePage(0);
  EXPECT_EQ(vb::CodePage(), 950u);
  ::unsetenv("QORVANETTE_CODEPAGE");
  vb::SetCodePage(0);
  EXPECT_EQ(vb::CodePage(), 949u);
  if (before) ::setenv("QORVANETTE_CODEPAGE", kept.c_str(), 1);
  if (locale) ::setenv("LC_ALL", keptLocale.c_str(), 1);
  else ::unsetenv("LC_ALL");
  vb::SetCodePage(0);
}

TEST(CodePage, TypedTextTheCodePageCannotHoldIsRefusedByName) {
  InCodePageOf page(949);
  EXPECT_EQ(vb::TypedText("한글 Ok", true), Convert("한글 Ok", "CP949", "UTF-8"));
  EXPECT_FALSE(vb::TypedText("한글 ä", true));  // CP949 has no ä
  const auto shown = [](std::string_view character) { return "<" + std::string(character) + ">"; };
  EXPECT_NE(vb::TypedTextRefused("한글 ä", shown).find("\"<ä>\" is not a character of code page 949"), std::string::npos);
  vb::SetCodePage(1252);
  EXPECT_FALSE(vb::TypedText("한", true));
  EXPECT_EQ(vb::TypedText("caf\xc3\xa9", true), std::string("caf\xe9"));
}

TEST(CodePage, NamesFoldByCharacter) {
  InCodePageOf page(932);
  // ノ and マ: in UTF-8 they differ in a byte 1252 folds as a letter's case (0x8E, 0x9E).
  EXPECT_FALSE(vb::SameNameFolded("ノ.bas", "マ.bas"));
  const std::string no = Convert("ノ.bas", "CP932", "UTF-8"), ma = Convert("マ.bas", "CP932", "UTF-8");
  EXPECT_FALSE(vb::SameNameFolded(no, ma));
  EXPECT_TRUE(vb::SameNameFolded(no, "ノ.BAS"));
  EXPECT_TRUE(vb::SameNameFolded(Convert("ａ.bas", "CP932", "UTF-8"), "Ａ.bas"));
  // A name 1258 holds as a letter and a tone mark is the name a checkout spells with the letter whole.
  InCodePageOf vietnamese(1258);
  const std::string held = "Ti\xEA\xECng.bas";
  EXPECT_TRUE(vb::SameNameFolded(held, "Tiếng.bas"));
  EXPECT_TRUE(vb::SameNameFolded(held, "TIẾNG.BAS"));
  EXPECT_TRUE(vb::SameNameFolded(held, "Tie\xCC\x82\xCC\x81ng.bas"));
  EXPECT_FALSE(vb::SameNameFolded(held, "Tiêng.bas"));
}

// The character iconv reads a byte of a page as, the converter flushed after the byte (1255's and
// 1258's hold a letter back for a mark); 0 when the byte has none.
char32_t IconvCharacter(const char* name, unsigned char byte) {
  iconv_t cd = iconv_open("UTF-32LE", name);
  char in[1] = {static_cast<char>(byte)};
  char32_t out[2] = {0, 0};
  char* i = in;
  char* o = reinterpret_cast<char*>(out);
  std::size_t inLeft = 1, outLeft = sizeof out;
  const bool read = iconv(cd, &i, &inLeft, &o, &outLeft) != static_cast<std::size_t>(-1) &&
                    iconv(cd, nullptr, nullptr, &o, &outLeft) != static_cast<std::size_t>(-1);
  iconv_close(cd);
  return read && outLeft == sizeof out - sizeof(char32_t) ? out[0] : 0;
}

std::string Utf8Of(char32_t cp) {
  return Convert(std::string(reinterpret_cast<const char*>(&cp), 4), "UTF-8", "UTF-32LE");
}

constexpr std::pair<unsigned, const char*> kSinglePages[] = {
    {874, "CP874"},   {1250, "CP1250"}, {1251, "CP1251"}, {1252, "CP1252"}, {1253, "CP1253"},
    {1254, "CP1254"}, {1255, "CP1255"}, {1256, "CP1256"}, {1257, "CP1257"}, {1258, "CP1258"},
};

// Every byte of every single-byte page reads as the page maps it and is written back as the same
// byte; a byte without a character keeps its value. The case commands give a letter the page's
// own partner only: Hebrew, Arabic and Thai letters have none, and a byte without a character
// is no letter.
TEST(CodePage, EveryByteOfEveryPageReadsAsThePageMapsItAndCasesToItsOwnPartner) {
  const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  ASSERT_TRUE(unicode);
  for (const auto& [number, name] : kSinglePages) {
    InCodePageOf page(number);
    for (int b = 0x80; b < 0x100; ++b) {
      SCOPED_TRACE(std::to_string(number) + " byte " + std::to_string(b));
      const std::string byte(1, static_cast<char>(b));
      const char32_t expected = IconvCharacter(name, static_cast<unsigned char>(b));
      const char32_t read = expected ? expected : static_cast<char32_t>(b);
      EXPECT_EQ(vb::AnsiToUtf8(byte), Utf8Of(read));
      EXPECT_EQ(vb::Utf8ToAnsi(Utf8Of(read)), byte);
      EXPECT_EQ(vb::InCodePage(Utf8Of(read)), byte);
      for (const bool upper : {true, false}) {
        const std::string cased = upper ? vb::UCase(byte) : vb::LCase(byte);
        ASSERT_EQ(cased.size(), 1u);
        if (cased == byte) continue;
        ASSERT_NE(expected, 0u) << "a byte without a character changed case";
        const auto partner = static_cast<char32_t>(upper ? towupper_l(static_cast<wint_t>(expected), unicode)
                                                         : towlower_l(static_cast<wint_t>(expected), unicode));
        EXPECT_EQ(IconvCharacter(name, static_cast<unsigned char>(cased[0])), partner) << upper;
      }
    }
  }
  freelocale(unicode);
  // Letters without case, and the ones read wrong before (ש was read as ù and cased to 0xD9).
  const struct {
    unsigned codePage;
    std::string utf8;
  } uncased[] = {{1255, "שלום עולם"}, {1256, "مرحبا بالعالم"}, {874, "ที่อยู่ ทดสอบ"}};
  for (const auto& c : uncased) {
    InCodePageOf page(c.codePage);
    const std::string text = *vb::InCodePage(c.utf8);
    EXPECT_EQ(vb::UCase(text), text) << c.utf8;
    EXPECT_EQ(vb::LCase(text), text) << c.utf8;
    EXPECT_EQ(vb::AnsiToUtf8(text), c.utf8);
  }
  InCodePageOf hebrew(1255);
  EXPECT_EQ(vb::InCodePage("ש"), std::string("\xF9"));
  EXPECT_EQ(vb::AnsiToUtf8("\xF9"), "ש");
  InCodePageOf vietnamese(1258);
  EXPECT_EQ(vb::AnsiToUtf8("\xC3n \xD5n \xDDu \xD0i"), "Ăn Ơn Ưu Đi");
  EXPECT_EQ(vb::UCase("\xE3 \xF5 \xFD \xF0"), "\xC3 \xD5 \xDD \xD0");
}

// Vietnamese typed as people type it, each letter whole, is held as 1258 holds it: a base letter
// and a combining tone mark where the page has the letter only so; text read back shows the
// marks on their letters.
TEST(CodePage, ALetterTypedWholeIsHeldAsABaseLetterAndAMarkWhereThePageHoldsItSo) {
  InCodePageOf page(1258);
  const std::string held = "Ti\xEA\xECng Vi\xEA\xF2t";  // ê + acute, ê + dot below
  EXPECT_EQ(vb::TypedText("Tiếng Việt", true), held);
  EXPECT_EQ(vb::InCodePage("Tiếng Việt"), held);
  EXPECT_FALSE(vb::FirstCharacterNotInCodePage("Tiếng Việt"));
  EXPECT_EQ(vb::InCodePage("Ã"), std::string("A\xDE"));  // Ã is A and a tilde here, never Ă (0xC3)
  EXPECT_EQ(vb::AnsiToUtf8(held), "Tiê\xCC\x81ng Viê\xCC\xA3t");  // ê and the mark after it
  EXPECT_EQ(vb::InCodePage(vb::AnsiToUtf8(held)), held);
  EXPECT_FALSE(vb::TypedText("Tiếng 한", true));
  InCodePageOf hebrew(1255);
  EXPECT_EQ(vb::InCodePage("שׁ"), std::string("\xF9\xD1"));  // shin with its dot, whole
}

// Text typed decomposed, a letter and its accents as characters of their own (as files from some
// systems hold it), is composed first and held as the page holds the letter.
TEST(CodePage, TextTypedDecomposedIsHeldAsThePageHoldsItsLetters) {
  const struct {
    unsigned codePage;
    std::string typed, held;  // UTF-8
  } cases[] = {
      {1253, "\u039F\u03B4\u03BF\u0301\u03C2", "Οδός"},  // ο and an acute: ό, which 1253 has
      {1258, "tie\u0302\u0300n", "tiền"},                 // e, circumflex, grave: ê and the grave
      {1252, "Jose\u0301", "José"},
      {1255, "\u05E9\u05C1\u05BC", "\u05E9\u05BC\u05C1"},  // a shin's marks in their one order
  };
  for (const auto& c : cases) {
    InCodePageOf page(c.codePage);
    SCOPED_TRACE(c.held);
    EXPECT_EQ(vb::TypedText(c.typed, true), vb::InCodePage(c.held));
    EXPECT_FALSE(vb::FirstCharacterNotInCodePage(c.typed));
  }
  // An accent the page cannot put on its letter is still refused, by name.
  InCodePageOf greek(1253);
  EXPECT_FALSE(vb::TypedText("q\u0301", true));
  EXPECT_EQ(vb::FirstCharacterNotInCodePage("q\u0301"), "\u0301");
}

// A combining mark after a letter is part of its name, in every page that has marks; a name
// never starts with a tone mark.
TEST(CodePage, ACombiningMarkAfterANameLetterIsPartOfTheName) {
  const struct {
    unsigned codePage;
    std::string line, name;  // UTF-8
  } cases[] = {
      {874, "Sub ที่อยู่()", "ที่อยู่"}, {874, "Sub ทดสอบ()", "ทดสอบ"},  {874, "x = ก็ได้ + 1", "ก็ได้"},
      {1258, "Sub Tiền()", "Tiền"},  {1258, "Sub Tiên()", "Tiên"}, {1258, "x = Việt_1 + 1", "Việt_1"},
      {1255, "Sub שָׁלוֹם()", "שָׁלוֹם"}, {1256, "x = مُحَمَّد + 1", "مُحَمَّد"},
  };
  for (const auto& c : cases) {
    InCodePageOf page(c.codePage);
    SCOPED_TRACE(c.line);
    const std::string line = *vb::InCodePage(c.line), name = *vb::InCodePage(c.name);
    const std::size_t at = line.find(name);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(vb::NameEnd(line, at), at + name.size());
    EXPECT_EQ(vb::NameStart(line, at + name.size()), at);
    EXPECT_TRUE(vb::IsName(name));
  }
  InCodePageOf thai(874);
  EXPECT_FALSE(vb::IsName(*vb::InCodePage("่ก")));
}

// A cut at a width never starts a piece with a character that extends the one before it (a
// combining mark, Thai SARA AM, a zero-width joiner, a half-width voiced sound mark): it steps
// back to the letter, and a piece holds at least one letter with all that extends it. Each row's
// cluster is one letter with what extends it; a double-byte character whose second byte is a
// mark's byte (萎 88DE in 932) is no mark.
TEST(CodePage, ACutAtAWidthKeepsEachMarkWithItsLetter) {
  const struct {
    unsigned codePage;
    std::string cluster;  // UTF-8
  } cases[] = {{874, "ที่"}, {874, "กั้"}, {874, "คำ"},  {874, "น้ำ"},   {874, "กำ"},       {1258, "ề"},
               {1258, "ộ"},  {1255, "שָׁ"}, {1256, "مُّ"}, {1256, "ب\u200C"}, {932, "ｶﾞ"}, {932, "萎"}};
  for (const auto& c : cases) {
    InCodePageOf page(c.codePage);
    const std::string cluster = *vb::InCodePage(c.cluster);
    for (std::size_t offset = 0; offset < 3; ++offset) {
      const std::string text = std::string(offset, 'a') + cluster + cluster + "b" + cluster;
      const std::size_t first = offset, second = first + cluster.size(), b = second + cluster.size();
      auto startsAPiece = [&](std::size_t at) { return at <= first || at == second || at == b || at == b + 1; };
      for (std::size_t width = 1; width <= text.size(); ++width) {
        SCOPED_TRACE(c.cluster + " offset " + std::to_string(offset) + " width " + std::to_string(width));
        for (std::size_t from = 0; from < text.size();) {
          const std::size_t end = vb::CutAtWidth(text, from, from + width);
          ASSERT_GT(end, from);
          ASSERT_TRUE(startsAPiece(end) || end == text.size()) << end;
          from = end;
        }
      }
    }
  }
}

// Runs of ASCII are read a word at a time; a double-byte character after such a run, wherever
// it falls in a word, is still one character: "ア" in 932 is 0x83 0x41, its second byte an "A".
TEST(CodePage, ADoubleByteCharacterAfterAnyRunOfAsciiStaysWhole) {
  InCodePageOf page(932);
  for (std::size_t run = 0; run <= 17; ++run) {
    SCOPED_TRACE(run);
    const std::string x(run, 'x'), X(run, 'X');
    const std::string line = x + "\x83\x41" + "b";
    EXPECT_EQ(vb::UCase(line), X + "\x83\x41" + "B");
    EXPECT_EQ(vb::LCase(X + "\x83\x41" + "B"), line);
    EXPECT_EQ(vb::ICompare(line, X + "\x83\x41" + "B"), 0);
    EXPECT_LT(vb::ICompare(line, x + "\x83\x61" + "b"), 0);  // another character, not another case
    EXPECT_TRUE(vb::IStartsWith(line, X + "\x83\x41"));
    EXPECT_FALSE(vb::IStartsWith(line, X + "\x83"));
    EXPECT_EQ(vb::NameEnd(line, 0), line.size());
    EXPECT_EQ(vb::NameStart(line, line.size()), 0u);
    EXPECT_EQ(vb::NameStart(line, run + 2), 0u);
  }
}

}  // namespace

// A prefix test folds the page's own letters in a single-byte page, and in a double-byte page never
// matches a prefix that ends inside a character.
TEST(CodePage, StartsWithFoldsLettersAndKeepsCharactersWhole) {
  {
    InCodePageOf page(1252);
    EXPECT_TRUE(vb::IStartsWith("\xC9T\xC9 x", "\xE9t\xE9"));  // ÉTÉ / été
    EXPECT_TRUE(vb::IStartsWith("Rem x", "rEM"));
    EXPECT_TRUE(vb::IStartsWith("abc", ""));
    EXPECT_FALSE(vb::IStartsWith("Re", "Rem"));
    EXPECT_FALSE(vb::IStartsWith("\xE9", "e"));  // é is no e
  }
  {
    InCodePageOf page(932);
    const std::string hyo = Convert("表", "CP932", "UTF-8");  // its trail byte is '\'
    EXPECT_TRUE(vb::IStartsWith(hyo + "x", hyo));
    EXPECT_FALSE(vb::IStartsWith(hyo, hyo.substr(0, 1)));
  }
}

// What a terminal draws of a character, which a line fitted to its width counts: a mark drawn on
// the letter before it and a joiner take no column, so a line of Thai or of marked Vietnamese is
// not counted wider than it is and never cut between a letter and its mark.
TEST(CodePage, ACharacterTakesTheColumnsATerminalDrawsItIn) {
  const struct {
    char32_t character;
    int columns;
  } cases[] = {
      {U'A', 1},      {U'\u00E9', 1}, {U'\u03A9', 1}, {U'\u0416', 1},  // Latin, Greek, Cyrillic
      {U'\u30A2', 2}, {U'\uFF71', 1}, {U'\u8868', 2}, {U'\uD55C', 2},  // ア, half-width ｱ, 表, 한
      {U'\uFF5E', 2},                                               // ～, fullwidth
      {U'\u0E49', 0}, {U'\u0301', 0}, {U'\u05B8', 0},                // Thai tone mark, acute, Hebrew point
      {U'\u200C', 0}, {U'\u200D', 0},                               // ZWNJ, ZWJ
      {U'\u0E33', 1},                                               // Thai SARA AM spaces
  };
  for (const auto& c : cases) EXPECT_EQ(vb::TerminalColumnsOf(c.character), c.columns) << std::hex << static_cast<unsigned>(c.character);
}

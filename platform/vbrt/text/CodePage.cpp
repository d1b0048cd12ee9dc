#include "vbrt/text/CodePage.h"
#include "vbrt/text/CodePageConversion.h"

#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vbrt/text/CodePageTables.h"
#include "vbrt/text/Unicode.h"

namespace vb {

namespace {

struct Territory {
  std::string_view language, territory;  // an empty territory: any
  unsigned codePage;
};

// The ANSI code page of each language Windows gives one other than 1252.
constexpr Territory kTerritories[] = {
    {"zh", "TW", 950}, {"zh", "HK", 950}, {"zh", "MO", 950}, {"zh", "", 936},
    {"ko", "", 949},   {"ja", "", 932},
    {"ru", "", 1251},  {"uk", "", 1251},  {"be", "", 1251},  {"bg", "", 1251},  {"mk", "", 1251},
    {"sr", "", 1251},  {"kk", "", 1251},  {"ky", "", 1251},  {"tt", "", 1251},  {"mn", "", 1251},
    {"ba", "", 1251},  {"tg", "", 1251},  {"cv", "", 1251},  {"os", "", 1251},  {"sah", "", 1251},
    {"cs", "", 1250},  {"sk", "", 1250},  {"pl", "", 1250},  {"hu", "", 1250},  {"sl", "", 1250},
    {"hr", "", 1250},  {"ro", "", 1250},  {"sq", "", 1250},  {"bs", "", 1250},  {"hsb", "", 1250},
    {"el", "", 1253},  {"tr", "", 1254},  {"az", "", 1254},  {"uz", "", 1254},
    {"he", "", 1255},  {"yi", "", 1255},
    {"ar", "", 1256},  {"fa", "", 1256},  {"ur", "", 1256},  {"ps", "", 1256},  {"ug", "", 1256},
    {"lt", "", 1257},  {"lv", "", 1257},  {"et", "", 1257},
    {"vi", "", 1258},  {"th", "", 874},
};

// A code page's name for iconv, with the lead bytes of the double-byte ones.
struct Known {
  unsigned number;
  const char* name;
  unsigned char leadFrom, leadTo, leadFrom2, leadTo2;  // 0: none
};
constexpr Known kKnown[] = {
    {874, "CP874", 0, 0, 0, 0},        {932, "CP932", 0x81, 0x9F, 0xE0, 0xFC}, {936, "CP936", 0x81, 0xFE, 0, 0},
    {949, "CP949", 0x81, 0xFE, 0, 0},  {950, "CP950", 0x81, 0xFE, 0, 0},       {1250, "CP1250", 0, 0, 0, 0},
    {1251, "CP1251", 0, 0, 0, 0},      {1252, "CP1252", 0, 0, 0, 0},           {1253, "CP1253", 0, 0, 0, 0},
    {1254, "CP1254", 0, 0, 0, 0},      {1255, "CP1255", 0, 0, 0, 0},           {1256, "CP1256", 0, 0, 0, 0},
    {1257, "CP1257", 0, 0, 0, 0},      {1258, "CP1258", 0, 0, 0, 0},
};
// A run of ASCII holds no lead byte in any page (AsciiEnd).
constexpr bool LeadBytesAboveAscii() {
  for (const Known& k : kKnown)
    if ((k.leadFrom && k.leadFrom < 0x80) || (k.leadFrom2 && k.leadFrom2 < 0x80)) return false;
  return true;
}
static_assert(LeadBytesAboveAscii());

const Known* KnownOf(unsigned number) {
  for (const Known& k : kKnown)
    if (k.number == number) return &k;
  return nullptr;
}

// One character's bytes as the Unicode character iconv reads them; 0 when they are none. The
// converter is flushed after the bytes: the one of 1255 and 1258 holds a base letter back, waiting
// for a mark to join it, and gives it out only then. A double-byte page's converter holds nothing
// back (`holds` false): its thousands of pairs are read without the reset and the flush.
char32_t Decode(iconv_t cd, const char* bytes, std::size_t size, bool holds = true) {
  char in[2] = {bytes[0], size > 1 ? bytes[1] : '\0'};
  char32_t out[2] = {0, 0};
  char* inp = in;
  char* outp = reinterpret_cast<char*>(out);
  std::size_t inLeft = size, outLeft = sizeof out;
  if (holds) ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (::iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0 ||
      (holds && ::iconv(cd, nullptr, nullptr, &outp, &outLeft) == static_cast<std::size_t>(-1)) ||
      outLeft != sizeof out - sizeof(char32_t))
    return 0;
  return out[0];
}

// The code page's bytes for one Unicode character as iconv writes them, flushed; empty when it has
// none. 1255 and 1258 write a letter they hold as a base letter and a mark (ế: ê and the acute) so.
std::string Encode(iconv_t cd, char32_t cp) {
  char32_t in[1] = {cp};
  char out[8];
  char* inp = reinterpret_cast<char*>(in);
  char* outp = out;
  std::size_t inLeft = sizeof in, outLeft = sizeof out;
  ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (::iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0 ||
      ::iconv(cd, nullptr, nullptr, &outp, &outLeft) == static_cast<std::size_t>(-1))
    return {};
  return std::string(out, sizeof out - outLeft);
}

// The key of each letter for comparing without regard to case: the letters `upper` and `lower`
// take one to another are one class (i, I, ı and İ in 1254, where the case commands take ı to I
// and İ to i; σ, ς and Σ in 1253), keyed by its upper-case letter, as the IDE's search folds.
template <typename Code>
std::vector<Code> CaseClasses(std::size_t size, auto upper, auto lower) {
  std::vector<Code> parent(size);
  for (std::size_t i = 0; i < size; ++i) parent[i] = static_cast<Code>(i);
  auto root = [&](std::size_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  };
  auto join = [&](std::size_t a, std::size_t b) {
    a = root(a), b = root(b);
    if (a != b) parent[std::max(a, b)] = static_cast<Code>(std::min(a, b));
  };
  for (std::size_t i = 0; i < size; ++i) {
    // Most of a double-byte page's 65,536 codes are no letter: each its own class already.
    if (const std::size_t u = upper(i); u != i) join(i, u);
    if (const std::size_t l = lower(i); l != i) join(i, l);
  }
  // The class's key: the first of its members that is an upper-case letter with a partner.
  std::vector<Code> key(size);
  for (std::size_t i = 0; i < size; ++i) key[i] = static_cast<Code>(root(i));
  std::vector<bool> chosen(size);
  for (std::size_t i = 0; i < size; ++i)
    if (upper(i) == i && lower(i) != i && !chosen[root(i)]) chosen[root(i)] = true, key[root(i)] = static_cast<Code>(i);
  for (std::size_t i = 0; i < size; ++i) key[i] = key[root(i)];
  return key;
}

locale_t UnicodeCase() {
  static const locale_t locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return locale;
}

// The spelling of a letter's other case in the page, as far as the page's tables are read; null
// when it has no other case or the page no spelling of it.
const std::string* OtherCase(const CodePageTables& t, char32_t cp, bool upper) {
  const locale_t unicode = UnicodeCase();
  if (!unicode || !::iswalpha_l(static_cast<wint_t>(cp), unicode)) return nullptr;
  const auto to = static_cast<char32_t>(upper ? ::towupper_l(static_cast<wint_t>(cp), unicode)
                                              : ::towlower_l(static_cast<wint_t>(cp), unicode));
  if (to == cp) return nullptr;
  const auto found = t.encode.find(to);
  return found == t.encode.end() ? nullptr : &found->second;
}

// A double-byte page's characters of two bytes, with their cases.
std::unique_ptr<CodePageTables::Pairs> ReadPairs(const CodePageTables& t) {
  auto p = std::make_unique<CodePageTables::Pairs>();
  const Known& known = *KnownOf(t.number);
  const iconv_t cd = ::iconv_open("UTF-32LE", known.name);
  if (cd == reinterpret_cast<iconv_t>(-1)) return p;
  p->pair.assign(65536, 0);
  p->encode.reserve(24'000);
  // 932 spells the IBM extensions twice, NEC's selection of them in rows ED and EE and IBM's own
  // in FA to FC; Windows writes IBM's (髙 FBFC, 纊 FA5C), so those rows come first here.
  std::vector<int> leads;
  for (int lead = 0x81; lead < 256; ++lead)
    if (known.number != 932 || (lead != 0xED && lead != 0xEE)) leads.push_back(lead);
  if (known.number == 932) leads.insert(leads.end(), {0xED, 0xEE});
  for (int lead : leads) {
    if (!t.lead[lead]) continue;
    for (int trail = 0x40; trail < 256; ++trail) {
      const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      if (const char32_t cp = Decode(cd, bytes, 2, false)) {
        p->pair[(lead << 8) | trail] = cp;
        if (!t.encode.contains(cp)) p->encode.try_emplace(cp, std::string(bytes, 2));
      }
    }
  }
  ::iconv_close(cd);
  // A letter's other case where the code page has it in two bytes too.
  const locale_t unicode = UnicodeCase();
  const auto other = [&](char32_t cp, bool upper) -> const std::string* {
    if (!unicode || !::iswalpha_l(static_cast<wint_t>(cp), unicode)) return nullptr;
    const auto to = static_cast<char32_t>(upper ? ::towupper_l(static_cast<wint_t>(cp), unicode)
                                                : ::towlower_l(static_cast<wint_t>(cp), unicode));
    // A partner the page spells in one byte first is no partner of a character of two.
    if (to == cp || t.encode.contains(to)) return nullptr;
    const auto found = p->encode.find(to);
    return found == p->encode.end() ? nullptr : &found->second;
  };
  p->upper2.resize(65536);
  p->lower2.resize(65536);
  for (std::size_t i = 0; i < 65536; ++i) p->upper2[i] = p->lower2[i] = static_cast<std::uint16_t>(i);
  const auto code = [](const std::string& s) {
    return static_cast<std::uint16_t>((static_cast<unsigned char>(s[0]) << 8) | static_cast<unsigned char>(s[1]));
  };
  for (std::size_t i = 0; i < p->pair.size(); ++i) {
    if (!p->pair[i]) continue;
    if (const std::string* up = other(p->pair[i], true)) p->upper2[i] = code(*up);
    if (const std::string* low = other(p->pair[i], false)) p->lower2[i] = code(*low);
  }
  p->fold2 = CaseClasses<std::uint16_t>(65536, [&](std::size_t i) { return p->upper2[i]; },
                                        [&](std::size_t i) { return p->lower2[i]; });
  return p;
}

std::unique_ptr<CodePageTables> Build(const Known& known) {
  auto t = std::make_unique<CodePageTables>();
  t->number = known.number;
  t->doubleByte = known.leadFrom != 0;
  for (int b = 0; b < 256; ++b) {
    t->upper1[b] = t->lower1[b] = static_cast<unsigned char>(b);
    t->single[b] = static_cast<char32_t>(b);
    t->lead[b] = (known.leadFrom && b >= known.leadFrom && b <= known.leadTo) ||
                 (known.leadFrom2 && b >= known.leadFrom2 && b <= known.leadTo2);
  }
  const iconv_t cd = ::iconv_open("UTF-32LE", known.name);
  const locale_t unicode = UnicodeCase();
  t->encode.reserve(512);
  auto note = [&](char32_t cp, std::string bytes) { t->encode.try_emplace(cp, std::move(bytes)); };
  std::array<bool, 256> defined{};  // the byte is a character of the page
  for (int b = 0; b < 256; ++b) {
    if (t->lead[b]) continue;
    const char byte = static_cast<char>(b);
    if (b < 0x80 || cd == reinterpret_cast<iconv_t>(-1)) {
      defined[b] = true;
      note(t->single[b], std::string(1, byte));
      continue;
    }
    if (const char32_t cp = Decode(cd, &byte, 1)) {
      t->single[b] = cp;
      defined[b] = true;
      t->mark1[b] = IsMarkCharacter(cp);
      t->extend1[b] = ExtendsCharacterBefore(cp);
      note(cp, std::string(1, byte));
    }
  }
  t->canonical = !t->doubleByte && std::find(t->mark1.begin(), t->mark1.end(), true) != t->mark1.end();
  if (t->canonical)
    for (int b = 0; b < 256; ++b) t->decomposed1[b] = b < 0x80 ? std::u32string(1, t->single[b]) : Decomposed(t->single[b]);
  // A byte without a character keeps its value, as Windows' ANSI conversion keeps it, and is
  // written back so; it is no letter and has no case. A character of the page comes first.
  for (int b = 0x80; b < 256; ++b)
    if (!t->lead[b] && !defined[b]) note(t->single[b], std::string(1, static_cast<char>(b)));
  // The letters a page holds as a base letter and a mark only (ế, ờ in 1258; שׁ in 1255) are
  // written so, when they are typed or handed over whole.
  if (cd != reinterpret_cast<iconv_t>(-1) &&
      std::find(t->mark1.begin(), t->mark1.end(), true) != t->mark1.end()) {
    const iconv_t back = ::iconv_open(known.name, "UTF-32LE");
    if (back != reinterpret_cast<iconv_t>(-1)) {
      for (const auto& [from, to] : {std::pair<char32_t, char32_t>{0x00C0, 0x0250}, {0x1E00, 0x1F00}, {0xFB1D, 0xFB50}})
        for (char32_t cp = from; cp < to; ++cp) {
          if (t->encode.contains(cp)) continue;
          const std::string bytes = Encode(back, cp);
          if (bytes.size() >= 2 && std::all_of(bytes.begin(), bytes.end(), [&](char c) {
                return defined[static_cast<unsigned char>(c)];
              }))
            note(cp, bytes);
        }
      ::iconv_close(back);
    }
  }
  if (cd != reinterpret_cast<iconv_t>(-1)) ::iconv_close(cd);
  for (int b = 0; b < 256; ++b) {
    if (t->lead[b] || !defined[b]) continue;
    const char32_t cp = t->single[b];
    // Superscript digits and the spacing accents (1252's 0x88 ˆ, a modifier letter to Unicode)
    // stand alone in text and are no letters of a name, as 1252's names have always been read.
    const bool accent = cp >= 0x02B0 && cp <= 0x02FF;
    t->letter1[b] = unicode && ::iswalpha_l(static_cast<wint_t>(cp), unicode) && cp != 0xB2 && cp != 0xB3 &&
                    cp != 0xB9 && !accent;
    // Only the page's own partner: never a byte that merely keeps its value.
    const auto own = [&](const std::string* other) {
      return other && other->size() == 1 && defined[static_cast<unsigned char>((*other)[0])] ? other : nullptr;
    };
    if (const std::string* up = own(OtherCase(*t, cp, true))) t->upper1[b] = static_cast<unsigned char>((*up)[0]);
    if (const std::string* low = own(OtherCase(*t, cp, false))) t->lower1[b] = static_cast<unsigned char>((*low)[0]);
  }
  const auto fold1 = CaseClasses<unsigned char>(256, [&](std::size_t b) { return t->upper1[b]; },
                                                [&](std::size_t b) { return t->lower1[b]; });
  std::copy(fold1.begin(), fold1.end(), t->fold1.begin());
  return t;
}

std::mutex building;
std::atomic<unsigned> chosen{0};  // set by SetCodePage; 0: the environment's

unsigned FromEnvironment() {
  if (const char* env = std::getenv("QORVANETTE_CODEPAGE"); env && *env) {
    char* end = nullptr;
    const unsigned long number = std::strtoul(env, &end, 10);
    if (end && *end == '\0' && IsKnownCodePage(static_cast<unsigned>(number))) return static_cast<unsigned>(number);
    // A number set but not known here (65001, a slip of the finger) is not quietly replaced by the
    // locale's page: it counts as 1252, as docs/environment.md says, whatever the locale.
    return 1252;
  }
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"})
    if (const char* name = std::getenv(var); name && *name) return CodePageOfLocale(name);
  return 1252;
}

const CodePageTables& TablesFor(unsigned number) {
  static std::map<unsigned, std::unique_ptr<CodePageTables>> built;  // kept for the program's life
  std::lock_guard<std::mutex> lock(building);
  auto& slot = built[number];
  if (!slot) slot = Build(*KnownOf(number));
  return *slot;
}

}  // namespace

const CodePageTables::Pairs& CodePageTables::Double() const {
  std::call_once(pairsRead_, [this] { pairs_ = doubleByte ? ReadPairs(*this) : std::make_unique<Pairs>(); });
  return *pairs_;
}

const std::string* CodePageTables::Spelling(char32_t cp) const {
  if (const auto found = encode.find(cp); found != encode.end()) return &found->second;
  if (!doubleByte) return nullptr;
  const auto& two = Double().encode;
  const auto found = two.find(cp);
  return found == two.end() ? nullptr : &found->second;
}

namespace detail {

std::atomic<const CodePageTables*> activeTables{nullptr};

// The first call's work, kept out of ActiveTables so that every later call, one for each name or
// compare, is a load.
const CodePageTables& ChooseTables() {
  const unsigned number = chosen ? chosen.load() : FromEnvironment();
  // A page this machine has no converter for counts as 1252, whether named or the locale's: its
  // double-byte table could not be built.
  const CodePageTables& t = TablesFor(IsKnownCodePage(number) ? number : 1252);
  activeTables.store(&t, std::memory_order_release);
  return t;
}

}  // namespace detail

unsigned CodePage() { return ActiveTables().number; }

void SetCodePage(unsigned codePage) {
  chosen = IsKnownCodePage(codePage) ? codePage : 0;
  detail::activeTables.store(nullptr, std::memory_order_release);
}

bool IsKnownCodePage(unsigned codePage) {
  const Known* known = KnownOf(codePage);
  if (!known) return false;
  const iconv_t cd = ::iconv_open("UTF-32LE", known->name);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  ::iconv_close(cd);
  return true;
}

unsigned CodePageOfCharset(long charset) {
  static constexpr std::pair<long, unsigned> kCharsets[] = {
      {128, 932},  {129, 949},  {134, 936},  {136, 950},  {204, 1251}, {238, 1250}, {161, 1253},
      {162, 1254}, {177, 1255}, {178, 1256}, {186, 1257}, {163, 1258}, {222, 874},
  };
  for (const auto& [set, page] : kCharsets)
    if (set == charset) return page;
  return 0;
}

bool ProjectMayNameCodePage() {
  if (chosen) return false;
  if (const char* env = std::getenv("QORVANETTE_CODEPAGE"); env && *env) return false;
  return FromEnvironment() == 1252;
}

bool TakeProjectsCodePage(unsigned codePage) {
  if (!IsKnownCodePage(codePage) || codePage == 1252 || !ProjectMayNameCodePage()) return false;
  SetCodePage(codePage);
  return true;
}

unsigned CodePageOfLocale(std::string_view locale) {
  const std::size_t cut = locale.find_first_of("_.@");
  const std::string_view language = locale.substr(0, cut);
  std::string_view territory;
  if (cut != std::string_view::npos && locale[cut] == '_') {
    territory = locale.substr(cut + 1);
    territory = territory.substr(0, territory.find_first_of(".@"));
  }
  // Serbian and Bosnian written in Latin letters take the Central European page.
  if ((language == "sr" || language == "bs") && locale.find("@latin") != std::string_view::npos) return 1250;
  if (language == "bs" && locale.find("@cyrillic") != std::string_view::npos) return 1251;
  for (const Territory& t : kTerritories)
    if (t.language == language && (t.territory.empty() || t.territory == territory)) return t.codePage;
  return 1252;
}

bool IsDoubleByteCodePage() { return ActiveTables().doubleByte; }

bool IsLeadByte(char c) { return ActiveTables().lead[static_cast<unsigned char>(c)]; }

std::size_t CharLengthAt(std::string_view text, std::size_t at) {
  return ActiveTables().lead[static_cast<unsigned char>(text[at])] && at + 1 < text.size() ? 2 : 1;
}

std::size_t CharStartOf(std::string_view text, std::size_t at) {
  const CodePageTables& t = ActiveTables();
  if (!t.doubleByte || at == 0 || at >= text.size()) return at;
  // Lead bytes can be trail bytes too: the run of them before `at` decides, by its length.
  std::size_t from = at;
  while (from > 0 && t.lead[static_cast<unsigned char>(text[from - 1])]) --from;
  return (at - from) % 2 == 1 ? at - 1 : at;
}

std::size_t CaretBefore(std::string_view text, std::size_t at) {
  if (at == 0) return 0;
  if (at >= 2 && text[at - 1] == '\n' && text[at - 2] == '\r') return at - 2;
  return CharStartOf(text, at - 1);
}

std::size_t CaretAfter(std::string_view text, std::size_t at) {
  if (at >= text.size()) return text.size();
  if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') return at + 2;
  return at + CharLengthAt(text, at);
}

int KeyAsciiOf(std::string_view character) {
  if (character.empty()) return 0;
  const auto lead = static_cast<unsigned char>(character[0]);
  if (CharLengthAt(character, 0) == 1) return lead;
  return static_cast<std::int16_t>((lead << 8) | static_cast<unsigned char>(character[1]));
}

std::string KeyAsciiText(int ascii) {
  if (ascii >= 0 && ascii < 256) return std::string(1, static_cast<char>(ascii));
  return {static_cast<char>((ascii >> 8) & 0xFF), static_cast<char>(ascii & 0xFF)};
}

bool TypesText(int ascii) {
  return (ascii >= 32 && ascii != 127 && ascii < 256) || (ascii < 0 && IsLeadByte(static_cast<char>((ascii >> 8) & 0xFF)));
}

std::size_t ByteOfChar(std::string_view text, std::size_t count) {
  if (!IsDoubleByteCodePage()) return std::min(count, text.size());
  std::size_t at = 0;
  for (; at < text.size() && count > 0; --count) at += CharLengthAt(text, at);
  return at;
}

std::size_t CharCount(std::string_view text) {
  if (!IsDoubleByteCodePage()) return text.size();
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); at += CharLengthAt(text, at)) ++count;
  return count;
}

std::string_view FirstChars(std::string_view text, std::size_t count) { return text.substr(0, ByteOfChar(text, count)); }

std::size_t FindFirstOfByCharacter(std::string_view text, std::string_view bytes, std::size_t from) {
  if (!IsDoubleByteCodePage()) return text.find_first_of(bytes, from);
  std::size_t at = 0;
  while (at < from) at += CharLengthAt(text, at);
  for (; at < text.size(); at += CharLengthAt(text, at))
    if (bytes.find(text[at]) != std::string_view::npos) return at;
  return std::string_view::npos;
}

namespace {

// The next separator of a Windows path: a "/" is never a byte of a double-byte character, and a
// "\\" is none where it is the second byte of one in a step read as the code page.
std::size_t FindSeparator(std::string_view path, std::size_t from, bool utf8StepsAsUtf8) {
  if (from > path.size()) return std::string_view::npos;
  const std::size_t slash = path.find('/', from);
  const std::string_view step = path.substr(from, slash == std::string_view::npos ? std::string_view::npos : slash - from);
  const std::size_t back = utf8StepsAsUtf8 && IsUtf8(step) ? step.find('\\') : FindFirstOfByCharacter(step, "\\");
  return back != std::string_view::npos ? from + back : slash;
}

}  // namespace

std::size_t FindPathSeparator(std::string_view path, std::size_t from) { return FindSeparator(path, from, true); }

std::size_t FindCodePageSeparator(std::string_view path, std::size_t from) { return FindSeparator(path, from, false); }

std::size_t CutNotPast(std::string_view text, std::size_t at) {
  if (at >= text.size()) return text.size();
  return CharStartOf(text, at);
}

bool IsCombiningMark(char c) { return ActiveTables().mark1[static_cast<unsigned char>(c)]; }

bool ExtendsCharacterAt(std::string_view text, std::size_t at) {
  return at < text.size() && ActiveTables().extend1[static_cast<unsigned char>(text[at])];
}

namespace {

// A cut at `cut`, a character's start, stepped back, never below `from`, to the start of a
// character that extends none before it.
std::size_t BeforeExtending(std::string_view text, std::size_t from, std::size_t cut) {
  while (cut > from && ExtendsCharacterAt(text, cut)) cut = CharStartOf(text, cut - 1);
  return cut;
}

}  // namespace

std::size_t CutWholeNotPast(std::string_view text, std::size_t at) {
  if (at >= text.size()) return text.size();
  return BeforeExtending(text, 0, CharStartOf(text, at));
}

std::size_t CutAtWidth(std::string_view text, std::size_t from, std::size_t at) {
  if (from >= text.size() || at >= text.size()) return text.size();
  std::size_t cut = CutNotPast(text, at);
  if (cut <= from) cut = from + CharLengthAt(text, from);
  if (const std::size_t back = BeforeExtending(text, from, cut); back > from) return back;
  while (ExtendsCharacterAt(text, cut)) cut += CharLengthAt(text, cut);
  return cut;
}

char32_t CodePointAt(std::string_view text, std::size_t at, std::size_t& length) {
  const CodePageTables& t = ActiveTables();
  length = CharLengthAt(text, at);
  const auto b = static_cast<unsigned char>(text[at]);
  if (length == 1) return t.single[b];
  if (const char32_t cp = t.Double().pair[(b << 8) | static_cast<unsigned char>(text[at + 1])]) return cp;
  length = 1;  // a lead byte with no character after it stands alone
  return b;
}

std::optional<std::string> CodePageBytes(char32_t cp) {
  const std::string* spelling = ActiveTables().Spelling(cp);
  if (!spelling) return std::nullopt;
  return *spelling;
}

std::optional<std::string> FromCodePage(std::string_view text, unsigned from, char32_t* missing) {
  const CodePageTables& target = ActiveTables();
  if (from == target.number || !IsKnownCodePage(from) || AsciiEnd(text, 0) == text.size()) return std::string(text);
  const CodePageTables& source = TablesFor(from);
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto b = static_cast<unsigned char>(text[at]);
    if (b < 0x80) {
      out.push_back(text[at++]);
      continue;
    }
    char32_t cp = source.single[b];
    std::size_t length = 1;
    if (source.lead[b] && at + 1 < text.size())
      if (const char32_t pair = source.Double().pair[(b << 8) | static_cast<unsigned char>(text[at + 1])]) {
        cp = pair;
        length = 2;
      }
    const std::string* spelling = target.Spelling(cp);
    if (!spelling) {
      if (missing) *missing = cp;
      return std::nullopt;
    }
    out += *spelling;
    at += length;
  }
  return out;
}

namespace {

// One character through a page's single-byte and double-byte case tables.
std::string_view Mapped(std::string_view character, char (&buffer)[2], const std::array<unsigned char, 256>& single,
                        const CodePageTables& t, std::vector<std::uint16_t> CodePageTables::Pairs::*pairs) {
  const auto b = static_cast<unsigned char>(character[0]);
  if (character.size() == 1) {
    buffer[0] = static_cast<char>(single[b]);
    return {buffer, 1};
  }
  const std::uint16_t code = (t.Double().*pairs)[(b << 8) | static_cast<unsigned char>(character[1])];
  buffer[0] = static_cast<char>(code >> 8);
  buffer[1] = static_cast<char>(code & 0xFF);
  return {buffer, 2};
}

}  // namespace

std::string_view UpperOfChar(std::string_view character, char (&buffer)[2]) {
  const CodePageTables& t = ActiveTables();
  return Mapped(character, buffer, t.upper1, t, &CodePageTables::Pairs::upper2);
}
std::string_view LowerOfChar(std::string_view character, char (&buffer)[2]) {
  const CodePageTables& t = ActiveTables();
  return Mapped(character, buffer, t.lower1, t, &CodePageTables::Pairs::lower2);
}
std::string_view FoldOfChar(std::string_view character, char (&buffer)[2]) {
  const CodePageTables& t = ActiveTables();
  return Mapped(character, buffer, t.fold1, t, &CodePageTables::Pairs::fold2);
}

bool IsLetterAt(std::string_view text, std::size_t at) {
  if (CharLengthAt(text, at) == 2) return true;
  return ActiveTables().letter1[static_cast<unsigned char>(text[at])];
}

}  // namespace vb

#include "vbrt/text/Text.h"

#include <algorithm>
#include <array>

#include "vbrt/text/CodePage.h"
#include "vbrt/text/CodePageTables.h"
#include "vbrt/text/PageText.h"
#include "vbrt/text/Unicode.h"

namespace vb {

char UpperChar(char c) { return static_cast<char>(ActiveTables().upper1[static_cast<unsigned char>(c)]); }
char LowerChar(char c) { return static_cast<char>(ActiveTables().lower1[static_cast<unsigned char>(c)]); }

namespace {

enum class Casing { Upper, Lower, Folded };

// The text with each character's case changed as the code page has it, never a byte of a
// double-byte character on its own.
std::string OtherCase(std::string_view text, Casing to) {
  const CodePageTables& t = ActiveTables();
  std::string out(text);
  const auto& single = to == Casing::Upper ? t.upper1 : to == Casing::Lower ? t.lower1 : t.fold1;
  if (!t.doubleByte) {
    for (auto& c : out) c = static_cast<char>(single[static_cast<unsigned char>(c)]);
    return out;
  }
  // The pairs' tables only once a lead byte stands in the text.
  const std::vector<std::uint16_t>* pairs = nullptr;
  for (std::size_t i = 0; i < out.size();) {
    for (const std::size_t ascii = AsciiEnd(out, i); i < ascii; ++i)
      out[i] = static_cast<char>(single[static_cast<unsigned char>(out[i])]);
    if (i == out.size()) break;
    const auto b = static_cast<unsigned char>(out[i]);
    if (t.lead[b] && i + 1 < out.size()) {
      if (!pairs) {
        const CodePageTables::Pairs& two = t.Double();
        pairs = to == Casing::Upper ? &two.upper2 : to == Casing::Lower ? &two.lower2 : &two.fold2;
      }
      const std::uint16_t code = (*pairs)[(b << 8) | static_cast<unsigned char>(out[i + 1])];
      out[i] = static_cast<char>(code >> 8);
      out[i + 1] = static_cast<char>(code & 0xFF);
      i += 2;
    } else {
      out[i] = static_cast<char>(single[b]);
      ++i;
    }
  }
  return out;
}

}  // namespace

std::string UCase(std::string_view text) { return OtherCase(text, Casing::Upper); }

std::string LCase(std::string_view text) { return OtherCase(text, Casing::Lower); }

std::string Folded(std::string_view text) { return OtherCase(text, Casing::Folded); }

char FoldedChar(char c) { return static_cast<char>(ActiveTables().fold1[static_cast<unsigned char>(c)]); }

int ICompare(std::string_view a, std::string_view b) {
  const CodePageTables& t = ActiveTables();
  // A page with marks spells some names two ways (á, or a and an acute): VB names compare by what
  // both spellings share.
  if (t.canonical && (HasHighBytes(a) || HasHighBytes(b))) {
    const std::u32string x = CanonicalKey(a, CaseRule::Lower), y = CanonicalKey(b, CaseRule::Lower);
    return x < y ? -1 : x == y ? 0 : 1;
  }
  const auto& lower = t.lower1;
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  // A double-byte page compares byte by byte only while both texts are ASCII, so up to where the
  // first character of two bytes can start.
  const size_t single = t.doubleByte ? std::min(AsciiEnd(a.substr(0, n), 0), AsciiEnd(b.substr(0, n), 0)) : n;
  for (size_t i = 0; i < single; ++i) {
    int x = lower[static_cast<unsigned char>(a[i])], y = lower[static_cast<unsigned char>(b[i])];
    if (x != y) return x < y ? -1 : 1;
  }
  if (single < n) {
    // Case keeps each character's length, so the folded texts line up with their characters.
    const std::string x = LCase(a.substr(single)), y = LCase(b.substr(single));
    return x < y ? -1 : x == y ? 0 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

namespace {

// A canonical key's code points as UTF-8: an ASCII name's key stays its ASCII, and a name of the
// page's own letters holds one above ASCII, so the two kinds never meet.
std::string Utf8Key(std::string_view name, CaseRule rule) {
  std::string key;
  for (const char32_t cp : CanonicalKey(name, rule)) {
    if (cp < 0x80) {
      key += static_cast<char>(cp);
    } else if (cp < 0x800) {
      key += static_cast<char>(0xC0 | (cp >> 6));
      key += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      key += static_cast<char>(0xE0 | (cp >> 12));
      key += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      key += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return key;
}

}  // namespace

std::string NameKey(std::string_view name) {
  if (!ActiveTables().canonical || !HasHighBytes(name)) return LCase(name);
  return Utf8Key(name, CaseRule::Lower);
}

std::string MatchCaseKey(std::string_view word) {
  if (!ActiveTables().canonical || !HasHighBytes(word)) return std::string(word);
  return Utf8Key(word, CaseRule::AsIs);
}

bool IEquals(std::string_view a, std::string_view b) {
  // Two spellings of one text differ in length only where both hold a letter of the page's own: a
  // letter above ASCII decomposes into its base and a mark, which is no ASCII either.
  if (a.size() != b.size() && !(ActiveTables().canonical && HasHighBytes(a) && HasHighBytes(b))) return false;
  return ICompare(a, b) == 0;
}

std::size_t IFind(std::string_view text, std::string_view find, std::size_t from) {
  if (from > text.size()) return std::string_view::npos;
  // Only the text from the first character at `from` on is folded: a caller that searches a line
  // piece by piece reads it once.
  std::size_t begin = from;
  if (IsDoubleByteCodePage()) {
    begin = 0;
    while (begin < from) begin += CharLengthAt(text, begin);
  }
  const std::string hay = LCase(text.substr(begin)), needle = LCase(find);
  if (!IsDoubleByteCodePage()) {
    const std::size_t at = hay.find(needle);
    return at == std::string::npos ? std::string_view::npos : at + begin;
  }
  for (std::size_t at = 0; at + needle.size() <= hay.size(); at += CharLengthAt(hay, at))
    if (hay.compare(at, needle.size(), needle) == 0) return at + begin;
  return std::string_view::npos;
}

bool IStartsWith(std::string_view text, std::string_view prefix) {
  return IPrefixEnd(text, prefix) != std::string_view::npos;
}

std::size_t IPrefixEnd(std::string_view text, std::string_view prefix) {
  constexpr std::size_t npos = std::string_view::npos;
  const CodePageTables& t = ActiveTables();
  // A prefix of the page's own letters may be spelled in the text with another number of bytes.
  if (t.canonical && HasHighBytes(prefix)) return CanonicalPrefixEnd(text, prefix, CaseRule::Lower).value_or(npos);
  if (text.size() < prefix.size()) return npos;
  // Where the text is ASCII up to the prefix's end, that end is a character's start.
  if (t.doubleByte && AsciiEnd(text.substr(0, prefix.size()), 0) < prefix.size()) {
    if (CutNotPast(text, prefix.size()) != prefix.size() || !IEquals(text.substr(0, prefix.size()), prefix)) return npos;
  } else {
    // A single-byte page cuts anywhere: the bytes are compared folded, with no step to a
    // character's start (every line's first word is asked this on opening).
    for (std::size_t i = 0; i < prefix.size(); ++i)
      if (t.lower1[static_cast<unsigned char>(text[i])] != t.lower1[static_cast<unsigned char>(prefix[i])]) return npos;
  }
  // Xo is not where Xòa starts when its o and grave are two characters, nor ｶ where ｶﾞ does: the
  // mark is the letter's.
  return prefix.size() < text.size() && t.extend1[static_cast<unsigned char>(text[prefix.size()])] ? npos
                                                                                                    : prefix.size();
}

bool IEndsWith(std::string_view text, std::string_view suffix) {
  const std::size_t from = text.size() - suffix.size();
  return text.size() >= suffix.size() && CharStartOf(text, from) == from && IEquals(text.substr(from), suffix);
}


bool IsNameLetter(char c) {
  const CodePageTables& t = ActiveTables();
  const auto u = static_cast<unsigned char>(c);
  return t.letter1[u] || t.lead[u];
}

// A combining mark goes on the name of the letter before it (ที่อยู่, Tiền).
bool IsNameChar(char c) { return IsNameLetter(c) || (c >= '0' && c <= '9') || c == '_' || IsCombiningMark(c); }

bool IsBlankText(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

std::string_view TrimBlanksTabs(std::string_view text) {
  while (!text.empty() && IsBlankOrTab(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlankOrTab(text.back())) text.remove_suffix(1);
  return text;
}

std::string FirstWordUpper(std::string_view statement, std::size_t* after) {
  std::size_t begin = 0;
  while (begin < statement.size() && IsBlankOrTab(statement[begin])) ++begin;
  std::size_t end = begin;
  end = NameEnd(statement, begin);
  if (after) *after = end;
  return UCase(statement.substr(begin, end - begin));
}

std::string SingleQuoted(std::string_view text) { return "'" + std::string(text) + "'"; }

namespace {

// A name character of a single-byte page (IsNameChar), read from its tables once for a whole name.
bool IsNameByte(const CodePageTables& t, unsigned char b) {
  return t.letter1[b] || t.mark1[b] || (b >= '0' && b <= '9') || b == '_';
}

}  // namespace

std::size_t NameEnd(std::string_view text, std::size_t from) {
  const CodePageTables& t = ActiveTables();
  if (!t.doubleByte) {
    // A single-byte page has no second bytes to step over.
    while (from < text.size() && IsNameByte(t, static_cast<unsigned char>(text[from]))) ++from;
    return from;
  }
  // A lead byte starts a name letter, with the byte after it whatever that is.
  while (from < text.size()) {
    const auto b = static_cast<unsigned char>(text[from]);
    if (t.lead[b])
      from += from + 1 < text.size() ? 2 : 1;
    else if (IsNameByte(t, b))
      ++from;
    else
      break;
  }
  return from;
}

std::size_t NameStart(std::string_view text, std::size_t end) {
  const CodePageTables& t = ActiveTables();
  if (!t.doubleByte) {
    std::size_t at = std::min(end, text.size());
    while (at > 0 && IsNameByte(t, static_cast<unsigned char>(text[at - 1]))) --at;
    return at;
  }
  std::size_t at = CharStartOf(text, std::min(end, text.size()));
  while (at > 0) {
    // A character ends before a run of bytes that can all be lead bytes, so the run pairs up from
    // its start: all of it is double-byte characters (and a lead byte alone at the text's end),
    // name letters all. Taking the run at once keeps the look back linear.
    std::size_t run = at;
    while (run > 0 && t.lead[static_cast<unsigned char>(text[run - 1])]) --run;
    if (run < at) {
      at = run;
      continue;
    }
    // The byte before is no lead byte: a character of its own, or the second byte of one, which
    // only a lead byte before it can make it.
    std::size_t start = at - 1;
    if (start > 0 && t.lead[static_cast<unsigned char>(text[start - 1])]) start = CharStartOf(text, start);
    if (start == at - 1 && !IsNameByte(t, static_cast<unsigned char>(text[start]))) break;
    at = start;
  }
  return at;
}

bool IsName(std::string_view text) {
  return !text.empty() && IsNameLetter(text[0]) && NameEnd(text, 0) == text.size();
}

namespace {

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::string AnsiToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      out += text[i++];
      continue;
    }
    std::size_t length = 1;
    AppendUtf8(out, CodePointAt(text, i, length));
    i += length;
  }
  return out;
}

std::string Utf8ToAnsi(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    unsigned cp = 0;
    const std::size_t len = Utf8SequenceAt(text, i, cp);
    if (len == 0) {  // ASCII, or bytes that are no UTF-8: taken as they are
      out += text[i++];
      continue;
    }
    i += len;
    out += CodePageBytes(cp).value_or("?");
  }
  return out;
}

bool HasHighBytes(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

std::optional<std::string> InCodePage(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    unsigned cp = 0;
    if (static_cast<unsigned char>(utf8[i]) < 0x80) {
      out += utf8[i++];
      continue;
    }
    const std::size_t len = Utf8SequenceAt(utf8, i, cp);
    if (len == 0) return std::nullopt;
    i += len;
    const auto bytes = CodePageBytes(cp);
    if (!bytes) return std::nullopt;
    out += *bytes;
  }
  return out;
}

namespace {

// UTF-8 text as the code page holds it, its letters composed first: "ο" and a separate acute are
// "ό", which 1253 has; a letter the page holds only as its base letter and marks (ề in 1258) is
// written so. Bytes that are no UTF-8 are taken as they are. None when the page lacks a character,
// which `missing` then holds (UTF-8).
std::optional<std::string> HeldInCodePage(std::string_view utf8, std::string& missing) {
  if (!HasHighBytes(utf8)) return std::string(utf8);
  std::string out;
  std::u32string run;  // the characters since the last bytes that are no UTF-8
  auto hold = [&] {
    for (const char32_t cp : Composed(run)) {
      std::string bytes;
      for (const char32_t part : CodePageBytes(cp) ? std::u32string(1, cp) : Decomposed(cp)) {
        const auto held = CodePageBytes(part);
        if (!held) {
          AppendUtf8(missing, cp);
          return false;
        }
        bytes += *held;
      }
      out += bytes;
    }
    run.clear();
    return true;
  };
  for (std::size_t i = 0; i < utf8.size();) {
    unsigned cp = static_cast<unsigned char>(utf8[i]);
    const std::size_t len = cp < 0x80 ? 1 : Utf8SequenceAt(utf8, i, cp);
    if (len == 0) {
      if (!hold()) return std::nullopt;
      out += utf8[i++];
      continue;
    }
    run += static_cast<char32_t>(cp);
    i += len;
  }
  if (!hold()) return std::nullopt;
  return out;
}

}  // namespace

std::optional<std::string> FirstCharacterNotInCodePage(std::string_view utf8) {
  std::string missing;
  if (HeldInCodePage(utf8, missing)) return std::nullopt;
  return missing;
}

std::optional<std::string> TypedText(std::string_view typed, bool localeIsUtf8) {
  // Bytes that are no UTF-8 (a longer form of a character, say) pass as the bytes they are.
  if (!localeIsUtf8) return std::string(typed);
  std::string missing;
  return HeldInCodePage(typed, missing);
}

std::string TypedTextRefused(std::string_view typed, std::string (*shown)(std::string_view utf8)) {
  const std::string character = FirstCharacterNotInCodePage(typed).value_or(std::string(typed));
  return "\"" + shown(character) + "\" is not a character of code page " + std::to_string(CodePage()) +
         " and cannot be typed";
}

}  // namespace vb

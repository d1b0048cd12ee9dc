#include "Text.h"

#include <array>

namespace vb {

namespace {

// Windows-1252 case pairs outside ASCII: the Latin-1 letters (except × and ÷, and ß which has no
// capital), plus Š/š, Œ/œ, Ž/ž and Ÿ/ÿ in the 0x80-0x9F block.
struct CaseTables {
  std::array<unsigned char, 256> upper{};
  std::array<unsigned char, 256> lower{};
  constexpr CaseTables() {
    for (int i = 0; i < 256; ++i) upper[i] = lower[i] = static_cast<unsigned char>(i);
    auto pair = [this](int up, int low) constexpr {
      upper[low] = static_cast<unsigned char>(up);
      lower[up] = static_cast<unsigned char>(low);
    };
    for (int c = 'A'; c <= 'Z'; ++c) pair(c, c + 32);
    for (int c = 0xC0; c <= 0xDE; ++c)
      if (c != 0xD7) pair(c, c + 32);
    pair(0x8A, 0x9A);
    pair(0x8C, 0x9C);
    pair(0x8E, 0x9E);
    pair(0x9F, 0xFF);
  }
};

// Built by the compiler: text-wide tools fold case for every character of a project, and a table
// made at first use would be asked whether it is made yet at each one.
constexpr CaseTables kTables;

const CaseTables& Tables() { return kTables; }

}  // namespace

char UpperChar(char c) { return static_cast<char>(Tables().upper[static_cast<unsigned char>(c)]); }
char LowerChar(char c) { return static_cast<char>(Tables().lower[static_cast<unsigned char>(c)]); }

std::string UCase(std::string_view text) {
  std::string out(text);
  for (auto& c : out) c = static_cast<char>(kTables.upper[static_cast<unsigned char>(c)]);
  return out;
}

std::string LCase(std::string_view text) {
  std::string out(text);
  for (auto& c : out) c = static_cast<char>(kTables.lower[static_cast<unsigned char>(c)]);
  return out;
}

int ICompare(std::string_view a, std::string_view b) {
  const auto& t = Tables().lower;
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    int x = t[static_cast<unsigned char>(a[i])], y = t[static_cast<unsigned char>(b[i])];
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool IEquals(std::string_view a, std::string_view b) { return a.size() == b.size() && ICompare(a, b) == 0; }

bool IStartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && IEquals(text.substr(0, prefix.size()), prefix);
}

bool IEndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && IEquals(text.substr(text.size() - suffix.size()), suffix);
}

namespace {

constexpr unsigned short kHighBlock[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

bool IsNameLetter(char c) {
  const auto u = static_cast<unsigned char>(c);
  if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')) return true;
  switch (u) {
    case 0x83: case 0x8A: case 0x8C: case 0x8E: case 0x9A: case 0x9C: case 0x9E: case 0x9F:
    case 0xAA: case 0xB5: case 0xBA:
      return true;
    default:
      return u >= 0xC0 && u != 0xD7 && u != 0xF7;
  }
}

bool IsNameChar(char c) { return IsNameLetter(c) || (c >= '0' && c <= '9') || c == '_'; }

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
  while (end < statement.size() && IsNameChar(statement[end])) ++end;
  if (after) *after = end;
  return UCase(statement.substr(begin, end - begin));
}

std::string SingleQuoted(std::string_view text) { return "'" + std::string(text) + "'"; }

bool IsName(std::string_view text) {
  if (text.empty() || !IsNameLetter(text[0])) return false;
  for (char c : text)
    if (!IsNameChar(c)) return false;
  return true;
}

unsigned AnsiCodePoint(char c) {
  auto b = static_cast<unsigned char>(c);
  return (b >= 0x80 && b <= 0x9F) ? kHighBlock[b - 0x80] : b;
}

std::string AnsiToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    unsigned cp = AnsiCodePoint(c);
    if (cp < 0x80) {
      out += c;
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

namespace {

// The length of the UTF-8 sequence at `i` with its code point, or 0 for a byte that starts none
// (ASCII, or bytes that are no UTF-8). The shortest form only (0xC0 and 0xC1 never lead): an
// overlong form (0xE0 0x80 0x8A for a line end, 0xF0 0x80 0x80 0x80 for a NUL), a surrogate or a
// code point beyond U+10FFFF is no UTF-8, so its bytes are not read as the character they disguise.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t i, unsigned& cp) {
  auto b = static_cast<unsigned char>(text[i]);
  std::size_t len = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b <= 0xDF ? 2 : 1;
  if (b >= 0xF5) len = 1;
  cp = len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
  bool valid = len > 1 && i + len <= text.size();
  for (std::size_t k = 1; valid && k < len; ++k) {
    auto cb = static_cast<unsigned char>(text[i + k]);
    valid = (cb & 0xC0) == 0x80;
    cp = (cp << 6) | (cb & 0x3F);
  }
  if (valid && len == 3) valid = cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF);
  if (valid && len == 4) valid = cp >= 0x10000 && cp <= 0x10FFFF;
  return valid ? len : 0;
}

}  // namespace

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
    char ansi = '?';
    if (cp < 0x100 && (cp < 0x80 || cp > 0x9F)) {
      ansi = static_cast<char>(cp);
    } else {
      for (unsigned k = 0; k < 32; ++k)
        if (kHighBlock[k] == cp) ansi = static_cast<char>(0x80 + k);
    }
    out += ansi;
  }
  return out;
}

bool HasHighBytes(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

bool IsUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    unsigned cp = 0;
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
    } else if (const std::size_t len = Utf8SequenceAt(text, i, cp)) {
      i += len;
    } else {
      return false;
    }
  }
  return true;
}

std::optional<std::string> InCodePage(std::string_view utf8) {
  std::string ansi = Utf8ToAnsi(utf8);
  if (AnsiToUtf8(ansi) != utf8) return std::nullopt;
  return ansi;
}

}  // namespace vb

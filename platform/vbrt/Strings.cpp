/*
 * Implements VB's string functions and its Like operator over strings holding one Windows-1252
 * byte per character, so a byte index plus one is a VB position. Position and count arguments are
 * checked first, and bad ones raise a VB error, while a start past the end of the text gives an
 * empty or zero result. Searching, splitting and replacing share one finder that takes the compare
 * method; ordering and pattern matching compare through a common key. Like first turns its pattern
 * into tokens, then walks text and tokens together.
 */
#include "Strings.h"

#include <algorithm>

#include "Text.h"
#include "VbError.h"

namespace vb {

namespace {

// VB holds strings as Unicode, so its binary order is that of the code points the Windows-1252
// bytes stand for.
unsigned CodePoint(char c) { return AnsiCodePoint(c); }

// The case is folded before the byte becomes a code point, since LowerChar works on Windows-1252
// bytes. Under text compare 0x8A folds to 0x9A and gives key 0x0161.
unsigned Key(char c, VbCompareMethod compare) {
  return CodePoint(compare == vbTextCompare ? LowerChar(c) : c);
}

void CheckCompare(VbCompareMethod compare) {
  if (compare != vbBinaryCompare && compare != vbTextCompare) Raise(vbErrInvalidProcedureCall);
}

// Position (0-based) of find in s at or after from, honouring the compare method.
size_t Find(std::string_view s, std::string_view find, size_t from, VbCompareMethod compare) {
  // Bytes can be searched directly because each byte has its own code point, so equal bytes and
  // equal keys are the same thing.
  if (compare == vbBinaryCompare) return s.find(find, from);
  if (find.size() > s.size()) return std::string_view::npos;
  auto eq = [](char a, char b) { return LowerChar(a) == LowerChar(b); };
  // The start is clamped to the size because an iterator past end() would be undefined, whereas
  // string_view's find accepts any start.
  auto it = std::search(s.begin() + static_cast<std::ptrdiff_t>(std::min(from, s.size())), s.end(), find.begin(),
                        find.end(), eq);
  // std::search gives end() for no match, but an empty find also matches at the end, hence the
  // extra test.
  return it == s.end() && !find.empty() ? std::string_view::npos : static_cast<size_t>(it - s.begin());
}

bool MatchAt(std::string_view s, size_t at, std::string_view find, VbCompareMethod compare) {
  if (at + find.size() > s.size()) return false;
  for (size_t i = 0; i < find.size(); ++i)
    if (Key(s[at + i], compare) != Key(find[i], compare)) return false;
  return true;
}

}  // namespace

long Len(std::string_view s) { return static_cast<long>(s.size()); }

std::string Mid(std::string_view s, long start) {
  if (start < 1) Raise(vbErrInvalidProcedureCall);
  if (static_cast<size_t>(start) > s.size()) return {};
  return std::string(s.substr(static_cast<size_t>(start - 1)));
}

std::string Mid(std::string_view s, long start, long length) {
  if (start < 1 || length < 0) Raise(vbErrInvalidProcedureCall);
  // Only the start needs this test: substr throws when it begins beyond the end, but cuts a length
  // that is too long.
  if (static_cast<size_t>(start) > s.size()) return {};
  return std::string(s.substr(static_cast<size_t>(start - 1), static_cast<size_t>(length)));
}

std::string Left(std::string_view s, long length) {
  if (length < 0) Raise(vbErrInvalidProcedureCall);
  return std::string(s.substr(0, static_cast<size_t>(length)));
}

std::string Right(std::string_view s, long length) {
  if (length < 0) Raise(vbErrInvalidProcedureCall);
  // Without the minimum, size() - n would wrap round for a length greater than the text.
  size_t n = std::min(s.size(), static_cast<size_t>(length));
  return std::string(s.substr(s.size() - n));
}

long InStr(std::string_view s, std::string_view find) { return InStr(1, s, find, vbBinaryCompare); }

long InStr(long start, std::string_view s, std::string_view find, VbCompareMethod compare) {
  if (start < 1) Raise(vbErrInvalidProcedureCall);
  CheckCompare(compare);
  // Tested before the empty find, so InStr(4, "abc", "") is 0 while InStr(2, "abc", "") is 2.
  if (s.empty() || static_cast<size_t>(start) > s.size()) return 0;
  if (find.empty()) return start;
  size_t at = Find(s, find, static_cast<size_t>(start - 1), compare);
  return at == std::string_view::npos ? 0 : static_cast<long>(at + 1);
}

// The start is the last position a match may cover, not where it may begin: searching "abcabc" for
// "bc" from 5 looks at "abcab" and returns 2.
long InStrRev(std::string_view s, std::string_view find, long start, VbCompareMethod compare) {
  if (start == 0 || start < -1) Raise(vbErrInvalidProcedureCall);
  CheckCompare(compare);
  if (s.empty()) return 0;
  if (start == -1) start = Len(s);
  if (static_cast<size_t>(start) > s.size()) return 0;
  if (find.empty()) return start;
  if (find.size() > static_cast<size_t>(start)) return 0;
  if (compare == vbBinaryCompare) {
    size_t at = s.substr(0, static_cast<size_t>(start)).rfind(find);
    return at == std::string_view::npos ? 0 : static_cast<long>(at + 1);
  }
  // The test decrements before the body runs, so the first position tried is start - find.size()
  // and the last is 0, with the unsigned index never used after wrapping. The size check above
  // keeps the subtraction from wrapping.
  for (size_t at = static_cast<size_t>(start) - find.size() + 1; at-- > 0;)
    if (MatchAt(s, at, find, compare)) return static_cast<long>(at + 1);
  return 0;
}

std::string LTrim(std::string_view s) {
  size_t b = s.find_first_not_of(' ');
  return b == std::string_view::npos ? std::string() : std::string(s.substr(b));
}

std::string RTrim(std::string_view s) { return std::string(RTrimView(s)); }

std::string Trim(std::string_view s) { return std::string(TrimView(s)); }

// Only the space character is trimmed; tabs and line ends stay. The result points into the
// caller's text and must not outlive it.
std::string_view TrimView(std::string_view s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

std::string_view RTrimView(std::string_view s) {
  size_t e = s.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string_view() : s.substr(0, e + 1);
}

// The result begins at start and leaves out what came before: replacing "b" by "x" in "abcabc"
// from 3 gives "caxc".
std::string Replace(std::string_view s, std::string_view find, std::string_view repl, long start, long count,
                    VbCompareMethod compare) {
  if (start < 1 || count < -1) Raise(vbErrInvalidProcedureCall);
  CheckCompare(compare);
  if (static_cast<size_t>(start) > s.size()) return {};
  std::string_view rest = s.substr(static_cast<size_t>(start - 1));
  if (find.empty() || count == 0) return std::string(rest);
  std::string out;
  out.reserve(rest.size());
  size_t pos = 0;
  for (long done = 0; count == -1 || done < count; ++done) {
    size_t at = Find(rest, find, pos, compare);
    if (at == std::string_view::npos) break;
    out.append(rest.substr(pos, at - pos)).append(repl);
    // The search resumes in the source after the match, so replacement text that contains find is
    // not replaced again.
    pos = at + find.size();
  }
  out.append(rest.substr(pos));
  return out;
}

// An empty text gives no parts at all, and an empty delimiter gives the whole text as one part.
std::vector<std::string> Split(std::string_view s, std::string_view delim, long limit, VbCompareMethod compare) {
  if (limit < -1) Raise(vbErrInvalidProcedureCall);
  CheckCompare(compare);
  std::vector<std::string> parts;
  if (s.empty() || limit == 0) return parts;
  if (delim.empty()) {
    parts.emplace_back(s);
    return parts;
  }
  size_t pos = 0;
  // One part is kept back for the remainder, so "a,b,c" with limit 2 gives "a" and "b,c". A
  // delimiter at the very end leaves an empty last part.
  while (limit == -1 || static_cast<long>(parts.size()) < limit - 1) {
    size_t at = Find(s, delim, pos, compare);
    if (at == std::string_view::npos) break;
    parts.emplace_back(s.substr(pos, at - pos));
    pos = at + delim.size();
  }
  parts.emplace_back(s.substr(pos));
  return parts;
}

std::string Join(const std::vector<std::string>& parts, std::string_view delim) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out.append(delim);
    out.append(parts[i]);
  }
  return out;
}

std::string ProperCase(std::string_view s) {
  std::string out(s);
  bool wordStart = true;
  for (auto& c : out) {
    // Just these characters begin a new word; a hyphen or apostrophe does not, so "jean-luc"
    // becomes "Jean-luc".
    bool separator = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == '\0';
    if (separator) {
      wordStart = true;
      continue;
    }
    c = wordStart ? UpperChar(c) : LowerChar(c);
    wordStart = false;
  }
  return out;
}

std::string Space(long n) {
  if (n < 0) Raise(vbErrInvalidProcedureCall);
  return std::string(static_cast<size_t>(n), ' ');
}

std::string StringOf(long n, char ch) {
  if (n < 0) Raise(vbErrInvalidProcedureCall);
  return std::string(static_cast<size_t>(n), ch);
}

std::string StringOf(long n, std::string_view ch) {
  if (ch.empty()) Raise(vbErrInvalidProcedureCall);
  return StringOf(n, ch[0]);
}

int Asc(std::string_view s) {
  if (s.empty()) Raise(vbErrInvalidProcedureCall);
  // This is the byte value, not the code point: the euro sign gives 128. The unsigned cast keeps
  // high bytes from turning negative.
  return static_cast<unsigned char>(s[0]);
}

std::string Chr(long code) {
  if (code < 0 || code > 255) Raise(vbErrInvalidProcedureCall);
  return std::string(1, static_cast<char>(code));
}

// Orders by code point, unlike ICompare, which orders by folded byte: the euro sign (0x20AC) comes
// after ÿ (0xFF) here. When one text is a prefix of the other, the shorter comes first.
int StrComp(std::string_view a, std::string_view b, VbCompareMethod compare) {
  CheckCompare(compare);
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned x = Key(a[i], compare), y = Key(b[i], compare);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

namespace {

// One element of a parsed pattern. ch has meaning for Char alone, negate and ranges for Set alone.
struct LikeToken {
  enum Kind { Any, Digit, Char, Set, Star } kind;
  explicit LikeToken(Kind k, char c = 0) : kind(k), ch(c) {}
  char ch = 0;
  bool negate = false;
  std::vector<std::pair<unsigned, unsigned>> ranges;  // inclusive, in compare keys
};

// Set ranges are stored as keys of this compare method, so the tokens must be matched with the
// same one.
std::vector<LikeToken> ParseLike(std::string_view p, VbCompareMethod compare) {
  std::vector<LikeToken> tokens;
  for (size_t i = 0; i < p.size(); ++i) {
    char c = p[i];
    if (c == '*') {
      // A run of stars matches what one star does, so it is kept as a single token.
      if (tokens.empty() || tokens.back().kind != LikeToken::Star) tokens.emplace_back(LikeToken::Star);
    } else if (c == '?') {
      tokens.emplace_back(LikeToken::Any);
    } else if (c == '#') {
      tokens.emplace_back(LikeToken::Digit);
    } else if (c == '[') {
      // The first ] closes the list, and everything before it is taken literally apart from a
      // leading ! and ranges, so "[*]" matches an asterisk.
      size_t close = p.find(']', i + 1);
      if (close == std::string_view::npos) Raise(vbErrInvalidPatternString);
      std::string_view list = p.substr(i + 1, close - i - 1);
      i = close;
      if (list.empty()) continue;  // "[]" stands for the empty string
      LikeToken t(LikeToken::Set);
      if (list[0] == '!') {
        t.negate = true;
        list.remove_prefix(1);
      }
      for (size_t k = 0; k < list.size(); ++k) {
        unsigned lo = Key(list[k], compare);
        // A hyphen makes a range only with a character on each side; in "[a-]" and "[-a]" it
        // stands for itself.
        if (k + 2 < list.size() && list[k + 1] == '-') {
          unsigned hi = Key(list[k + 2], compare);
          // The bounds are compared as keys: "[a-Z]" is valid under text compare, where it becomes
          // a to z, but raises under binary compare.
          if (hi < lo) Raise(vbErrInvalidPatternString);
          t.ranges.emplace_back(lo, hi);
          k += 2;
        } else {
          t.ranges.emplace_back(lo, lo);
        }
      }
      tokens.push_back(std::move(t));
    } else {
      tokens.emplace_back(LikeToken::Char, c);
    }
  }
  return tokens;
}

bool TokenMatches(const LikeToken& t, char c, VbCompareMethod compare) {
  switch (t.kind) {
    case LikeToken::Any:
      return true;
    case LikeToken::Digit:
      return c >= '0' && c <= '9';
    case LikeToken::Char:
      return Key(c, compare) == Key(t.ch, compare);
    case LikeToken::Set: {
      unsigned k = Key(c, compare);
      bool in = std::any_of(t.ranges.begin(), t.ranges.end(),
                            [k](const auto& r) { return k >= r.first && k <= r.second; });
      // Being in a range counts as a match for a plain list and as a failure for a negated one.
      return in != t.negate;
    }
    case LikeToken::Star:
      break;
  }
  return false;
}

}  // namespace

bool Like(std::string_view text, std::string_view pattern, VbCompareMethod compare) {
  CheckCompare(compare);
  // The whole pattern is parsed before any matching, so a malformed one raises even when the text
  // is empty.
  auto tokens = ParseLike(pattern, compare);
  // Every token but * takes exactly one character, so backing up to the last * is enough.
  size_t ti = 0, pi = 0, starTi = std::string_view::npos, starPi = 0;
  while (ti < text.size()) {
    if (pi < tokens.size() && tokens[pi].kind == LikeToken::Star) {
      // Remembers the token after the star and the text position, with the star taking nothing at
      // first.
      starPi = ++pi;
      starTi = ti;
    } else if (pi < tokens.size() && TokenMatches(tokens[pi], text[ti], compare)) {
      ++pi;
      ++ti;
    } else if (starTi != std::string_view::npos) {
      // On a mismatch the last star takes one more character and the tokens after it start again.
      // For "aXbXc" against "a*Xc", the first X is followed by b, so the star grows until it
      // covers "Xb" and the second X fits.
      pi = starPi;
      ti = ++starTi;
    } else {
      return false;
    }
  }
  while (pi < tokens.size() && tokens[pi].kind == LikeToken::Star) ++pi;
  // Tokens left over once the text has run out mean no match: "ab" is not like "abc".
  return pi == tokens.size();
}

}  // namespace vb

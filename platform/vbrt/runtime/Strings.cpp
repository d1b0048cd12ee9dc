/*
 * Carries out VB's string functions on byte strings in the active code page. Callers count
 * characters from 1, while the code works on byte offsets: ByteOfChar and FirstChars turn counts
 * into offsets, and CharCount turns offsets back. Arguments are checked first and raise VB errors.
 * Searches run on a Searched copy of each side, and the offsets found there cut pieces from the
 * original text, so its case survives. Like turns its pattern into tokens and tests them against
 * the same per-character keys that StrComp orders by.
 */
#include "vbrt/runtime/Strings.h"

#include <algorithm>

#include "vbrt/errors/VbError.h"
#include "vbrt/text/CodePage.h"
#include "vbrt/text/Text.h"

namespace vb {

namespace {

// VB holds strings as Unicode, so its binary order is that of the code points the code page's
// characters stand for; positions count characters, and a double-byte character is one.
// A lead and trail byte the code page gives no character are still one character (Len counts it
// so), keyed past every Unicode one so that it equals only itself.
unsigned KeyAt(std::string_view s, std::size_t at, VbCompareMethod compare, std::size_t& length) {
  length = CharLengthAt(s, at);
  std::string_view character = s.substr(at, length);
  char buffer[2];
  if (compare == vbTextCompare) character = LowerOfChar(character, buffer);
  std::size_t read = 0;
  const unsigned key = CodePointAt(character, 0, read);
  // CodePointAt reads one byte where the pair has no character, though CharLengthAt counted two;
  // that mismatch selects the key below. Bytes 81 20 get 0x110000 + 0x8120 = 0x118120, above the
  // last code point, 0x10FFFF.
  if (read == length) return key;
  return 0x110000u + ((static_cast<unsigned char>(character[0]) << 8) | static_cast<unsigned char>(character[1]));
}

// The enum has int beneath it, so a caller can cast any number to it; only 0 and 1 pass.
void CheckCompare(VbCompareMethod compare) {
  if (compare != vbBinaryCompare && compare != vbTextCompare) Raise(vbErrInvalidProcedureCall);
}

// The text as a search under the compare method sees it: folded once for a text compare (case
// keeps each character's length, so offsets hold in both).
struct Searched {
  // In a text compare, text views this object's own folded string, so a copy or move could leave
  // it pointing at another object's buffer. In a binary compare it views the caller's bytes, which
  // must outlive it.
  std::string folded;
  std::string_view text;
  Searched(std::string_view s, VbCompareMethod compare) {
    if (compare == vbTextCompare) folded = LCase(s), text = folded;
    else text = s;
  }
};

// Position (0-based) of find in s at or after from, a character's start, where a character starts.
size_t Find(std::string_view s, std::string_view find, size_t from) {
  if (!IsDoubleByteCodePage()) return s.find(find, from);
  // Stepping by whole characters keeps a trail byte from matching: in page 932, "A" (41) is not
  // found inside 83 41, because at goes from 0 to 2. Callers deal with an empty find beforehand.
  for (size_t at = from; at + find.size() <= s.size(); at += CharLengthAt(s, at))
    if (s.compare(at, find.size(), find) == 0) return at;
  return std::string_view::npos;
}

// Takes a byte offset at a character's start. With one double-byte character before the match, at
// is 2, the count is 1 and the position 2.
long Position(std::string_view s, size_t at) { return static_cast<long>(CharCount(s.substr(0, at))) + 1; }

}  // namespace

long Len(std::string_view s) { return static_cast<long>(CharCount(s)); }

std::string Mid(std::string_view s, long start) {
  if (start < 1) Raise(vbErrInvalidProcedureCall);
  // ByteOfChar stops at the end of the text, so a start past it gives offset s.size() and an empty
  // result rather than an out-of-range substr.
  return std::string(s.substr(ByteOfChar(s, static_cast<size_t>(start - 1))));
}

std::string Mid(std::string_view s, long start, long length) {
  if (start < 1 || length < 0) Raise(vbErrInvalidProcedureCall);
  return std::string(FirstChars(s.substr(ByteOfChar(s, static_cast<size_t>(start - 1))), static_cast<size_t>(length)));
}

std::string Left(std::string_view s, long length) {
  // Must come before the cast: a negative length would turn into a huge size_t and return the
  // whole text.
  if (length < 0) Raise(vbErrInvalidProcedureCall);
  return std::string(FirstChars(s, static_cast<size_t>(length)));
}

std::string Right(std::string_view s, long length) {
  if (length < 0) Raise(vbErrInvalidProcedureCall);
  const size_t count = CharCount(s);
  // The min keeps count - n from wrapping below zero. The cut is counted from the front, since a
  // byte seen from the end may be a lead or a trail: for "abcde" and 2, three characters are
  // skipped.
  const size_t n = std::min(count, static_cast<size_t>(length));
  return std::string(s.substr(ByteOfChar(s, count - n)));
}

long InStr(std::string_view s, std::string_view find) { return InStr(1, s, find, vbBinaryCompare); }

long InStr(long start, std::string_view s, std::string_view find, VbCompareMethod compare) {
  if (start < 1) Raise(vbErrInvalidProcedureCall);
  CheckCompare(compare);
  // Tested before the empty find, so InStr(4, "abc", "") gives 0 while InStr(3, "abc", "") gives
  // 3.
  if (s.empty() || static_cast<size_t>(start) > static_cast<size_t>(Len(s))) return 0;
  if (find.empty()) return start;
  const Searched hay(s, compare), needle(find, compare);
  size_t at = Find(hay.text, needle.text, ByteOfChar(s, static_cast<size_t>(start - 1)));
  return at == std::string_view::npos ? 0 : Position(s, at);
}

long InStrRev(std::string_view s, std::string_view find, long start, VbCompareMethod compare) {
  if (start == 0 || start < -1) Raise(vbErrInvalidProcedureCall);
  CheckCompare(compare);
  if (s.empty()) return 0;
  if (start == -1) start = Len(s);
  if (static_cast<size_t>(start) > static_cast<size_t>(Len(s))) return 0;
  if (find.empty()) return start;
  // Cutting the text here makes a match end within the first start characters: "abc" in "abcabc"
  // from 5 is sought in "abcab" and found at 1.
  const std::string_view within = FirstChars(s, static_cast<size_t>(start));
  if (find.size() > within.size()) return 0;
  const Searched hay(within, compare), needle(find, compare);
  size_t last = std::string_view::npos;
  if (!IsDoubleByteCodePage()) {
    last = hay.text.rfind(needle.text);
  } else {
    // Character starts are known only from the front, so this scans forward and keeps the last
    // hit. It resumes one character after each hit, not after the whole match, so overlaps count
    // as they do for rfind: "aa" in "aaa" gives 2.
    for (size_t at = Find(hay.text, needle.text, 0); at != std::string_view::npos;
         at = Find(hay.text, needle.text, at + CharLengthAt(hay.text, at)))
      last = at;
  }
  return last == std::string_view::npos ? 0 : Position(s, last);
}

std::string LTrim(std::string_view s) {
  size_t b = s.find_first_not_of(' ');
  return b == std::string_view::npos ? std::string() : std::string(s.substr(b));
}

std::string RTrim(std::string_view s) { return std::string(RTrimView(s)); }

std::string Trim(std::string_view s) { return std::string(TrimView(s)); }

std::string_view TrimView(std::string_view s) {
  size_t b = s.find_first_not_of(' ');
  // Text of blanks alone leaves here, so below e is at least b. The returned view points into the
  // caller's text and lasts no longer than it.
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

std::string_view RTrimView(std::string_view s) {
  size_t e = s.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string_view() : s.substr(0, e + 1);
}

std::string Replace(std::string_view s, std::string_view find, std::string_view repl, long start, long count,
                    VbCompareMethod compare) {
  if (start < 1 || count < -1) Raise(vbErrInvalidProcedureCall);
  CheckCompare(compare);
  if (static_cast<size_t>(start) > static_cast<size_t>(Len(s))) return {};
  std::string_view rest = s.substr(ByteOfChar(s, static_cast<size_t>(start - 1)));
  // An empty find would match at pos without moving it, so it must not reach the loop.
  if (find.empty() || count == 0) return std::string(rest);
  const Searched hay(rest, compare), needle(find, compare);
  std::string out;
  out.reserve(rest.size());
  size_t pos = 0;
  for (long done = 0; count == -1 || done < count; ++done) {
    size_t at = Find(hay.text, needle.text, pos);
    if (at == std::string_view::npos) break;
    out.append(rest.substr(pos, at - pos)).append(repl);
    // Moves past the match in the source, so inserted text is not searched again and matches do
    // not overlap: "aa" to "b" in "aaa" gives "ba". Folding keeps lengths, so find.size() fits the
    // folded text too.
    pos = at + find.size();
  }
  out.append(rest.substr(pos));
  return out;
}

std::vector<std::string> Split(std::string_view s, std::string_view delim, long limit, VbCompareMethod compare) {
  if (limit < -1) Raise(vbErrInvalidProcedureCall);
  CheckCompare(compare);
  std::vector<std::string> parts;
  if (s.empty() || limit == 0) return parts;
  if (delim.empty()) {
    parts.emplace_back(s);
    return parts;
  }
  const Searched hay(s, compare), needle(delim, compare);
  size_t pos = 0;
  // At most limit - 1 cuts are made, leaving one element for the rest: "a,b,c" with limit 2 gives
  // "a" and "b,c"; limit 1 makes no cut.
  while (limit == -1 || static_cast<long>(parts.size()) < limit - 1) {
    size_t at = Find(hay.text, needle.text, pos);
    if (at == std::string_view::npos) break;
    parts.emplace_back(s.substr(pos, at - pos));
    pos = at + delim.size();
  }
  // Added even when nothing is left, so "a," gives "a" and an empty element.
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
  std::string out;
  out.reserve(s.size());
  bool wordStart = true;
  for (size_t i = 0; i < s.size();) {
    const size_t length = CharLengthAt(s, i);
    const std::string_view character = s.substr(i, length);
    i += length;
    const char c = character[0];
    bool separator = length == 1 && (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == '\0');
    if (separator) {
      wordStart = true;
      out += c;
      continue;
    }
    char buffer[2];
    out += wordStart ? UpperOfChar(character, buffer) : LowerOfChar(character, buffer);
    // Any character that is no separator ends the word start, a digit or quote included: "o'neil"
    // becomes "O'neil".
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
  // Precedes CharLengthAt, which reads the first byte without checking that there is one.
  if (ch.empty()) Raise(vbErrInvalidProcedureCall);
  if (n < 0) Raise(vbErrInvalidProcedureCall);
  const std::string_view first = ch.substr(0, CharLengthAt(ch, 0));
  std::string out;
  out.reserve(first.size() * static_cast<size_t>(n));
  for (long i = 0; i < n; ++i) out += first;
  return out;
}

// On a double-byte page the bytes 82 A0 make 0x82A0 = 33440, which as a 16-bit value is -32096.
int Asc(std::string_view s) {
  if (s.empty()) Raise(vbErrInvalidProcedureCall);
  // A double-byte character's code is its two bytes, as an Integer (negative from &H8000 up).
  if (CharLengthAt(s, 0) == 2)
    return static_cast<short>((static_cast<unsigned char>(s[0]) << 8) | static_cast<unsigned char>(s[1]));
  // The cast keeps bytes from 0x80 up positive where char is signed.
  return static_cast<unsigned char>(s[0]);
}

std::string Chr(long code) {
  if (code < 0 || code > 255) Raise(vbErrInvalidProcedureCall);
  return std::string(1, static_cast<char>(code));
}

// The first differing key decides; if one text runs out first, it sorts first, so "ab" is below
// "abc". Text compare uses lower-case keys, which moves letters against the signs between the
// cases: "A" (41) is below "_" (5F) in binary, but above it as "a" (61).
int StrComp(std::string_view a, std::string_view b, VbCompareMethod compare) {
  CheckCompare(compare);
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    size_t m = 1, n = 1;
    unsigned x = KeyAt(a, i, compare, m), y = KeyAt(b, j, compare, n);
    if (x != y) return x < y ? -1 : 1;
    i += m;
    j += n;
  }
  if (i == a.size() && j == b.size()) return 0;
  return i == a.size() ? -1 : 1;
}

namespace {

// One pattern element. Only Char uses ch, and only Set uses negate and ranges.
struct LikeToken {
  enum Kind { Any, Digit, Char, Set, Star } kind;
  explicit LikeToken(Kind k, unsigned c = 0) : kind(k), ch(c) {}
  unsigned ch = 0;  // a compare key
  bool negate = false;
  std::vector<std::pair<unsigned, unsigned>> ranges;  // inclusive, in compare keys
};

std::vector<LikeToken> ParseLike(std::string_view p, VbCompareMethod compare) {
  std::vector<LikeToken> tokens;
  for (size_t i = 0, length = 1; i < p.size(); i += length) {
    length = CharLengthAt(p, i);
    // A double-byte character gets '\0' here, so it falls through to the literal branch whatever
    // its bytes are.
    char c = length == 1 ? p[i] : '\0';
    if (c == '*') {
      if (tokens.empty() || tokens.back().kind != LikeToken::Star) tokens.emplace_back(LikeToken::Star);
    } else if (c == '?') {
      tokens.emplace_back(LikeToken::Any);
    } else if (c == '#') {
      tokens.emplace_back(LikeToken::Digit);
    } else if (c == '[') {
      // A "]" that is the second byte of a double-byte character ends no list.
      const size_t close = FindFirstOfByCharacter(p.substr(i + 1), "]");
      if (close == std::string_view::npos) Raise(vbErrInvalidPatternString);
      std::string_view list = p.substr(i + 1, close);
      // Puts i on the closing bracket, and length 1 then steps past it: for "[ab]c", close is 2, i
      // becomes 3 and the loop goes on at 4.
      i += 1 + close;
      length = 1;
      if (list.empty()) continue;  // "[]" stands for the empty string
      LikeToken t(LikeToken::Set);
      if (list[0] == '!') {
        t.negate = true;
        list.remove_prefix(1);
      }
      for (size_t k = 0, n = 1; k < list.size(); k += n) {
        unsigned lo = KeyAt(list, k, compare, n);
        // A hyphen makes a range only with a character on both sides; in "[a-]" or "[-a]" it is a
        // plain member. For "a-z", n grows to 3 and skips the whole range.
        if (k + n + 1 < list.size() && list[k + n] == '-') {
          size_t m = 1;
          unsigned hi = KeyAt(list, k + n + 1, compare, m);
          // The order is judged on compare keys: "[Z-a]" is valid in binary (5A to 61) but raises
          // in a text compare, where it becomes z to a.
          if (hi < lo) Raise(vbErrInvalidPatternString);
          t.ranges.emplace_back(lo, hi);
          n += 1 + m;
        } else {
          t.ranges.emplace_back(lo, lo);
        }
      }
      tokens.push_back(std::move(t));
    } else {
      size_t n = 1;
      tokens.emplace_back(LikeToken::Char, KeyAt(p, i, compare, n));
    }
  }
  return tokens;
}

bool TokenMatches(const LikeToken& t, unsigned k) {
  switch (t.kind) {
    case LikeToken::Any:
      return true;
    case LikeToken::Digit:
      return k >= '0' && k <= '9';
    case LikeToken::Char:
      return k == t.ch;
    case LikeToken::Set: {
      bool in = std::any_of(t.ranges.begin(), t.ranges.end(),
                            [k](const auto& r) { return k >= r.first && k <= r.second; });
      return in != t.negate;
    }
    case LikeToken::Star:
      // Like handles a star itself before it calls this function.
      break;
  }
  return false;
}

}  // namespace

bool Like(std::string_view text, std::string_view pattern, VbCompareMethod compare) {
  CheckCompare(compare);
  // Parsing the whole pattern first means a malformed one raises even when the text is empty or
  // would fail early.
  auto tokens = ParseLike(pattern, compare);
  // Every token but * takes exactly one character, so backing up to the last * is enough.
  size_t ti = 0, pi = 0, starTi = std::string_view::npos, starPi = 0;
  while (ti < text.size()) {
    size_t length = 1;
    if (pi < tokens.size() && tokens[pi].kind == LikeToken::Star) {
      // Remembers the token after the star and the text position, with the star taking nothing at
      // first.
      starPi = ++pi;
      starTi = ti;
    } else if (pi < tokens.size() && TokenMatches(tokens[pi], KeyAt(text, ti, compare, length))) {
      ++pi;
      ti += length;
    } else if (starTi != std::string_view::npos) {
      // The star takes one more character and matching restarts after it. For "aab" Like "*ab",
      // "b" fails at offset 1, so starTi moves from 0 to 1 and "ab" then matches to the end.
      pi = starPi;
      starTi += CharLengthAt(text, starTi);
      ti = starTi;
    } else {
      return false;
    }
  }
  while (pi < tokens.size() && tokens[pi].kind == LikeToken::Star) ++pi;
  // Once the text is used up, leftover stars match nothing and were skipped; any other token still
  // needs a character, so the match fails.
  return pi == tokens.size();
}

}  // namespace vb

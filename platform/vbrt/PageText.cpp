#include "PageText.h"

#include <algorithm>
#include <vector>

#include "CodePage.h"
#include "CodePageTables.h"
#include "Text.h"
#include "Unicode.h"

namespace vb {

PageText::PageText(std::string_view text) : text_(text), doubleByte_(IsDoubleByteCodePage()) {}

std::size_t PageText::CharLength(std::size_t at) const { return CharLengthAt(text_, at); }

std::size_t PageText::Walk::iterator::Next() const {
  std::size_t next = at_ + (doubleByte_ ? CharLengthAt(text_, at_) : 1);
  if (letters_)
    while (ExtendsCharacterAt(text_, next)) next += CharLengthAt(text_, next);
  return next;
}

PageChar PageText::Walk::iterator::operator*() const { return {text_.substr(at_, Next() - at_), at_}; }

PageText::Walk::iterator& PageText::Walk::iterator::operator++() {
  at_ = Next();
  return *this;
}

PageChar PageText::LetterAt(std::size_t at) const { return *Letters(at).begin(); }

bool PageText::AsciiAt(std::size_t at, std::string_view ascii) const {
  // A lead byte is never ASCII, so the comparison fails at a double-byte character before its
  // second byte is looked at.
  return text_.size() - at >= ascii.size() && IStartsWith(text_.substr(at), ascii);
}

std::size_t PageText::CharCount() const { return vb::CharCount(text_); }

bool HasCanonicalSpellings() { return ActiveTables().canonical; }

namespace {

// Each run of marks put in canonical order: by combining class, marks of one class as they came.
void OrderMarks(std::u32string& key, std::size_t from) {
  for (std::size_t i = from; i < key.size();) {
    if (CombiningClassOf(key[i]) == 0) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < key.size() && CombiningClassOf(key[j]) != 0) ++j;
    if (j - i > 1)
      std::stable_sort(key.begin() + static_cast<std::ptrdiff_t>(i), key.begin() + static_cast<std::ptrdiff_t>(j),
                       [](char32_t a, char32_t b) { return CombiningClassOf(a) < CombiningClassOf(b); });
    i = j;
  }
}

// The key of one letter with its marks appended to `key`.
void AppendKey(std::u32string& key, std::string_view letter, CaseRule rule) {
  const CodePageTables& t = ActiveTables();
  const std::size_t from = key.size();
  for (const PageChar c : PageText(letter).Chars()) {
    char buffer[2];
    const std::string_view cased = rule == CaseRule::AsIs    ? c.Bytes()
                                   : rule == CaseRule::Lower ? LowerOfChar(c.Bytes(), buffer)
                                                             : FoldOfChar(c.Bytes(), buffer);
    if (t.canonical) {
      key += t.decomposed1[static_cast<unsigned char>(cased[0])];
      continue;
    }
    std::size_t length = 0;
    key += CodePointAt(cased, 0, length);
  }
  if (t.canonical) OrderMarks(key, from);
}

}  // namespace

std::u32string CanonicalKey(std::string_view text, CaseRule rule) {
  std::u32string key;
  key.reserve(text.size());
  for (const PageChar letter : PageText(text).Letters()) AppendKey(key, letter.Bytes(), rule);
  return key;
}

bool CanonicallyEqual(std::string_view a, std::string_view b, CaseRule rule) {
  return CanonicalKey(a, rule) == CanonicalKey(b, rule);
}

std::optional<std::size_t> CanonicalPrefixEnd(std::string_view text, std::string_view prefix, CaseRule rule) {
  const std::u32string want = CanonicalKey(prefix, rule);
  std::u32string key;
  for (const PageChar letter : PageText(text).Letters()) {
    if (key.size() == want.size()) return letter.Offset();
    const std::size_t from = key.size();
    AppendKey(key, letter.Bytes(), rule);
    if (key.size() > want.size() || key.compare(from, key.size() - from, want, from, key.size() - from) != 0)
      return std::nullopt;
  }
  if (key.size() == want.size()) return text.size();
  return std::nullopt;
}

std::optional<PageHit> FindCanonical(std::string_view text, std::string_view find, std::size_t from,
                                     std::size_t limit, CaseRule rule, bool wholeWord) {
  limit = std::min(limit, text.size());
  const std::u32string needle = CanonicalKey(find, rule);
  if (needle.empty() || from >= limit) return std::nullopt;
  // The key of the text's letters from `from` on, with where each letter starts in it and in the
  // text: a hit starts and ends at such a start.
  std::u32string key;
  std::vector<std::size_t> keyAt, byteAt;
  std::size_t reached = from;
  for (const PageChar letter : PageText(text).Letters()) {
    if (letter.Offset() < from) continue;
    if (letter.End() > limit) break;
    keyAt.push_back(key.size());
    byteAt.push_back(letter.Offset());
    AppendKey(key, letter.Bytes(), rule);
    reached = letter.End();
  }
  keyAt.push_back(key.size());
  byteAt.push_back(reached);
  for (std::size_t k = 0; k + 1 < keyAt.size(); ++k) {
    if (key.compare(keyAt[k], needle.size(), needle) != 0) continue;
    const auto end = std::lower_bound(keyAt.begin() + static_cast<std::ptrdiff_t>(k), keyAt.end(), keyAt[k] + needle.size());
    if (end == keyAt.end() || *end != keyAt[k] + needle.size()) continue;  // it would end inside a letter
    const PageHit hit{byteAt[k], byteAt[static_cast<std::size_t>(end - keyAt.begin())]};
    if (wholeWord && (NameStart(text, hit.start) < hit.start || NameEnd(text, hit.end) > hit.end)) continue;
    return hit;
  }
  return std::nullopt;
}

std::string SpellingIn(std::string_view text, std::string_view name) {
  if (!HasCanonicalSpellings() || !HasHighBytes(name)) return std::string(name);
  const auto hit = FindCanonical(text, name, 0, text.size(), CaseRule::Folded, true);
  if (!hit) return std::string(name);
  // The module's letters, each in the case it was typed in: the two spellings are one text without
  // regard to case, so their letters pair one to one.
  std::string out;
  const PageText typed(name);
  auto t = typed.Letters().begin();
  for (const PageChar held : PageText(text.substr(hit->start, hit->end - hit->start)).Letters()) {
    if (t == typed.Letters().end()) return std::string(name);
    const std::string_view want = (*t).Bytes();
    std::string letter(held.Bytes());
    for (const std::string& cased : {letter, UCase(letter), LCase(letter)})
      if (CanonicallyEqual(cased, want, CaseRule::AsIs)) {
        letter = cased;
        break;
      }
    out += letter;
    ++t;
  }
  return t == typed.Letters().end() ? out : std::string(name);
}

}  // namespace vb

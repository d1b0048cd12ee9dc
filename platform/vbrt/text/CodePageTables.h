// What the text helpers look up for the code page in force, built once for each code page used.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vb {

struct CodePageTables {
  unsigned number = 1252;
  bool doubleByte = false;
  std::array<bool, 256> lead{};
  std::array<char32_t, 256> single{};  // the character of a byte alone (its own value when none)
  std::array<unsigned char, 256> upper1{}, lower1{};
  std::array<bool, 256> letter1{};
  std::array<bool, 256> mark1{};  // a combining mark, belonging to the letter before it
  std::array<bool, 256> extend1{};  // a character no cut may come before (a mark, Thai SARA AM ...)
  // A page with combining marks spells some letters two ways (á, and a with an acute, in 1258):
  // each byte's character decomposed, for the canonical comparison (PageText.h).
  bool canonical = false;
  std::array<std::u32string, 256> decomposed1{};
  // The key a letter is compared by without regard to case: one for all the letters the case
  // commands take one to another.
  std::array<unsigned char, 256> fold1{};
  std::unordered_map<char32_t, std::string> encode;  // a character's bytes (the first spelling)
  // A double-byte page's characters of two bytes, read the first time a lead byte is met: text of
  // ASCII alone (most projects, most lines) never pays for the thousands of them.
  struct Pairs {
    std::vector<char32_t> pair;  // lead << 8 | trail -> character, 0 for none
    std::vector<std::uint16_t> upper2, lower2, fold2;
    std::unordered_map<char32_t, std::string> encode;  // those `encode` above has no spelling of
  };
  const Pairs& Double() const;
  // The page's bytes for a character, the first spelling; null when it has none.
  const std::string* Spelling(char32_t cp) const;

 private:
  mutable std::once_flag pairsRead_;
  mutable std::unique_ptr<Pairs> pairs_;
};

namespace detail {
extern std::atomic<const CodePageTables*> activeTables;  // null until the first call chooses
[[gnu::cold]] const CodePageTables& ChooseTables();
}  // namespace detail

// The tables of the page in force. Inline: every name, compare and case change asks, so after the
// first call it is one load.
inline const CodePageTables& ActiveTables() {
  if (const CodePageTables* t = detail::activeTables.load(std::memory_order_acquire)) [[likely]]
    return *t;
  return detail::ChooseTables();
}

// Where the ASCII from `from` on ends. No page's lead byte is ASCII, so such a run is single-byte
// characters in every page (most lines of real code are nothing else); it is found a word at a time.
inline std::size_t AsciiEnd(std::string_view text, std::size_t from) {
  const char* bytes = text.data();
  for (std::uint64_t word; from + 8 <= text.size(); from += 8) {
    std::memcpy(&word, bytes + from, 8);
    if (word & 0x8080808080808080ULL) break;
  }
  while (from < text.size() && static_cast<unsigned char>(bytes[from]) < 0x80) ++from;
  return from;
}

}  // namespace vb

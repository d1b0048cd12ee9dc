// What the text helpers look up for the code page in force, built once for each code page used.
#pragma once

#include <array>
#include <cstdint>
#include <string>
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
  // The key a letter is compared by without regard to case: one for all the letters the case
  // commands take one to another.
  std::array<unsigned char, 256> fold1{};
  std::vector<char32_t> pair;  // lead << 8 | trail -> character, 0 for none (double-byte pages)
  std::vector<std::uint16_t> upper2, lower2, fold2;
  std::unordered_map<char32_t, std::string> encode;  // a character's bytes (the first spelling)
};

const CodePageTables& ActiveTables();

}  // namespace vb

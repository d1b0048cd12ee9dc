#include "Text.h"

#include <array>

namespace vb {

namespace {

// Windows-1252 case pairs outside ASCII: the Latin-1 letters (except × and ÷, and ß which has no
// capital), plus Š/š, Œ/œ, Ž/ž and Ÿ/ÿ in the 0x80-0x9F block.
struct CaseTables {
  std::array<unsigned char, 256> upper{};
  std::array<unsigned char, 256> lower{};
  CaseTables() {
    for (int i = 0; i < 256; ++i) upper[i] = lower[i] = static_cast<unsigned char>(i);
    auto pair = [this](int up, int low) {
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

const CaseTables& Tables() {
  static const CaseTables tables;
  return tables;
}

}  // namespace

char UpperChar(char c) { return static_cast<char>(Tables().upper[static_cast<unsigned char>(c)]); }
char LowerChar(char c) { return static_cast<char>(Tables().lower[static_cast<unsigned char>(c)]); }

std::string UCase(std::string_view text) {
  std::string out(text);
  for (auto& c : out) c = UpperChar(c);
  return out;
}

std::string LCase(std::string_view text) {
  std::string out(text);
  for (auto& c : out) c = LowerChar(c);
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

}  // namespace vb

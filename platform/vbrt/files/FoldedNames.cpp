#include "vbrt/files/FoldedNames.h"

#include <algorithm>

#include "vbrt/text/CodePage.h"
#include "vbrt/text/Text.h"
#include "vbrt/text/Unicode.h"

namespace vb {

namespace fs = std::filesystem;

namespace {

// The code page's capitals as a capital letter and a combining accent: the accented letters of
// the code page in decomposed form. Small letters come here as capitals, being folded first.
struct Composed {
  char32_t base, accent, letter;
};
constexpr Composed kComposed[] = {
    {U'A', 0x300, 0xC0}, {U'A', 0x301, 0xC1}, {U'A', 0x302, 0xC2},  {U'A', 0x303, 0xC3},  {U'A', 0x308, 0xC4},
    {U'A', 0x30A, 0xC5}, {U'C', 0x327, 0xC7}, {U'E', 0x300, 0xC8},  {U'E', 0x301, 0xC9},  {U'E', 0x302, 0xCA},
    {U'E', 0x308, 0xCB}, {U'I', 0x300, 0xCC}, {U'I', 0x301, 0xCD},  {U'I', 0x302, 0xCE},  {U'I', 0x308, 0xCF},
    {U'N', 0x303, 0xD1}, {U'O', 0x300, 0xD2}, {U'O', 0x301, 0xD3},  {U'O', 0x302, 0xD4},  {U'O', 0x303, 0xD5},
    {U'O', 0x308, 0xD6}, {U'U', 0x300, 0xD9}, {U'U', 0x301, 0xDA},  {U'U', 0x302, 0xDB},  {U'U', 0x308, 0xDC},
    {U'Y', 0x301, 0xDD}, {U'S', 0x30C, 0x160}, {U'Z', 0x30C, 0x17D}, {U'Y', 0x308, 0x178},
};

// A character as its capital where it is a letter of the code page (characters the code page
// lacks fold as they are). One the page holds as a letter and a mark (ế in 1258) folds as those
// two, as its decomposed spelling does.
void AppendFolded(std::u32string& folded, char32_t cp) {
  // Every code page spells ASCII as itself; only its capital may lie outside it (Turkish "i").
  if (cp < 0x80)
    if (const auto upper = static_cast<unsigned char>(UpperChar(static_cast<char>(cp))); upper < 0x80) {
      folded += static_cast<char32_t>(upper);
      return;
    }
  const auto bytes = CodePageBytes(cp);
  if (!bytes) {
    folded += cp;
    return;
  }
  const std::string upper = UCase(*bytes);
  for (std::size_t at = 0, length = 1; at < upper.size(); at += length) folded += CodePointAt(upper, at, length);
}

void Append(std::u32string& folded, char32_t cp) {
  if (!folded.empty() && cp >= 0x300 && cp <= 0x36F)
    for (const Composed& c : kComposed)
      if (c.base == folded.back() && c.accent == cp && CodePageBytes(c.letter)) {
        folded.back() = c.letter;
        return;
      }
  AppendFolded(folded, cp);
}

}  // namespace

std::u32string FoldedName(std::string_view name) {
  std::u32string folded;
  folded.reserve(name.size());
  if (!HasHighBytes(name) || !IsUtf8(name)) {
    for (std::size_t i = 0, length = 1; i < name.size(); i += length) Append(folded, CodePointAt(name, i, length));
    return folded;
  }
  for (std::size_t i = 0; i < name.size();) {
    unsigned cp = 0;
    const std::size_t length = Utf8SequenceAt(name, i, cp);
    Append(folded, length > 0 ? cp : static_cast<unsigned char>(name[i]));
    i += std::max<std::size_t>(length, 1);
  }
  return folded;
}

bool SameNameFolded(std::string_view a, std::string_view b) { return FoldedName(a) == FoldedName(b); }

std::u32string FoldedPath(const fs::path& path) {
  std::u32string folded;
  for (const auto& part : path.lexically_normal()) {
    if (!folded.empty()) folded += U'/';
    folded += FoldedName(part.native());
  }
  return folded;
}

}  // namespace vb

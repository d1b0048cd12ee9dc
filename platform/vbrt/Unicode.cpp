#include "Unicode.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>

namespace vb {

namespace {

// The text in the normal form `form` gives; the text as it was when ICU cannot give it.
std::u32string Normalized(const UNormalizer2* form, std::u32string_view text) {
  if (!form || text.empty()) return std::u32string(text);
  UErrorCode status = U_ZERO_ERROR;
  const auto* units = reinterpret_cast<const UChar32*>(text.data());
  std::u16string in(text.size() * 2, u'\0');
  int32_t length = 0;
  u_strFromUTF32(in.data(), static_cast<int32_t>(in.size()), &length, units, static_cast<int32_t>(text.size()), &status);
  in.resize(static_cast<std::size_t>(length));
  // No character decomposes into more than four.
  std::u16string out(in.size() * 4 + 4, u'\0');
  length = unorm2_normalize(form, in.data(), static_cast<int32_t>(in.size()), out.data(),
                            static_cast<int32_t>(out.size()), &status);
  std::u32string back(static_cast<std::size_t>(U_SUCCESS(status) ? length : 0), U'\0');
  u_strToUTF32(reinterpret_cast<UChar32*>(back.data()), static_cast<int32_t>(back.size()), &length, out.data(),
               length, &status);
  if (U_FAILURE(status)) return std::u32string(text);
  back.resize(static_cast<std::size_t>(length));
  return back;
}

}  // namespace

bool IsMarkCharacter(char32_t cp) {
  const auto type = u_charType(static_cast<UChar32>(cp));
  return type == U_NON_SPACING_MARK || type == U_COMBINING_SPACING_MARK || type == U_ENCLOSING_MARK;
}

bool ExtendsCharacterBefore(char32_t cp) {
  const auto kind = u_getIntPropertyValue(static_cast<UChar32>(cp), UCHAR_GRAPHEME_CLUSTER_BREAK);
  return kind == U_GCB_EXTEND || kind == U_GCB_SPACING_MARK || kind == U_GCB_ZWJ;
}

int TerminalColumnsOf(char32_t cp) {
  const auto type = u_charType(static_cast<UChar32>(cp));
  if (type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_FORMAT_CHAR) return 0;
  const auto width = u_getIntPropertyValue(static_cast<UChar32>(cp), UCHAR_EAST_ASIAN_WIDTH);
  return width == U_EA_WIDE || width == U_EA_FULLWIDTH ? 2 : 1;
}

std::u32string Composed(std::u32string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
  return Normalized(U_SUCCESS(status) ? nfc : nullptr, text);
}

std::u32string Decomposed(char32_t cp) {
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* nfd = unorm2_getNFDInstance(&status);
  return Normalized(U_SUCCESS(status) ? nfd : nullptr, std::u32string(1, cp));
}

int CombiningClassOf(char32_t cp) { return u_getCombiningClass(static_cast<UChar32>(cp)); }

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

}  // namespace vb

/*
 * Converts whole numbers, held as text, between bases 2, 8, 10 and 16. Num2Num is the checked way
 * in: it tests the text against its source base, reads it into a long and writes that in the
 * target base. The converters it calls do no checking, so code that calls them directly must run
 * the matching check first. A failed check tells the user itself and returns false. The key
 * filters at the end keep unsuitable characters out while typing.
 */
#include "options/modConvertNumbers.h"

#include <cmath>
#include <cstdint>

#include "core/modSettings.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"

namespace qv {

namespace {

constexpr std::string_view kModule = "modConvertNumbers";

// Returns false in every case, so that a check can show its message and fail in one statement.
bool Refuse(std::string_view message) {
  vb::MsgBox(message, vb::vbOKOnly | vb::vbExclamation);
  return false;
}

// These codes pass the key filters below although they are not digits, so that editing still works
// in a filtered box.
bool IsEditKey(int k) { return k == 3 || k == 8 || k == 22 || k == 24 || k == 127; }

// An empty text holds no number: it is refused like any other text that is not one.
bool AllOf(std::string_view text, std::string_view digits) {
  return !text.empty() && text.find_first_not_of(digits) == std::string_view::npos;
}

// The digits up to a "." in the given base; the checks have made sure there are no others.
long ReadDigits(std::string_view number, int base) {
  // Unsigned, so that a number too long for 32 bits wraps round instead of overflowing a signed
  // type.
  std::uint32_t value = 0;
  for (char c : number) {
    if (c == '.') break;
    // Clearing bit 0x20 turns a lower-case letter into its capital, so f and F both give 70 - 65 +
    // 10 = 15.
    const int digit = c <= '9' ? c - '0' : (c & ~0x20) - 'A' + 10;
    value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
  }
  // A set top bit makes the result negative: FFFFFFFF in base 16 gives -1. Text that passed its
  // check stays below that bit.
  return static_cast<long>(static_cast<std::int32_t>(value));
}

}  // namespace

bool CheckBin(std::string_view number) {
  return vb::Guard(kModule, "CheckBin", false, [&] {
    if (!AllOf(number, "01")) return Refuse("Value invalid!");
    // Sixteen digits reach 65535 at most. Leading zeros count towards the length.
    if (number.size() > 16) return Refuse("Value too large!");
    return true;
  });
}

bool CheckOct(std::string_view number) {
  return vb::Guard(kModule, "CheckOct", false, [&] {
    if (!AllOf(number, "01234567")) return Refuse("Value invalid!");
    // The octal digits are compared as if they were decimal, which limits the number to ten
    // digits, not counting leading zeros. The largest, ten sevens, is 1073741823 and fits a 32-bit
    // long.
    if (vb::Val(number) > 7777777777.0) return Refuse("Value too large!");
    return true;
  });
}

bool CheckDec(std::string_view number) {
  return vb::Guard(kModule, "CheckDec", false, [&] {
    if (!vb::IsNumeric(number)) return Refuse("Value invalid!");
    // Far below zero is as much too large for a whole number as far above.
    if (std::fabs(vb::CDbl(number)) > 1000000000.0) return Refuse("Value too large!");
    return true;
  });
}

bool CheckHex(std::string_view number) {
  return vb::Guard(kModule, "CheckHex", false, [&] {
    // Capitals only, in step with HexChars_Only; change both together.
    if (!AllOf(number, "0123456789ABCDEF")) return Refuse("Value invalid!");
    // Seven digits end at FFFFFFF, or 268435455, so the value read is never negative.
    if (number.size() > 7) return Refuse("Value too large!");
    return true;
  });
}

long Bin2Dec(std::string_view number) { return ReadDigits(number, 2); }
long Oct2Dec(std::string_view number) { return ReadDigits(number, 8); }
long Hex2Dec(std::string_view number) { return ReadDigits(number, 16); }

std::string Dec2Bin(long value) {
  // A negative value is written as its 32-bit two's complement, so -1 gives 32 ones. Being
  // unsigned, the shift brings in zeros and the loop ends.
  std::uint32_t bits = static_cast<std::uint32_t>(value);
  // The loop would leave the text empty for zero.
  if (bits == 0) return "0";
  std::string digits;
  // The lowest bit comes first and each later one goes in front: 5 grows as 1, 01, 101.
  for (; bits; bits >>= 1) digits.insert(digits.begin(), static_cast<char>('0' + (bits & 1)));
  return digits;
}

std::string Dec2Oct(long value) { return vb::Oct(value); }
std::string Dec2Hex(long value) { return vb::Hex(value); }
std::string Bin2Oct(std::string_view number) { return Dec2Oct(Bin2Dec(number)); }
std::string Bin2Hex(std::string_view number) { return Dec2Hex(Bin2Dec(number)); }
std::string Oct2Bin(std::string_view number) { return Dec2Bin(Oct2Dec(number)); }
std::string Oct2Hex(std::string_view number) { return Dec2Hex(Oct2Dec(number)); }
std::string Hex2Bin(std::string_view number) { return Dec2Bin(Hex2Dec(number)); }
std::string Hex2Oct(std::string_view number) { return Dec2Oct(Hex2Dec(number)); }

// Gives no value when the check refuses the text or an error occurs, and an empty text when there
// is no conversion for the pair of bases. For example, 1F from 16 to 2 is read as 31 and returned
// as 11111.
std::optional<std::string> Num2Num(std::string_view number, int fromBase, int toBase) {
  return vb::Guard(kModule, "Num2Num", std::optional<std::string>(), [&]() -> std::optional<std::string> {
    // Equal bases return before any check, so the text is not examined and no message appears.
    if (fromBase == toBase) return std::string();
    switch (fromBase) {
      case 2:
        if (!CheckBin(number)) return std::nullopt;
        if (toBase == 8) return Bin2Oct(number);
        if (toBase == 10) return vb::CStr(Bin2Dec(number));
        if (toBase == 16) return Bin2Hex(number);
        break;
      case 8:
        if (!CheckOct(number)) return std::nullopt;
        if (toBase == 2) return Oct2Bin(number);
        if (toBase == 10) return vb::CStr(Oct2Dec(number));
        if (toBase == 16) return Oct2Hex(number);
        break;
      case 10: {
        if (!CheckDec(number)) return std::nullopt;
        // A fraction rounds to the nearest whole number, halves to even.
        const long value = vb::CLng(vb::CDbl(number));
        if (toBase == 2) return Dec2Bin(value);
        if (toBase == 8) return Dec2Oct(value);
        if (toBase == 16) return Dec2Hex(value);
        break;
      }
      case 16:
        if (!CheckHex(number)) return std::nullopt;
        if (toBase == 2) return Hex2Bin(number);
        if (toBase == 8) return Hex2Oct(number);
        if (toBase == 10) return vb::CStr(Hex2Dec(number));
        break;
    }
    // Reached for a source or target base other than the four handled.
    return std::string();
  });
}

// Returns the key to keep it or 0 to drop it.
int OctalNumbers_Only(int keyAscii) {
  return (keyAscii >= '0' && keyAscii <= '7') || IsEditKey(keyAscii) ? keyAscii : 0;
}

int HexChars_Only(int keyAscii) {
  const bool hex = (keyAscii >= '0' && keyAscii <= '9') || (keyAscii >= 'A' && keyAscii <= 'F');
  return hex || IsEditKey(keyAscii) ? keyAscii : 0;
}

}  // namespace qv

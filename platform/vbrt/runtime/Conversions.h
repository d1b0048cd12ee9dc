// VB's conversions between text, numbers and truth values, with VB's errors: 13 (Type mismatch)
// for text that is not a number, 6 (Overflow) for a value outside the target type.
// CInt/CLng round halves to the even number, as VB does (CInt(2.5) = 2, CInt(3.5) = 4).
// Text-to-number conversions (CInt, CDbl, IsNumeric ...) read the locale's decimal separator; Val
// always reads "." as VB's Val does.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

namespace vb {

// The user's decimal separator: from the process locale (LC_NUMERIC, LC_ALL or LANG), "." when
// none is set. Tests and scripts may fix it.
char DecimalSeparator();
void SetDecimalSeparator(char separator);
// The digit-group separator that goes with it ("," beside ".", "." beside ",").
char GroupSeparator();

namespace detail {
int CIntOf(double number);
long CLngOf(double number);
float CSngOf(double number);
std::string CStrOf(long long number);
std::string CStrOf(double number, int digits);
template <class T>
concept Arithmetic = std::is_arithmetic_v<T>;
}  // namespace detail

// "True"/"False" in any case, or a number (0 is False); anything else raises 13.
bool CBool(std::string_view text);
template <detail::Arithmetic T>
bool CBool(T value) { return value != 0; }

// 16-bit and 32-bit whole numbers; halves round to even; out of range raises 6; True is -1.
int CInt(std::string_view text);
template <detail::Arithmetic T>
int CInt(T value) {
  if constexpr (std::is_same_v<T, bool>) return value ? -1 : 0;
  else return detail::CIntOf(static_cast<double>(value));
}
long CLng(std::string_view text);
template <detail::Arithmetic T>
long CLng(T value) {
  if constexpr (std::is_same_v<T, bool>) return value ? -1 : 0;
  else return detail::CLngOf(static_cast<double>(value));
}
float CSng(std::string_view text);
template <detail::Arithmetic T>
float CSng(T value) {
  if constexpr (std::is_same_v<T, bool>) return value ? -1.0f : 0.0f;
  else return detail::CSngOf(static_cast<double>(value));
}
double CDbl(std::string_view text);
template <detail::Arithmetic T>
double CDbl(T value) {
  if constexpr (std::is_same_v<T, bool>) return value ? -1.0 : 0.0;
  else return static_cast<double>(value);
}

// As VB prints them: True/False, whole numbers plainly, others with up to 15 significant digits
// (7 for Single) and the locale's decimal separator; exponent form beyond that ("1E+20").
inline std::string CStr(std::string_view text) { return std::string(text); }
inline std::string CStr(const char* text) { return std::string(text); }
template <detail::Arithmetic T>
std::string CStr(T value) {
  if constexpr (std::is_same_v<T, bool>) return value ? "True" : "False";
  else if constexpr (std::is_integral_v<T>) return detail::CStrOf(static_cast<long long>(value));
  else if constexpr (std::is_same_v<T, float>) return detail::CStrOf(value, 7);
  else return detail::CStrOf(static_cast<double>(value), 15);
}

// The number at the start of the text, 0 when there is none. Blanks, tabs and line feeds are
// skipped anywhere; "&H" and "&O" read hexadecimal and octal (16-bit values read as Integers, so
// Val("&HFFFF") = -1).
double Val(std::string_view text);

// True when the text converts to a number (CDbl would succeed).
bool IsNumeric(std::string_view text);
// A number as code and SQL write a literal, whatever the locale: a sign, digits with at most one
// "." among them, an exponent (e or E); nothing round it.
bool IsNumberLiteral(std::string_view text);

// Upper-case hexadecimal and octal digits; negative numbers in 32-bit two's complement.
std::string Hex(long number);
std::string Oct(long number);

}  // namespace vb

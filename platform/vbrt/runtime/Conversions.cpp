/*
 * Reads numbers from text and prints them back by VB's rules. CBool, CInt, CLng, CSng and CDbl
 * take text through NumberOrMismatch to ParseNumber, which yields a Double; the detail functions
 * then check the range and narrow it, and the header's templates call the same functions for
 * numbers. ParseNumber and CStrOf share one process-wide separator setting, while Val and
 * IsNumberLiteral scan for themselves and know only ".". Text that is no number comes back as
 * nullopt inside and becomes error 13 in NumberOrMismatch; overflow is raised where it is found.
 */
#include "vbrt/runtime/Conversions.h"

#include <langinfo.h>
#include <locale.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

#include "vbrt/errors/VbError.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/Text.h"

namespace vb {

namespace {

char LocaleDecimalSeparator() {
  const char* names[] = {std::getenv("LC_ALL"), std::getenv("LC_NUMERIC"), std::getenv("LANG")};
  for (const char* name : names) {
    // The first variable that is set and not empty decides, even when its locale cannot be loaded:
    // an unknown LC_ALL gives "." whatever LANG says.
    if (!name || !*name) continue;
    locale_t loc = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(0));
    if (!loc) return '.';
    const char* radix = nl_langinfo_l(RADIXCHAR, loc);
    char c = (radix && radix[0] && !radix[1]) ? radix[0] : '.';
    freelocale(loc);
    return c;
  }
  return '.';
}

char& SeparatorSetting() {
  // Read from the environment once, on first use; later changes to the variables are not seen,
  // only SetDecimalSeparator's.
  static char separator = LocaleDecimalSeparator();
  return separator;
}

// Reads &H / &O text as VB does: values that fit 16 bits are Integers, others Longs.
std::optional<double> RadixValue(std::string_view digits, int radix) {
  if (digits.empty()) return std::nullopt;
  unsigned long long v = 0;
  for (char c : digits) {
    int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : 99;
    if (d >= radix) return std::nullopt;
    v = v * static_cast<unsigned>(radix) + static_cast<unsigned>(d);
    // Tested after every digit, so v is below 2^32 before the next multiplication and cannot wrap.
    if (v > 0xFFFFFFFFull) Raise(vbErrOverflow);
  }
  // FFFF becomes -1 and 8000 becomes -32768, but 10000 is past 16 bits and stays 65536.
  if (v <= 0xFFFF) return static_cast<double>(static_cast<short>(v));
  return static_cast<double>(static_cast<int>(static_cast<unsigned>(v)));
}

// The locale-aware reading behind CDbl, CInt, IsNumeric: surrounding blanks, a sign, digits with
// group separators, the decimal separator, an exponent (E or D); or &H / &O.
std::optional<double> ParseNumber(std::string_view text) {
  const std::string_view t = TrimBlanksTabs(text);
  if (t.empty()) return std::nullopt;
  if (t.size() > 2 && t[0] == '&' && (t[1] == 'H' || t[1] == 'h')) return RadixValue(t.substr(2), 16);
  if (t.size() > 2 && t[0] == '&' && (t[1] == 'O' || t[1] == 'o')) return RadixValue(t.substr(2), 8);
  char dec = DecimalSeparator(), group = GroupSeparator();
  std::string plain;
  size_t i = 0;
  if (t[i] == '+' || t[i] == '-') plain += t[i++];
  bool digits = false;
  for (; i < t.size(); ++i) {
    if (t[i] >= '0' && t[i] <= '9') {
      plain += t[i];
      digits = true;
    } else if (t[i] == group && digits) {
      // Group separators are skipped after the first digit without checking their spacing: with
      // "," as the group, "1,2,3" reads as 123.
      continue;
    } else {
      break;
    }
  }
  if (i < t.size() && t[i] == dec) {
    plain += '.';
    for (++i; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
      plain += t[i];
      digits = true;
    }
  }
  // "5." and ".5" pass, a lone "." does not.
  if (!digits) return std::nullopt;
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
    plain += 'e';
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) plain += t[i++];
    bool expDigits = false;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
      plain += t[i];
      expDigits = true;
    }
    if (!expDigits) return std::nullopt;
  }
  if (i != t.size()) return std::nullopt;
  // `plain` is written with "." whatever the user's separator, as strtod expects under the C
  // numeric locale.
  double v = std::strtod(plain.c_str(), nullptr);
  if (std::isinf(v)) Raise(vbErrOverflow);
  return v;
}

double NumberOrMismatch(std::string_view text) {
  auto v = ParseNumber(text);
  if (!v) Raise(vbErrTypeMismatch);
  return *v;
}

}  // namespace

char DecimalSeparator() { return SeparatorSetting(); }
void SetDecimalSeparator(char separator) { SeparatorSetting() = separator; }
char GroupSeparator() { return DecimalSeparator() == ',' ? '.' : ','; }

bool CBool(std::string_view text) {
  std::string t = Trim(text);
  if (IEquals(t, "True")) return true;
  if (IEquals(t, "False")) return false;
  return NumberOrMismatch(t) != 0;
}

int CInt(std::string_view text) { return detail::CIntOf(NumberOrMismatch(text)); }
long CLng(std::string_view text) { return detail::CLngOf(NumberOrMismatch(text)); }
float CSng(std::string_view text) { return detail::CSngOf(NumberOrMismatch(text)); }
double CDbl(std::string_view text) { return NumberOrMismatch(text); }

namespace detail {

// nearbyint rounds in the default mode, to nearest with halves to even: VB's rule for CInt/CLng.
int CIntOf(double number) {
  double r = std::nearbyint(number);
  // The range is tested after rounding: 32767.4 passes as 32767, while 32767.5 rounds to 32768 and
  // raises. The negated form also catches NaN, which fails both comparisons.
  if (!(r >= -32768.0 && r <= 32767.0)) Raise(vbErrOverflow);
  return static_cast<int>(r);
}

long CLngOf(double number) {
  double r = std::nearbyint(number);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) Raise(vbErrOverflow);
  return static_cast<long>(r);
}

float CSngOf(double number) {
  // NaN needs its own test, since it compares false with the limit.
  if (std::isnan(number) || std::fabs(number) > std::numeric_limits<float>::max()) Raise(vbErrOverflow);
  return static_cast<float>(number);
}

std::string CStrOf(long long number) { return std::to_string(number); }

// VB prints up to `digits` significant digits, dropping trailing zeros, and switches to the
// exponent form ("1.5E+20", "1E-06") when the number needs more places than that.
std::string CStrOf(double number, int digits) {
  // VB has no infinities or NaNs: the operation that would make one raises Overflow instead.
  if (!std::isfinite(number)) Raise(vbErrOverflow);
  if (number == 0) return "0";
  char buf[64];
  // Rounding happens here, before the exponent is read: at 3 digits 9.996 becomes 1.00E+01, so it
  // prints as 10.
  std::snprintf(buf, sizeof buf, "%.*E", digits - 1, number);
  std::string s(buf);
  size_t ePos = s.find('E');
  std::string mant = s.substr(0, ePos);
  int exp = std::atoi(s.c_str() + ePos + 1);
  bool negative = mant[0] == '-';
  if (negative) mant.erase(0, 1);
  std::string ds;
  for (char c : mant)
    if (c != '.') ds += c;
  while (ds.size() > 1 && ds.back() == '0') ds.pop_back();
  std::string out;
  // The plain form starts at exp -5 (0.00001) and ends at `digits` whole digits: with 15, 1E14 is
  // written out and 1E15 prints as 1E+15.
  if (exp < -5 || exp >= digits) {
    out = ds.substr(0, 1);
    if (ds.size() > 1) out += "." + ds.substr(1);
    char eb[16];
    std::snprintf(eb, sizeof eb, "E%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
    out += eb;
  } else if (exp < 0) {
    out = "0." + std::string(static_cast<size_t>(-exp - 1), '0') + ds;
  } else if (static_cast<int>(ds.size()) <= exp + 1) {
    // 1200 has ds "12" and exp 3, so two zeros bring it to four places.
    out = ds + std::string(static_cast<size_t>(exp + 1) - ds.size(), '0');
  } else {
    out = ds.substr(0, static_cast<size_t>(exp + 1)) + "." + ds.substr(static_cast<size_t>(exp + 1));
  }
  for (auto& c : out)
    if (c == '.') c = DecimalSeparator();
  return negative ? "-" + out : out;
}

}  // namespace detail

double Val(std::string_view text) {
  std::string t;
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\n') t += c;
  if (t.size() >= 2 && t[0] == '&' && (t[1] == 'H' || t[1] == 'h' || t[1] == 'O' || t[1] == 'o')) {
    int radix = (t[1] == 'H' || t[1] == 'h') ? 16 : 8;
    size_t n = 2;
    // Stops at the first character outside the radix: "&O18" gives 1, and "&H" with no digit after
    // it gives 0.
    while (n < t.size() && std::isxdigit(static_cast<unsigned char>(t[n])) && (radix == 16 || (t[n] >= '0' && t[n] <= '7')))
      ++n;
    return RadixValue(std::string_view(t).substr(2, n - 2), radix).value_or(0);
  }
  size_t i = 0;
  std::string plain;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) plain += t[i++];
  bool digits = false;
  for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, digits = true) plain += t[i];
  if (i < t.size() && t[i] == '.') {
    plain += '.';
    for (++i; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, digits = true) plain += t[i];
  }
  if (!digits) return 0;
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
    // The exponent is kept apart until a digit proves it: "3 dogs" gets here as "3dogs", and the
    // bare "d" is dropped to leave 3.
    std::string exp = "e";
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) exp += t[i++];
    bool expDigits = false;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, expDigits = true) exp += t[i];
    if (expDigits) plain += exp;
  }
  double v = std::strtod(plain.c_str(), nullptr);
  if (std::isinf(v)) Raise(vbErrOverflow);
  return v;
}

// Only the shape is checked and nothing is converted, so "1E999" passes; "1D5", " 1" and "1E" do
// not.
bool IsNumberLiteral(std::string_view text) {
  const auto digit = [&](size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
  size_t i = 0, digits = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  for (; digit(i); ++i) ++digits;
  if (i < text.size() && text[i] == '.')
    for (++i; digit(i); ++i) ++digits;
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const size_t exponent = i;
    while (digit(i)) ++i;
    if (i == exponent) return false;
  }
  return i == text.size();
}

bool IsNumeric(std::string_view text) {
  try {
    // ParseNumber returns nullopt for bad text but raises on overflow, which keeps the two apart:
    // "abc" gives false, "1E400" true.
    return ParseNumber(text).has_value();
  } catch (const VbError&) {
    return true;  // a number, just too large for a Double
  }
}

std::string Hex(long number) {
  // A long may be 64 bits wide; without this check the cast to int would drop the upper bits.
  if (number < -2147483648L || number > 2147483647L) Raise(vbErrOverflow);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(static_cast<int>(number)));
  return buf;
}

std::string Oct(long number) {
  if (number < -2147483648L || number > 2147483647L) Raise(vbErrOverflow);
  char buf[16];
  // Eleven digits at most (-1 gives 37777777777), which fits buf with its ending zero.
  std::snprintf(buf, sizeof buf, "%o", static_cast<unsigned>(static_cast<int>(number)));
  return buf;
}

}  // namespace vb

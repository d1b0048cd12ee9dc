#include "database/ClassNames.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/Dates.h"
#include "vbrt/runtime/Format.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/CodePage.h"
#include "vbrt/text/StringLiteral.h"
#include "vbrt/text/Text.h"

namespace qv {
namespace {

// The default without the parentheses SQL Server may still have round it ("(1)" of "((1))").
std::string_view Unwrapped(std::string_view text) {
  while (text.size() >= 2 && text.front() == '(' && text.back() == ')') text = text.substr(1, text.size() - 2);
  return text;
}

// The text of an SQL text literal ('U''SA' gives U'SA); nothing for anything else.
std::optional<std::string> SqlText(std::string_view text) {
  if (text.size() < 2 || text.front() != '\'' || text.back() != '\'') return std::nullopt;
  const std::string inner(text.substr(1, text.size() - 2));
  // A lone quote inside would have ended the literal: it is no single text.
  if (vb::Replace(inner, "''", "").find('\'') != std::string::npos) return std::nullopt;
  return vb::Replace(inner, "''", "'");
}

std::optional<std::string> StringLiteral(const std::string& text) {
  // A VB string literal stays on one line.
  if (text.find_first_of("\r\n") != std::string::npos) return std::nullopt;
  return vb::QuotedLiteral(text);
}

// "2004-03-01", "13:45:07" or both, as a VB date literal (#3/1/2004 1:45:07 PM#). A date literal
// holds whole seconds: a fraction of a second is added in days (#...# + 0.5 / 86400), or taken
// away before 30 December 1899, where VB counts the time of day from the negative day number
// away from zero.
std::optional<std::string> DateLiteral(const std::string& text) {
  std::string fraction;
  const std::optional<vb::VbDate> date = vb::IsoDate(text, &fraction);
  if (!date) return std::nullopt;
  // A literal is written month first whatever the regional settings; the part that is zero is left out.
  const bool day = vb::Year(*date) != 1899 || vb::Month(*date) != 12 || vb::Day(*date) != 30;
  fraction.erase(std::min(fraction.find_last_not_of('0') + 1, fraction.size()));
  const bool time = date->Serial != static_cast<long long>(date->Serial);
  std::string literal = day ? vb::Format(*date, "m/d/yyyy") : std::string();
  if (time || !day || !fraction.empty()) literal += (day ? " " : "") + vb::Format(*date, "h:nn:ss AM/PM");
  literal = "#" + literal + "#";
  if (!fraction.empty()) literal += (date->Serial < 0 ? " - 0." : " + 0.") + fraction + " / 86400";
  return literal;
}

// A whole number beyond a Long as VB's Decimal holds it exactly (CDec("9223372036854775807")):
// VB reads such a literal as a Double, which has 15 to 17 digits. Nothing when it is no whole
// number or a Decimal cannot hold it.
std::optional<std::string> DecimalLiteral(std::string_view number) {
  const bool negative = !number.empty() && number[0] == '-';
  if (!number.empty() && (number[0] == '-' || number[0] == '+')) number.remove_prefix(1);
  if (number.empty() || number.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  number.remove_prefix(std::min(number.find_first_not_of('0'), number.size()));
  const std::string_view highest = "79228162514264337593543950335";
  if (number.size() > highest.size() || (number.size() == highest.size() && number > highest)) return std::nullopt;
  return "CDec(\"" + std::string(negative && !number.empty() ? "-" : "") + std::string(number.empty() ? "0" : number) +
         "\")";
}

// The number a column takes from a default that is no number literal: a number in quotes ('5',
// '2.75', as the column converts the text), or a hex whole number, signed too (0x10 is 16, -0x10
// is -16; sixteen digits read as a 64-bit integer, as SQLite reads them). Nothing for any other
// text.
std::optional<std::string> NumberOf(std::string_view value, const std::optional<std::string>& text) {
  if (text) {
    std::string number = vb::Trim(*text);
    if (!vb::IsNumberLiteral(number)) return std::nullopt;
    return number;
  }
  const bool negative = !value.empty() && value[0] == '-';
  if (!value.empty() && (value[0] == '-' || value[0] == '+')) value.remove_prefix(1);
  if (value.size() < 3 || value.size() > 18 || value[0] != '0' || (value[1] != 'x' && value[1] != 'X')) return std::nullopt;
  const std::string_view hex = value.substr(2);
  if (hex.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos) return std::nullopt;
  uint64_t bits = std::strtoull(std::string(hex).c_str(), nullptr, 16);
  if (negative) bits = ~bits + 1;
  return std::to_string(static_cast<long long>(bits));
}

bool InRange(std::string_view number, double low, double high) {
  const double value = std::strtod(std::string(number).c_str(), nullptr);
  return value >= low && value <= high && value == static_cast<double>(static_cast<long long>(value));
}

// Whether a Single or Double holds the number: no overflow (VB raises error 6 when the literal is
// assigned, and a literal past a Double's range does not compile), and a number other than 0 does
// not become 0.
bool FloatHolds(std::string_view number, bool single) {
  const std::string text(number);
  const double value = single ? std::strtof(text.c_str(), nullptr) : std::strtod(text.c_str(), nullptr);
  if (!std::isfinite(value)) return false;
  if (single && std::fabs(std::strtod(text.c_str(), nullptr)) > std::numeric_limits<float>::max()) return false;
  return value != 0 || text.find_first_of("123456789") == std::string::npos ||
         text.find_first_of("123456789") > text.find_first_of("eE");
}

// A number literal as a Currency literal ("92233720368547.5807@"), worked out in decimal digits so
// that nothing is rounded through a Double; nothing when a Currency cannot hold it: more than four
// decimals, or beyond +/-922337203685477.5807 (the lowest Currency, .5808, has no literal: VB reads
// the digits before the minus sign, and they overflow).
std::optional<std::string> CurrencyLiteral(std::string_view number) {
  size_t i = 0;
  const bool negative = !number.empty() && number[0] == '-';
  if (!number.empty() && (number[0] == '-' || number[0] == '+')) ++i;
  std::string digits;
  long long scale = 4;  // the power of ten the digits are to be multiplied by, in ten-thousandths
  for (bool point = false; i < number.size() && number[i] != 'e' && number[i] != 'E'; ++i) {
    if (number[i] == '.') {
      point = true;
      continue;
    }
    digits += number[i];
    if (point) --scale;
  }
  if (i < number.size()) {
    const std::string exponent(number.substr(i + 1));
    // An exponent of more than six digits puts any digit other than 0 out of range either way.
    const std::string magnitude = exponent.substr(exponent.find_first_of("0123456789"));
    scale += (magnitude.size() > 6 ? 9999999 : std::atol(magnitude.c_str())) * (exponent[0] == '-' ? -1 : 1);
  }
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
  if (digits.empty()) return std::string("0@");
  for (; scale < 0; ++scale) {
    if (digits.back() != '0') return std::nullopt;
    digits.pop_back();
  }
  if (scale + static_cast<long long>(digits.size()) > 19) return std::nullopt;
  digits.append(static_cast<size_t>(scale), '0');
  const std::string highest = "9223372036854775807";
  if (digits.size() == highest.size() && digits > highest) return std::nullopt;
  if (digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
  std::string fraction = digits.substr(digits.size() - 4);
  fraction.erase(fraction.find_last_not_of('0') + 1);
  return (negative ? "-" : "") + digits.substr(0, digits.size() - 4) + (fraction.empty() ? "" : "." + fraction) + "@";
}

}  // namespace

std::string VbNameOf(std::string_view text) {
  std::string name;
  bool gap = false;
  // By character: a double-byte character is a name letter whole, whatever its second byte.
  for (std::size_t at = 0, length = 1; at < text.size(); at += length) {
    length = vb::CharLengthAt(text, at);
    if (length == 1 && !vb::IsNameChar(text[at])) {
      gap = !name.empty();
      continue;
    }
    if (gap) name += '_';
    gap = false;
    name.append(text.substr(at, length));
  }
  if (name.empty() || !vb::IsNameLetter(name[0])) name = "Column" + name;
  return name;
}

std::optional<std::string> VbDefaultLiteral(std::string_view defaultValue, std::string_view vbType,
                                            bool wholeNumberColumn) {
  const std::string type = vb::LCase(vbType);
  const std::string trimmed = vb::Trim(defaultValue);
  std::string_view value = Unwrapped(trimmed);
  const std::optional<std::string> text = SqlText(value);
  bool number = vb::IsNumberLiteral(value);
  // A number property reads a quoted number or a hex whole number as the number the column holds;
  // a Variant reads a hex one so (a quoted text is its text).
  const bool numberType = type == "boolean" || type == "byte" || type == "integer" || type == "long" ||
                          type == "single" || type == "double" || type == "currency";
  const std::optional<std::string> read =
      number || !(numberType || type == "variant")
          ? std::nullopt
          : NumberOf(value, numberType || wholeNumberColumn ? text : std::nullopt);
  if (read) {
    value = *read;
    number = true;
  }
  if (type == "string") {
    if (text) return StringLiteral(*text);
    if (number) return StringLiteral(std::string(value));
    return std::nullopt;
  }
  if (type == "boolean") {
    // Any number other than 0 is True, as VB's CBool reads it (a default of -1 is VB's True).
    if (!number) return std::nullopt;
    return std::strtod(std::string(value).c_str(), nullptr) != 0 ? "True" : "False";
  }
  if (type == "byte" || type == "integer" || type == "long") {
    if (!number) return std::nullopt;
    const double low = type == "byte" ? 0 : type == "integer" ? -32768 : -2147483648.0;
    const double high = type == "byte" ? 255 : type == "integer" ? 32767 : 2147483647.0;
    if (!InRange(value, low, high)) return std::nullopt;
    return std::string(value);
  }
  if (type == "single" || type == "double") {
    if (!number || !FloatHolds(value, type == "single")) return std::nullopt;
    return std::string(value);
  }
  if (type == "currency") {
    if (!number) return std::nullopt;
    return CurrencyLiteral(value);
  }
  if (type == "date") {
    if (vb::LCase(value) == "now()") return std::string("Now()");
    if (text) return DateLiteral(*text);
    return std::nullopt;
  }
  if (type == "variant") {
    if (text && !read) return StringLiteral(*text);
    if (number && value.find_first_of(".eE") == std::string_view::npos && !InRange(value, -2147483648.0, 2147483647.0))
      return DecimalLiteral(value);
    // A Variant holds a number as a Double at most: past its range the literal does not compile.
    if (number) return FloatHolds(value, false) ? std::optional<std::string>(value) : std::nullopt;
    if (vb::LCase(value) == "null") return std::string("Null");
    return std::nullopt;
  }
  // A type typed into the editor (an enumeration, a class): the default as it was given.
  return vb::Replace(std::string(defaultValue), "'", "\"");
}

}  // namespace qv

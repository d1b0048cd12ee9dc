// Format: one function for numbers and dates, as VB has it. A number given a date picture is
// read as a date serial, as VB reads it.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <vector>

#include "Conversions.h"
#include "DateParts.h"
#include "Dates.h"
#include "PageText.h"
#include "Strings.h"
#include "Text.h"
#include "VbError.h"

namespace vb {

namespace {

// The names are English whatever the locale. Both tables count from zero, so a month or a weekday,
// which count from 1, is looked up less one, and the short forms are the first three letters of
// these same names.
const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// ---- dates ---------------------------------------------------------------------------------

struct DateToken {
  // Once ParseDatePicture returns, M and MM stand for months alone, since those read as minutes
  // have become N and NN. Y is the day of the year, W the weekday as a number and WW the week of
  // the year.
  enum Kind { Literal, D, DD, DDD, DDDD, ShortDate, LongDate, W, WW, M, MM, MMM, MMMM, Q, Y, YY, YYYY,
              H, HH, N, NN, S, SS, LongTime, General, AmPm } kind;
  std::string text;  // literal text, or the AM/PM form as written
};

bool IsMinuteCandidate(DateToken::Kind k) { return k == DateToken::M || k == DateToken::MM; }

// A picture is read by character (PageText.h): a character of the code page is copied whole
// whatever its bytes, so 年 (94 4E in 932) is no "N" of minutes and ソ (83 5C) escapes nothing.
std::vector<DateToken> ParseDatePicture(std::string_view picture) {
  const PageText p(picture);
  std::vector<DateToken> out;
  // Literal text joins a literal just before it, so a run of plain characters becomes one token.
  auto literal = [&](std::string_view s) {
    if (!out.empty() && out.back().kind == DateToken::Literal) out.back().text.append(s);
    else out.push_back({DateToken::Literal, std::string(s)});
  };
  for (size_t i = 0; i < p.End();) {
    const PageChar c = p.CharAt(i);
    const char lc = LowerChar(c.Ascii());
    // How many of the letter stand in a row from here, either case: ASCII all, a byte each.
    auto run = [&](char letter) {
      size_t j = i;
      while (j < p.End() && LowerChar(p.CharAt(j).Ascii()) == letter) ++j;
      return j - i;
    };
    // Text in quotes is copied without the quotes and no letter in it is a date part. A quote left
    // open runs to the end of the picture.
    if (c.Is('"')) {
      size_t close = c.End();
      while (close < p.End() && !p.CharAt(close).Is('"')) close = p.CharAt(close).End();
      literal(p.Between(c.End(), close));
      i = close < p.End() ? close + 1 : close;
    } else if (c.Is('\\')) {
      // The character after it, with its marks, is copied as it is.
      if (c.End() < p.End()) {
        const PageChar escaped = p.LetterAt(c.End());
        literal(escaped.Bytes());
        i = escaped.End();
      } else {
        // A backslash that ends the picture has nothing to escape and prints nothing.
        i = c.End();
      }
    } else if (p.AsciiAt(i, "AM/PM") || p.AsciiAt(i, "A/P")) {
      // The length taken here, 5 or 3, is what FormatDateWith later tells the two forms apart by,
      // and the text is kept as written because its case decides the case of the output.
      size_t len = p.AsciiAt(i, "AM/PM") ? 5 : 3;
      out.push_back({DateToken::AmPm, std::string(p.Between(i, i + len))});
      i += len;
    } else if (p.AsciiAt(i, "AMPM")) {
      // Stored in capitals however it was written, so this form prints AM or PM in capitals.
      out.push_back({DateToken::AmPm, "AM/PM"});
      i += 4;
    } else if (lc == 'd') {
      size_t n = run('d');
      static const DateToken::Kind kinds[] = {DateToken::D, DateToken::DD, DateToken::DDD,
                                              DateToken::DDDD, DateToken::ShortDate, DateToken::LongDate};
      // One to four are the day and its names, five the short date, six the long date. A longer
      // run counts as six and is taken whole.
      out.push_back({kinds[std::min<size_t>(n, 6) - 1], {}});
      i += n;
    } else if (lc == 'w') {
      size_t n = run('w');
      out.push_back({n == 1 ? DateToken::W : DateToken::WW, {}});
      i += n;
    } else if (lc == 'm') {
      size_t n = run('m');
      static const DateToken::Kind kinds[] = {DateToken::M, DateToken::MM, DateToken::MMM, DateToken::MMMM};
      // Five or more count as four, the full name of the month.
      out.push_back({kinds[std::min<size_t>(n, 4) - 1], {}});
      i += n;
    } else if (lc == 'q') {
      out.push_back({DateToken::Q, {}});
      ++i;
    } else if (lc == 'y') {
      size_t n = run('y');
      // One y is the day of the year, two or three the year in two digits, four or more the whole
      // year.
      out.push_back({n == 1 ? DateToken::Y : n < 4 ? DateToken::YY : DateToken::YYYY, {}});
      i += n;
    } else if (lc == 'h' || lc == 'n' || lc == 's') {
      size_t n = run(lc);
      DateToken::Kind one = lc == 'h' ? DateToken::H : lc == 'n' ? DateToken::N : DateToken::S;
      DateToken::Kind two = lc == 'h' ? DateToken::HH : lc == 'n' ? DateToken::NN : DateToken::SS;
      out.push_back({n == 1 ? one : two, {}});
      i += n;
    } else if (lc == 't' && run('t') == 5) {
      out.push_back({DateToken::LongTime, {}});
      i += 5;
    } else if (lc == 'c') {
      out.push_back({DateToken::General, {}});
      ++i;
    } else {
      // Separators such as "/" and ":" end up here as well and print as they stand in the picture.
      literal(c.Bytes());
      i = c.End();
    }
  }
  // m and mm mean minutes right after an hour or right before seconds (literals between allowed).
  for (size_t i = 0; i < out.size(); ++i) {
    // Only the nearest token that is no literal counts on either side. In "hh:mm:ss" the mm
    // follows HH and becomes NN; in "dd/mm hh" it has DD before it and HH after it, and stays a
    // month.
    if (!IsMinuteCandidate(out[i].kind)) continue;
    bool afterHour = false, beforeSecond = false;
    // The test comes before the decrement, so j takes the values i - 1 down to 0 and the unsigned
    // index never wraps inside the loop.
    for (size_t j = i; j-- > 0;) {
      if (out[j].kind == DateToken::Literal) continue;
      afterHour = out[j].kind == DateToken::H || out[j].kind == DateToken::HH;
      break;
    }
    for (size_t j = i + 1; j < out.size(); ++j) {
      if (out[j].kind == DateToken::Literal) continue;
      beforeSecond = out[j].kind == DateToken::S || out[j].kind == DateToken::SS;
      break;
    }
    if (afterHour || beforeSecond) out[i].kind = out[i].kind == DateToken::M ? DateToken::N : DateToken::NN;
  }
  return out;
}

std::string Two(long v) {
  char b[24];
  std::snprintf(b, sizeof b, "%02ld", v);
  return b;
}

std::string FormatDateWith(VbDate d, std::string_view picture);

std::string ShortDate(const detail::Parts& p) {
  return std::to_string(p.month) + "/" + std::to_string(p.day) + "/" + std::to_string(p.year);
}

std::string LongTime(const detail::Parts& p) {
  // Hours 0 and 12 both show as 12, while 13 shows as 1.
  int h12 = p.hour % 12 == 0 ? 12 : p.hour % 12;
  return std::to_string(h12) + ":" + Two(p.minute) + ":" + Two(p.second) + (p.hour < 12 ? " AM" : " PM");
}

// Leaves out the half that says nothing. Day 0 is tested first, so serial 0 shows as "12:00:00 AM"
// and not as a date, and 0.5 as "12:00:00 PM"; a whole day other than 0 shows its date alone.
std::string GeneralDate(VbDate d) {
  detail::Parts p = detail::Split(d);
  if (p.days == 0) return LongTime(p);
  if (p.timeSeconds == 0) return ShortDate(p);
  return ShortDate(p) + " " + LongTime(p);
}

std::string FormatDateWith(VbDate d, std::string_view picture) {
  if (picture.empty() || IEquals(picture, "General Date")) return GeneralDate(d);
  // A named format is swapped for the picture that spells it and then goes the common way. The
  // view may be pointed at these literals because they live as long as the program.
  if (IEquals(picture, "Long Date")) picture = "dddd, mmmm dd, yyyy";
  else if (IEquals(picture, "Medium Date")) picture = "dd-mmm-yy";
  else if (IEquals(picture, "Short Date")) picture = "ddddd";
  else if (IEquals(picture, "Long Time")) picture = "ttttt";
  else if (IEquals(picture, "Medium Time")) picture = "hh:nn AM/PM";
  else if (IEquals(picture, "Short Time")) picture = "hh:nn";
  detail::CheckRange(d);
  detail::Parts p = detail::Split(d);
  auto tokens = ParseDatePicture(picture);
  // An AM/PM token anywhere puts each H and HH on the twelve-hour clock, even one that stands
  // before it, so the tokens are searched before anything is printed.
  bool twelveHour = false;
  for (const auto& t : tokens) twelveHour = twelveHour || t.kind == DateToken::AmPm;
  int hour = twelveHour ? (p.hour % 12 == 0 ? 12 : p.hour % 12) : p.hour;
  std::string out;
  for (const auto& t : tokens) {
    switch (t.kind) {
      case DateToken::Literal: out += t.text; break;
      case DateToken::D: out += std::to_string(p.day); break;
      case DateToken::DD: out += Two(p.day); break;
      case DateToken::DDD: out += std::string(kDays[detail::WeekdayOf(p.days, vbSunday) - 1]).substr(0, 3); break;
      case DateToken::DDDD: out += kDays[detail::WeekdayOf(p.days, vbSunday) - 1]; break;
      case DateToken::ShortDate: out += ShortDate(p); break;
      // Calls itself once only: the picture passed on holds four d's at most and so yields no
      // LongDate token.
      case DateToken::LongDate: out += FormatDateWith(d, "dddd, mmmm dd, yyyy"); break;
      case DateToken::W: out += std::to_string(detail::WeekdayOf(p.days, vbSunday)); break;
      case DateToken::WW: out += std::to_string(detail::WeekOfYear(p)); break;
      case DateToken::M: out += std::to_string(p.month); break;
      case DateToken::MM: out += Two(p.month); break;
      case DateToken::MMM: out += std::string(kMonths[p.month - 1]).substr(0, 3); break;
      case DateToken::MMMM: out += kMonths[p.month - 1]; break;
      // May is (5 - 1) / 3 + 1 = 2, the second quarter.
      case DateToken::Q: out += std::to_string((p.month - 1) / 3 + 1); break;
      // The distance from 1 January, counted from 1: for 1 February that is 31 + 1 = 32.
      case DateToken::Y: out += std::to_string(p.days - detail::SerialDays(p.year, 1, 1) + 1); break;
      case DateToken::YY: out += Two(p.year % 100); break;
      case DateToken::YYYY: out += std::to_string(p.year); break;
      case DateToken::H: out += std::to_string(hour); break;
      case DateToken::HH: out += Two(hour); break;
      case DateToken::N: out += std::to_string(p.minute); break;
      case DateToken::NN: out += Two(p.minute); break;
      case DateToken::S: out += std::to_string(p.second); break;
      case DateToken::SS: out += Two(p.second); break;
      case DateToken::LongTime: out += LongTime(p); break;
      case DateToken::General: out += GeneralDate(d); break;
      case DateToken::AmPm: {
        bool am = p.hour < 12;
        if (t.text.size() == 3) {  // A/P or a/p: one letter, in the case written
          out += am ? t.text[0] : t.text[2];
        } else {
          std::string s = am ? "AM" : "PM";
          // The first letter written decides the case of both: "am/pm" prints small letters,
          // "AM/PM" capitals.
          out += (t.text[0] == 'a' || t.text[0] == 'p') ? LCase(s) : s;
        }
        break;
      }
    }
  }
  return out;
}

// ---- numbers -------------------------------------------------------------------------------

// The decimal digits of |v| rounded to `decimals` places, halves away from zero on the decimal
// digits VB sees (15 significant), so Format(1.005, "0.00") is "1.01" as in VB.
void DecimalDigits(double v, int decimals, std::string& intPart, std::string& fracPart) {
  char buf[64];
  // One digit before the point and 14 after it make the 15. For 1.005 and two places the digits
  // are 1005 and zeros, three are kept, the next is 5, and 100 becomes 101: "1" and "01".
  std::snprintf(buf, sizeof buf, "%.14E", std::fabs(v));
  std::string s(buf);
  size_t e = s.find('E');
  int exp = std::atoi(s.c_str() + e + 1);
  std::string digits;
  for (size_t i = 0; i < e; ++i)
    if (s[i] != '.') digits += s[i];
  // digits[0] has place value 10^exp.
  long keep = exp + 1 + decimals;  // digits that survive the rounding
  std::string kept;
  if (keep <= 0) {
    // Everything lies below the last place kept: it rounds to 0 or to one unit of that place.
    std::string last = keep == 0 && digits[0] >= '5' ? "1" : "0";
    // With keep at 0 the first digit is the one that decides the rounding. 0.006 to two places has
    // exponent -3, so keep is 0 and the 6 gives "0" and "01"; 0.5 to no places gives "1". With
    // keep below 0 the value is under a tenth of the last place and gives zeros.
    intPart = decimals == 0 ? last : "0";
    fracPart = decimals == 0 ? "" : std::string(static_cast<size_t>(decimals - 1), '0') + last;
    return;
  }
  if (static_cast<size_t>(keep) < digits.size()) {
    bool up = digits[static_cast<size_t>(keep)] >= '5';
    kept = digits.substr(0, static_cast<size_t>(keep));
    if (up) {
      // The carry runs left through the nines.
      int i = static_cast<int>(kept.size()) - 1;
      while (i >= 0 && kept[static_cast<size_t>(i)] == '9') kept[static_cast<size_t>(i--)] = '0';
      if (i < 0) {
        // All digits were nines, so the number grows by one digit and its exponent must grow too,
        // or the point would land one place off. 9.995 to two places keeps 999, which becomes 1000
        // with exponent 1: "10" and "00".
        kept.insert(kept.begin(), '1');
        ++exp;
      } else {
        ++kept[static_cast<size_t>(i)];
      }
    }
  } else {
    // Past the 15 digits at hand the places are filled with zeros, as in 1E+20 shown in full.
    kept = digits + std::string(static_cast<size_t>(keep) - digits.size(), '0');
  }
  // kept holds the digits from 10^exp down to 10^-decimals.
  long intLen = exp + 1;
  if (intLen > 0) {
    intPart = kept.substr(0, static_cast<size_t>(intLen));
    fracPart = kept.substr(static_cast<size_t>(intLen));
  } else {
    intPart = "0";
    // Zeros stand between the point and the first digit kept: 0.05 to two places has exponent -2,
    // so one zero goes before "5", giving "05".
    fracPart = std::string(static_cast<size_t>(-intLen), '0') + kept;
    fracPart = fracPart.substr(0, static_cast<size_t>(decimals));
  }
  size_t nz = intPart.find_first_not_of('0');
  intPart = nz == std::string::npos ? "0" : intPart.substr(nz);
}

// Cuts a number picture at each semicolon outside quotes and not escaped. Quotes and backslashes
// stay in the sections, because ParseNumberPicture reads them again. There is at least one
// section, and a section may be empty.
std::vector<std::string> SplitSections(std::string_view picture) {
  const PageText p(picture);
  std::vector<std::string> sections(1);
  bool quoted = false;
  for (size_t i = 0; i < p.End();) {
    const PageChar c = p.CharAt(i);
    i = c.End();
    if (c.Is('"')) quoted = !quoted;
    // Inside quotes a backslash is an ordinary character, as it is to ParseNumberPicture; the two
    // must agree on where a quoted text ends.
    if (c.Is('\\') && i < p.End() && !quoted) {
      const PageChar escaped = p.LetterAt(i);
      sections.back() += p.Between(c.Offset(), escaped.End());
      i = escaped.End();
      continue;
    }
    if (c.Is(';') && !quoted) sections.emplace_back();
    else sections.back() += c.Bytes();
  }
  return sections;
}

// Only Literal and Exp carry text. That of Exp is two characters, the letter as written and its
// sign, which FormatNumberSection reads by position.
struct NumToken {
  enum Kind { Literal, Zero, Hash, Point, Comma, Percent, Exp } kind;
  std::string text;
};

std::vector<NumToken> ParseNumberPicture(std::string_view picture) {
  const PageText p(picture);
  std::vector<NumToken> out;
  for (size_t i = 0; i < p.End();) {
    const PageChar c = p.CharAt(i);
    i = c.End();
    if (c.Is('"')) {
      size_t close = i;
      while (close < p.End() && !p.CharAt(close).Is('"')) close = p.CharAt(close).End();
      out.push_back({NumToken::Literal, std::string(p.Between(i, close))});
      i = close < p.End() ? close + 1 : close;
    } else if (c.Is('\\')) {
      if (i < p.End()) {
        const PageChar escaped = p.LetterAt(i);
        out.push_back({NumToken::Literal, std::string(escaped.Bytes())});
        i = escaped.End();
      }
    } else if (c.Is('0')) {
      out.push_back({NumToken::Zero, {}});
    } else if (c.Is('#')) {
      out.push_back({NumToken::Hash, {}});
    } else if (c.Is('.')) {
      out.push_back({NumToken::Point, {}});
    } else if (c.Is(',')) {
      out.push_back({NumToken::Comma, {}});
    } else if (c.Is('%')) {
      out.push_back({NumToken::Percent, {}});
    } else if ((c.Is('E') || c.Is('e')) && i < p.End() && (p.CharAt(i).Is('+') || p.CharAt(i).Is('-'))) {
      out.push_back({NumToken::Exp, std::string(p.Between(c.Offset(), i + 1))});
      ++i;
    } else {
      out.push_back({NumToken::Literal, std::string(c.Bytes())});
    }
  }
  return out;
}

bool IsDigitToken(const NumToken& t) { return t.kind == NumToken::Zero || t.kind == NumToken::Hash; }

// Works out the layout from the tokens first (places, grouping, scaling, exponent), rounds the
// value to that layout, then walks the tokens again to print. The value is used without its sign;
// `withSign` asks for a minus in front.
std::string FormatNumberSection(double v, std::string_view picture, bool withSign) {
  auto tokens = ParseNumberPicture(picture);
  // An index equal to tokens.size() means "none" here and for the digit positions below.
  size_t point = tokens.size(), expAt = tokens.size();
  for (size_t i = 0; i < tokens.size(); ++i) {
    // Only the first point counts, and only before an exponent.
    if (tokens[i].kind == NumToken::Point && point == tokens.size() && expAt == tokens.size()) point = i;
    if (tokens[i].kind == NumToken::Exp && expAt == tokens.size()) expAt = i;
  }
  size_t mantEnd = std::min(point, expAt);
  // Commas: between integer digit placeholders they group; right after the last one they scale.
  bool group = false;
  int scale = 0;
  size_t lastIntDigit = tokens.size(), firstIntDigit = tokens.size();
  for (size_t i = 0; i < mantEnd; ++i)
    if (IsDigitToken(tokens[i])) {
      if (firstIntDigit == tokens.size()) firstIntDigit = i;
      lastIntDigit = i;
    }
  for (size_t i = 0; i < mantEnd; ++i) {
    if (tokens[i].kind != NumToken::Comma) continue;
    // "#,##0," has one comma of each kind: 1234567 is divided by 1000 once, rounds to 1235 and
    // prints as "1,235". A comma ahead of the first digit place does neither.
    if (firstIntDigit != tokens.size() && i > firstIntDigit && i < lastIntDigit) group = true;
    else if (lastIntDigit != tokens.size() && i > lastIntDigit) ++scale;
  }
  int decimals = 0, fracZeros = 0;
  size_t fracEnd = expAt;
  for (size_t i = point + 1; i < fracEnd && point < tokens.size(); ++i)
    if (IsDigitToken(tokens[i])) {
      ++decimals;
      // Holds the position of the last 0 after the point, so a # to the left of it keeps its zero:
      // "0.#0" shows 1 as "1.00".
      if (tokens[i].kind == NumToken::Zero) fracZeros = decimals;
    }
  double x = std::fabs(v);
  for (const auto& t : tokens)
    if (t.kind == NumToken::Percent) x *= 100;
  for (int i = 0; i < scale; ++i) x /= 1000;
  // Tested after the percent signs are applied, since a finite number near the top of the range
  // can overflow when multiplied by 100.
  if (!std::isfinite(x)) Raise(vbErrOverflow);

  int exponent = 0;
  // Zero keeps exponent 0, as it has no logarithm.
  if (expAt < tokens.size() && x != 0) {
    int intPlaces = 0;
    for (size_t i = 0; i < mantEnd; ++i) intPlaces += IsDigitToken(tokens[i]) ? 1 : 0;
    if (intPlaces == 0) intPlaces = 1;
    // The exponent leaves as many digits before the point as the picture has places there. 1234.5
    // has logarithm 3.09: "0.00E+00" takes exponent 3 and shows 1.23E+03, "00.0E+00" takes
    // exponent 2 and shows 12.3E+02.
    exponent = static_cast<int>(std::floor(std::log10(x))) - (intPlaces - 1);
    x /= std::pow(10.0, exponent);
  }
  std::string intDigits, fracDigits;
  DecimalDigits(x, decimals, intDigits, fracDigits);
  if (expAt < tokens.size() && intDigits.size() > 1 && x != 0) {
    int intPlaces = 0;
    for (size_t i = 0; i < mantEnd; ++i) intPlaces += IsDigitToken(tokens[i]) ? 1 : 0;
    if (static_cast<int>(intDigits.size()) > std::max(intPlaces, 1)) {  // rounding carried: 9.99 -> 10.0
      // Rounded anew from the value one place down, so the digit count matches the picture again:
      // 9.999 under "0.00E+00" first gives 10.00, then 1.00 with exponent 1.
      x /= 10;
      ++exponent;
      DecimalDigits(x, decimals, intDigits, fracDigits);
    }
  }
  // A lone zero is left to the picture: a 0 place prints it and a # place prints nothing, so 0.5
  // under "#.##" is ".5".
  if (intDigits == "0") intDigits.clear();
  // Trailing # places drop their zeros.
  while (static_cast<int>(fracDigits.size()) > fracZeros && !fracDigits.empty() && fracDigits.back() == '0')
    fracDigits.pop_back();

  int intPlaces = 0;
  for (size_t i = 0; i < mantEnd; ++i) intPlaces += IsDigitToken(tokens[i]) ? 1 : 0;
  std::string out;
  int placeIndex = 0;
  size_t fracIndex = 0;
  const char dec = DecimalSeparator(), grp = GroupSeparator();
  // Prints what one digit place stands for, for the integer part and the exponent alike. Under
  // "0-00" the number 12345 has three places: the first takes "123", the others "4" and "5",
  // giving "123-45".
  auto emitIntDigit = [&](const std::string& digits, int places, int index, bool zero) {
    // index counts placeholders from the left; the leftmost takes any extra digits.
    int fromRight = places - index;  // 1-based place of this placeholder from the right
    std::string piece;
    if (index == 0 && static_cast<int>(digits.size()) > places)
      piece = digits.substr(0, digits.size() - static_cast<size_t>(places) + 1);
    else if (fromRight <= static_cast<int>(digits.size()))
      piece = std::string(1, digits[digits.size() - static_cast<size_t>(fromRight)]);
    else if (zero)
      piece = "0";
    for (size_t k = 0; k < piece.size(); ++k) {
      out += piece[k];
      // Counts the digits still to come to the right, so a separator follows a digit when 3, 6 and
      // so on remain. A # place with no digit has an empty piece and brings no separator.
      int remaining = fromRight - 1 + static_cast<int>(piece.size() - 1 - k);
      if (group && remaining > 0 && remaining % 3 == 0) out += grp;
    }
  };
  bool inExp = false;
  std::string expDigits = std::to_string(std::abs(exponent));
  int expPlaces = 0, expIndex = 0;
  for (size_t i = expAt + 1; i < tokens.size(); ++i) expPlaces += IsDigitToken(tokens[i]) ? 1 : 0;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const auto& t = tokens[i];
    // Past the E, digit places spell the exponent and literals are copied; other tokens print
    // nothing.
    if (inExp) {
      if (IsDigitToken(t)) {
        std::string padded = expDigits;
        emitIntDigit(padded, expPlaces, expIndex++, t.kind == NumToken::Zero);
      } else if (t.kind == NumToken::Literal) {
        out += t.text;
      }
      continue;
    }
    switch (t.kind) {
      case NumToken::Literal: out += t.text; break;
      case NumToken::Percent: out += '%'; break;
      case NumToken::Comma: break;
      case NumToken::Point:
        // Further points print nothing, though digit places after them still count as decimals.
        if (i == point) out += dec;
        break;
      case NumToken::Zero:
      case NumToken::Hash:
        if (i < point && i < expAt) {
          bool saveGroup = group;
          emitIntDigit(intDigits, intPlaces, placeIndex++, t.kind == NumToken::Zero);
          group = saveGroup;
        } else if (fracIndex < fracDigits.size()) {
          out += fracDigits[fracIndex++];
        } else if (t.kind == NumToken::Zero) {
          out += '0';
          ++fracIndex;
        }
        break;
      case NumToken::Exp:
        out += t.text[0];
        // A negative exponent shows its minus under both "E+" and "E-"; a plus appears under "E+"
        // only.
        if (exponent < 0) out += '-';
        else if (t.text[1] == '+') out += '+';
        inExp = true;
        break;
    }
  }
  if (withSign) {
    // A value that rounds to nothing loses its minus: -0.001 under "0.00" is "0.00". Otherwise the
    // minus goes ahead of any literal, so -5 under "$0" is "-$5".
    bool allZero = true;
    for (char c : intDigits + fracDigits) allZero = allZero && c == '0';
    if (!allZero) out.insert(out.begin(), '-');
  }
  return out;
}

// Tells a date picture from a number picture: it has a date letter outside quotes and escapes, and
// no 0 or # there. One digit place anywhere settles it for numbers, so the scan goes on after a
// date letter is found.
bool IsDatePicture(std::string_view p) {
  static const char* const named[] = {"General Date", "Long Date", "Medium Date", "Short Date",
                                      "Long Time",    "Medium Time", "Short Time"};
  for (auto n : named)
    if (IEquals(p, n)) return true;
  const PageText text(p);
  bool quoted = false, dateLetter = false;
  for (size_t i = 0; i < text.End();) {
    const PageChar c = text.CharAt(i);
    i = c.End();
    if (c.Is('"')) quoted = !quoted;
    if (quoted) continue;
    if (c.Is('\\')) {
      if (i < text.End()) i = text.LetterAt(i).End();
      continue;
    }
    if (c.Is('0') || c.Is('#')) return false;
    if (dateLetter) continue;  // only a digit placeholder still decides
    char lc = LowerChar(c.Ascii());
    // A/P is looked for by itself because it holds none of the single letters, while AM/PM is
    // caught by its m. A t counts only in a row of five.
    if (lc == 'd' || lc == 'm' || lc == 'y' || lc == 'h' || lc == 'n' || lc == 's' || lc == 'w' || lc == 'q' ||
        lc == 'c' || text.AsciiAt(c.Offset(), "ttttt") || text.AsciiAt(c.Offset(), "A/P"))
      dateLetter = true;
  }
  return dateLetter;
}

// Goes back through Format with a picture that holds a 0, which is no named format and no date
// picture, so the call ends in FormatNumberSection.
std::string GroupedFixed(double v, int decimals, bool grouped) {
  std::string pic = grouped ? "#,##0" : "0";
  if (decimals > 0) pic += "." + std::string(static_cast<size_t>(decimals), '0');
  return Format(v, pic);
}

}  // namespace

std::string Format(double number, std::string_view picture) {
  if (!std::isfinite(number)) Raise(vbErrOverflow);
  // The named number formats must be tried before IsDatePicture: each of these names holds a
  // letter that would pass for a date part, such as the d of "Fixed" or the c of "Percent".
  if (picture.empty() || IEquals(picture, "General Number")) return CStr(number);
  if (IEquals(picture, "Fixed")) return GroupedFixed(number, 2, false);
  if (IEquals(picture, "Standard")) return GroupedFixed(number, 2, true);
  if (IEquals(picture, "Percent")) return Format(number, "0.00%");
  // The second section has its own parentheses and gets no minus: -1234.5 shows as "($1,234.50)".
  if (IEquals(picture, "Currency")) return Format(number, "$#,##0.00;($#,##0.00)");
  if (IEquals(picture, "Scientific")) return Format(number, "0.00E+00");
  if (IEquals(picture, "Yes/No")) return number != 0 ? "Yes" : "No";
  if (IEquals(picture, "True/False")) return number != 0 ? "True" : "False";
  if (IEquals(picture, "On/Off")) return number != 0 ? "On" : "Off";
  if (IsDatePicture(picture)) return FormatDateWith(VbDate{number}, picture);
  auto sections = SplitSections(picture);
  // A section for negatives says itself how they look, so no minus is added: -5 under "0;(0)" is
  // "(5)". Where that section is empty the first one serves, with a minus.
  if (number < 0 && sections.size() >= 2 && !sections[1].empty())
    return FormatNumberSection(number, sections[1], false);
  // Zero has a section of its own only as the third; without one, or with an empty one, it takes
  // the first.
  if (number == 0 && sections.size() >= 3 && !sections[2].empty())
    return FormatNumberSection(number, sections[2], false);
  return FormatNumberSection(number, sections[0], number < 0);
}

std::string Format(VbDate d, std::string_view picture) {
  // A number picture given a date formats its serial number. An empty picture goes on to
  // FormatDateWith, which shows the general date.
  if (!picture.empty() && !IsDatePicture(picture)) return Format(d.Serial, picture);
  return FormatDateWith(d, picture);
}

std::string Format(std::string_view text, std::string_view picture) {
  if (picture.empty()) return std::string(text);
  // Number comes before date, so text that reads as both is formatted as a number. Text that is
  // neither comes back unchanged, whatever the picture.
  if (IsNumeric(text)) return Format(CDbl(text), picture);
  if (IsDate(text)) return Format(CDate(text), picture);
  return std::string(text);
}

}  // namespace vb

/*
 * Builds date serials from calendar parts, reads them back out of text and takes them apart again.
 * Two readers share the strict check in ExactDate or its like: IsoDate walks a fixed form
 * character by character, while ParseDate splits free text into tokens, lifts the time out and
 * then decides which remaining number is day, month or year. CDate and IsDate are two faces of
 * ParseDate, one raising on failure and the other answering false. The current date and time come
 * from NowSerial, which ParseDate also depends on when the text leaves out the year.
 */
#include "vbrt/runtime/Dates.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <cstdlib>
#include <vector>

#include "vbrt/clock/Clock.h"
#include "vbrt/clock/DateParts.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/runtime/Format.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/Text.h"

namespace vb {

using detail::Parts;

VbDate DateSerial(long year, long month, long day) {
  // The window applies to the year as passed, before months carry, so DateSerial(0, 0, 1) becomes
  // 2000 first and then steps back to December 1999.
  if (year >= 0 && year < 30) year += 2000;
  else if (year >= 30 && year < 100) year += 1900;
  // Months are counted from year 0 so that a month outside 1-12 carries into the year. For (2024,
  // 13, 0) this is 24300, giving y = 2025 and m = 1; the day then adds -1 to 1 January 2025, which
  // is 31 December 2024.
  long months = year * 12 + (month - 1);
  // Division in C++ truncates toward zero, so negative counts are rounded down by hand: -1 gives
  // year -1 and month 12, keeping m within 1-12.
  long y = months >= 0 ? months / 12 : -((-months + 11) / 12);
  int m = static_cast<int>(months - y * 12) + 1;
  if (y < 100 || y > 9999) Raise(vbErrInvalidProcedureCall);
  long long days = detail::SerialDays(y, m, 1) + (day - 1);
  VbDate out{static_cast<double>(days)};
  // The year test above sees only the month's carry; a large or negative day can still move the
  // result, so it is checked again once the day is in.
  detail::CheckRange(out);
  return out;
}

VbDate TimeSerial(long hour, long minute, long second) {
  // Widening before multiplying keeps large hours from overflowing a 32-bit long. Parts may be
  // negative: (1, -15, 0) is 3600 - 900 = 2700 seconds.
  long long s = static_cast<long long>(hour) * 3600 + static_cast<long long>(minute) * 60 + second;
  return detail::FromLinearSeconds(s);
}

std::optional<VbDate> ExactDate(long year, int month, int day, int hour, int minute, int second) {
  // The month is tested before DaysInMonth is called, so that function only ever gets a month from
  // 1 to 12.
  if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > detail::DaysInMonth(year, month))
    return std::nullopt;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
  return detail::Join(detail::SerialDays(year, month, day), hour * 3600LL + minute * 60LL + second);
}

namespace {

// Reads digits at i: at least `least`, at most `most`.
bool ReadDigits(std::string_view text, size_t& i, size_t least, size_t most, long& value) {
  size_t n = 0;
  value = 0;
  while (i < text.size() && n < most && (text[i] >= '0' && text[i] <= '9')) {
    value = value * 10 + (text[i++] - '0');
    ++n;
  }
  return n >= least;
}

// "13:45", "13:45:07" or "13:45:07.250" at i; the fraction's digits as written.
bool ReadTime(std::string_view text, size_t& i, long& h, long& mi, long& s, std::string& fraction) {
  s = 0;
  if (!ReadDigits(text, i, 1, 2, h) || i >= text.size() || text[i++] != ':' || !ReadDigits(text, i, 2, 2, mi))
    return false;
  if (i < text.size() && text[i] == ':') {
    ++i;
    if (!ReadDigits(text, i, 2, 2, s)) return false;
    if (i < text.size() && text[i] == '.') {
      const size_t first = ++i;
      while (i < text.size() && (text[i] >= '0' && text[i] <= '9')) ++i;
      // A point must be followed by a digit: "13:45:07." is refused.
      if (i == first) return false;
      fraction.assign(text.substr(first, i - first));
    }
  }
  return true;
}

}  // namespace

std::optional<VbDate> IsoDate(std::string_view text, std::string* fraction) {
  // The defaults are day zero of the serial, so a time alone yields just a fraction: "13:45" is
  // 49500 of 86400 seconds, about 0.573.
  long y = 1899, mo = 12, d = 30, h = 0, mi = 0, s = 0;
  std::string digits;
  size_t i = 0;
  const size_t dash = text.find('-');
  // A dash ahead of any colon marks a date. With no colon, find gives npos, which is greater than
  // every position, so a bare date passes too.
  if (dash != std::string_view::npos && dash > 0 && text.find(':') > dash) {
    // Nine digits at most keep the year within a 32-bit long; ExactDate then refuses what is over
    // 9999.
    if (!ReadDigits(text, i, 1, 9, y) || i >= text.size() || text[i++] != '-' || !ReadDigits(text, i, 1, 2, mo) ||
        i >= text.size() || text[i++] != '-' || !ReadDigits(text, i, 1, 2, d))
      return std::nullopt;
    // The ++i steps over the blank or "T" and runs only once that separator has been seen. After
    // it a time is required, so a trailing blank fails.
    if (i < text.size() && (text[i] == ' ' || text[i] == 'T') && !ReadTime(text, ++i, h, mi, s, digits))
      return std::nullopt;
  } else if (!ReadTime(text, i, h, mi, s, digits)) {
    return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  const std::optional<VbDate> date = ExactDate(y, static_cast<int>(mo), static_cast<int>(d), static_cast<int>(h),
                                               static_cast<int>(mi), static_cast<int>(s));
  // The caller's string is written only on success, and is then cleared if the text had no
  // fraction. The fraction is not part of the returned date.
  if (date && fraction) *fraction = digits;
  return date;
}

VbDate Now() { return VbDate{NowSerial()}; }
// A serial's whole part is its day and the rest its time of day, on either side of 30 December 1899.
VbDate Date() { return VbDate{std::trunc(NowSerial())}; }
VbDate Time() {
  const double n = NowSerial();
  // Before day zero the difference is negative, hence fabs: -1.25 gives 0.25, which is 06:00.
  return VbDate{std::fabs(n - std::trunc(n))};
}

int Year(VbDate d) { return static_cast<int>(detail::Split(d).year); }
int Month(VbDate d) { return detail::Split(d).month; }
int Day(VbDate d) { return detail::Split(d).day; }
int Hour(VbDate d) { return detail::Split(d).hour; }
int Minute(VbDate d) { return detail::Split(d).minute; }
int Second(VbDate d) { return detail::Split(d).second; }
int Weekday(VbDate d, VbDayOfWeek firstDay) { return detail::WeekdayOf(detail::Split(d).days, firstDay); }

// ---- reading dates -------------------------------------------------------------------------

namespace {

struct Token {
  enum Kind { Number, Word, Sep } kind;
  std::string text;
};

const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
const char* const kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Gives 1-12, or 0 for no month. Abbreviations need three letters, enough to tell all twelve
// apart: "Sept" is 9, while "Ma" could be March or May and is refused.
int MonthOfWord(const std::string& w) {
  for (int i = 0; i < 12; ++i) {
    std::string_view full = kMonthNames[i];
    if (IEquals(w, full) || (w.size() >= 3 && w.size() <= full.size() && IStartsWith(full, w))) return i + 1;
  }
  return 0;
}

bool IsDayWord(const std::string& w) {
  for (auto name : kDayNames) {
    std::string_view full = name;
    if (IEquals(w, full) || (w.size() >= 3 && w.size() <= full.size() && IStartsWith(full, w))) return true;
  }
  return false;
}

// Returns nothing for text it can't read. Blanks are dropped, and separators other than ":" are
// ignored once the time is out, so "5-Mar-2024" and "5 Mar 2024" read alike.
std::optional<VbDate> ParseDate(std::string_view text) {
  std::vector<Token> tokens;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (std::isdigit(c)) {
      size_t j = i;
      while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
      tokens.push_back({Token::Number, std::string(text.substr(i, j - i))});
      i = j;
    } else if (std::isalpha(c)) {
      size_t j = i;
      while (j < text.size() && std::isalpha(static_cast<unsigned char>(text[j]))) ++j;
      tokens.push_back({Token::Word, std::string(text.substr(i, j - i))});
      i = j;
    } else if (c == ' ' || c == '\t') {
      ++i;
    } else if (c == '/' || c == '-' || c == '.' || c == ',' || c == ':') {
      tokens.push_back({Token::Sep, std::string(1, static_cast<char>(c))});
      ++i;
    } else {
      return std::nullopt;
    }
  }
  if (tokens.empty()) return std::nullopt;

  // The time: h:mm[:ss] [AM|PM], or h AM|PM.
  bool hasTime = false;
  long hour = 0, minute = 0, second = 0;
  std::vector<Token> rest;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    bool colonTime = t.kind == Token::Number && i + 2 < tokens.size() && tokens[i + 1].text == ":" &&
                     tokens[i + 2].kind == Token::Number;
    bool ampmTime = t.kind == Token::Number && i + 1 < tokens.size() && tokens[i + 1].kind == Token::Word &&
                    (IEquals(tokens[i + 1].text, "AM") || IEquals(tokens[i + 1].text, "PM"));
    // Only one time is taken. The leftovers of a second one, a colon or an AM/PM word, land in
    // `rest` and make the whole text fail below.
    if (!hasTime && (colonTime || ampmTime)) {
      hasTime = true;
      hour = std::atol(t.text.c_str());
      size_t j = i + 1;
      if (colonTime) {
        minute = std::atol(tokens[i + 2].text.c_str());
        j = i + 3;
        if (j + 1 < tokens.size() && tokens[j].text == ":" && tokens[j + 1].kind == Token::Number) {
          second = std::atol(tokens[j + 1].text.c_str());
          j += 2;
        }
      }
      if (j < tokens.size() && tokens[j].kind == Token::Word &&
          (IEquals(tokens[j].text, "AM") || IEquals(tokens[j].text, "PM"))) {
        if (hour < 1 || hour > 12) return std::nullopt;
        bool pm = IEquals(tokens[j].text, "PM");
        // The remainder turns 12 into 0 before the afternoon is added: 12 AM is 0, 12 PM is 12 and
        // 2 PM is 14.
        hour = hour % 12 + (pm ? 12 : 0);
        ++j;
      }
      if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
      // j is the first token after the time; the loop's own ++i makes up for the 1 taken off.
      i = j - 1;
      continue;
    }
    rest.push_back(t);
  }

  std::vector<long> numbers;
  // Digit counts are kept because the value alone loses leading zeros, and isYear needs them:
  // "0024" counts as a year, "24" does not.
  std::vector<size_t> widths;
  int monthWord = 0;
  bool monthFirst = false;
  for (const auto& t : rest) {
    if (t.kind == Token::Number) {
      numbers.push_back(std::atol(t.text.c_str()));
      widths.push_back(t.text.size());
    } else if (t.kind == Token::Word) {
      int m = MonthOfWord(t.text);
      // A second month name falls through to the day-name test and is rejected there. Day names
      // are accepted but not checked against the date.
      if (m && !monthWord) {
        monthWord = m;
        monthFirst = numbers.empty();
      } else if (!IsDayWord(t.text)) {
        return std::nullopt;
      }
    } else if (t.text == ":") {
      return std::nullopt;
    }
  }

  // No number and no month left means a time alone, possibly beside a day name, and the result
  // carries no date.
  if (numbers.empty() && !monthWord) {
    if (!hasTime) return std::nullopt;
    return TimeSerial(hour, minute, second);
  }

  long y = 0, m = 0, d = 0;
  long thisYear = Year(Date());
  auto isYear = [&](size_t i) { return widths[i] >= 3 || numbers[i] > 31; };
  if (monthWord) {
    m = monthWord;
    if (numbers.size() == 1) {
      if (isYear(0)) {
        y = numbers[0];
        d = 1;
      } else {
        d = numbers[0];
        y = thisYear;
      }
    } else if (numbers.size() == 2) {
      // Year first only when the numbers leave no doubt, as in "2024 March 5"; otherwise day then
      // year, so "5 Mar 24" is 5 March 2024.
      if (isYear(0) && !isYear(1)) {
        y = numbers[0];
        d = numbers[1];
      } else {
        d = numbers[0];
        y = numbers[1];
      }
    } else {
      return std::nullopt;
    }
    (void)monthFirst;
  } else if (numbers.size() == 3) {
    if (isYear(0)) {
      y = numbers[0];
      m = numbers[1];
      d = numbers[2];
    } else {
      m = numbers[0];
      d = numbers[1];
      y = numbers[2];
      // "13/5/2024" starts as month 13, day 5 and is swapped to 13 May. When both are over 12
      // nothing is swapped and the range check below refuses it.
      if (m > 12 && d <= 12) std::swap(m, d);
    }
  } else if (numbers.size() == 2) {
    if (isYear(1)) {
      m = numbers[0];
      d = 1;
      y = numbers[1];
    } else if (isYear(0)) {
      y = numbers[0];
      m = numbers[1];
      d = 1;
    } else {
      m = numbers[0];
      d = numbers[1];
      y = thisYear;
      if (m > 12 && d <= 12) std::swap(m, d);
    }
  } else {
    return std::nullopt;
  }
  // The same two-digit window as DateSerial, but nothing carries over here: "2/30/2024" is
  // refused, not moved to March.
  if (y >= 0 && y < 30) y += 2000;
  else if (y >= 30 && y < 100) y += 1900;
  if (y < 100 || y > 9999 || m < 1 || m > 12 || d < 1 || d > detail::DaysInMonth(y, static_cast<int>(m)))
    return std::nullopt;
  return detail::Join(detail::SerialDays(y, static_cast<int>(m), static_cast<int>(d)),
                      hour * 3600 + minute * 60 + second);
}

}  // namespace

VbDate CDate(std::string_view text) {
  auto d = ParseDate(text);
  if (!d) Raise(vbErrTypeMismatch);
  return *d;
}

bool IsDate(std::string_view text) {
  // A VB error raised while reading counts as "not a date", so callers can ask without a handler.
  try {
    return ParseDate(text).has_value();
  } catch (const VbError&) {
    return false;
  }
}

std::string CStr(VbDate d) { return Format(d, ""); }

}  // namespace vb

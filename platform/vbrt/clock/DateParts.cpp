#include "vbrt/clock/DateParts.h"

#include <cmath>

#include "vbrt/errors/VbError.h"

namespace vb {

namespace detail {

namespace {

// Days from 1 January 1970 of a proleptic Gregorian date (and back): the standard civil algorithm.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, long& y, int& m, int& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long yy = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<long>(yy + (m <= 2));
}

constexpr long long kSerialEpoch = -25569;  // 30 December 1899 in days from 1970

}  // namespace

long long SerialDays(long year, int month, int day) {
  return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kSerialEpoch;
}

bool IsLeap(long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(long y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Whole seconds from the epoch on a straight time line (VB's negative serials count their
// fraction forward from midnight).
long long LinearSeconds(VbDate d) {
  double days = std::trunc(d.Serial);
  double frac = std::fabs(d.Serial - days);
  return static_cast<long long>(days) * 86400 + std::llround(frac * 86400.0);
}

double LinearDays(double serial) {
  const double days = std::trunc(serial);
  return days + std::fabs(serial - days);
}

double SerialOfLinearDays(double days) {
  const double day = std::floor(days);
  return day >= 0 ? days : day - (days - day);
}

VbDate FromLinearSeconds(long long s) {
  long long days = s >= 0 ? s / 86400 : -((-s + 86399) / 86400);
  long long rest = s - days * 86400;
  double frac = static_cast<double>(rest) / 86400.0;
  VbDate out{days >= 0 ? static_cast<double>(days) + frac : static_cast<double>(days) - frac};
  CheckRange(out);
  return out;
}

void CheckRange(VbDate d) {
  // 1 January 100 00:00:00 to 31 December 9999 23:59:59. The first day's serial is -657434 and
  // its times lie below it (their fraction counts forward from midnight as a further negative
  // part), so the day before starts at -657435.
  if (!(d.Serial > -657435.0 && d.Serial < 2958466.0)) Raise(vbErrInvalidProcedureCall);
}

Parts Split(VbDate d) {
  CheckRange(d);  // a serial outside the calendar (or NaN) names no day at all
  long long s = LinearSeconds(d);
  long long days = s >= 0 ? s / 86400 : -((-s + 86399) / 86400);
  long long rest = s - days * 86400;
  Parts p;
  p.days = days;
  CivilFromDays(days + kSerialEpoch, p.year, p.month, p.day);
  p.hour = static_cast<int>(rest / 3600);
  p.minute = static_cast<int>(rest / 60 % 60);
  p.second = static_cast<int>(rest % 60);
  p.timeSeconds = rest;
  return p;
}

VbDate Join(long long days, long long timeSeconds) { return FromLinearSeconds(days * 86400 + timeSeconds); }

int WeekdayOf(long long days, int firstDay) {
  int sunday1 = static_cast<int>(((days + 6) % 7 + 7) % 7) + 1;  // serial 1 was a Sunday
  if (firstDay == vbUseSystemDayOfWeek) firstDay = vbSunday;
  return (sunday1 - firstDay + 7) % 7 + 1;
}

int WeekOfYear(const Parts& p) {
  auto weekStart = [](long long days) { return days - (WeekdayOf(days, vbSunday) - 1); };
  return static_cast<int>((weekStart(p.days) - weekStart(SerialDays(p.year, 1, 1))) / 7 + 1);
}

}  // namespace detail

}  // namespace vb

// Calendar arithmetic shared by the date functions and Format (not part of the run time's face).
#pragma once

#include "vbrt/clock/VbDate.h"

namespace vb::detail {

struct Parts {
  long long days = 0;  // whole days from 30 December 1899
  long year = 0;
  int month = 0, day = 0, hour = 0, minute = 0, second = 0;
  long long timeSeconds = 0;  // seconds since midnight
};

long long SerialDays(long year, int month, int day);
bool IsLeap(long year);
int DaysInMonth(long year, int month);
long long LinearSeconds(VbDate d);
// A serial as days on a straight time line from 30 December 1899, and back: before that day VB's
// serial is the day's number less the time of day (-1.25 is 29 December 06:00), not a point on it.
double LinearDays(double serial);
double SerialOfLinearDays(double days);
VbDate FromLinearSeconds(long long seconds);
void CheckRange(VbDate d);
Parts Split(VbDate d);
VbDate Join(long long days, long long timeSeconds);
int WeekdayOf(long long days, int firstDay);
// The week of the year as Format's "ww" counts it: weeks start on Sunday, week 1 holds 1 January.
int WeekOfYear(const Parts& p);

}  // namespace vb::detail

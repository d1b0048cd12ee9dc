// VB's Date: days since 30 December 1899, the fraction being the time of day. Before that day the
// serial is negative and its fraction still counts forward from midnight (-1.25 is 29 December
// 1899, 06:00), as VB keeps it. Names of days and months are English; the short date is M/d/yyyy
// and the time h:mm:ss AM/PM, the forms an English (United States) Windows gives.
#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

#include "vbrt/clock/VbDate.h"

namespace vb {

// Out-of-range months, days, hours ... carry over as VB's do (DateSerial(2024, 13, 0) is
// 31 December 2024); years 0-29 are 2000-2029 and 30-99 are 1930-1999. Dates outside the years
// 100-9999 raise error 5.
VbDate DateSerial(long year, long month, long day);
VbDate TimeSerial(long hour, long minute, long second);
// The instant the parts name exactly, when they name one a Date can hold: a real day of a month
// in the years 100-9999 (the year as written: 50 is the year 50, so none) and a time of day from
// 00:00:00 to 23:59:59. Nothing carries over and nothing raises: 30 February, 24:00:00 or the year
// 50 give nothing.
std::optional<VbDate> ExactDate(long year, int month, int day, int hour = 0, int minute = 0, int second = 0);
// A date, a time or both as SQL writes them ("2004-03-01", "13:45:07.250", the two joined by a
// blank or a "T"), when they name an instant exactly as ExactDate has it; the digits of a fraction
// of a second, as written, go to `fraction`. Anything else (another form, trailing text) gives
// nothing.
std::optional<VbDate> IsoDate(std::string_view text, std::string* fraction = nullptr);

VbDate Now();      // from the clock of Clock.h (virtual in tests)
VbDate Date();     // today, no time
VbDate Time();     // the time of day, no date

int Year(VbDate d);
int Month(VbDate d);
int Day(VbDate d);
int Hour(VbDate d);
int Minute(VbDate d);
int Second(VbDate d);
int Weekday(VbDate d, VbDayOfWeek firstDay = vbSunday);

// Reads dates and times as CDate does: "5 Mar 2024", "March 5, 2024", "3/5/2024" (month first;
// day first when the month would be over 12), "2024-03-05", with an optional time "14:30",
// "2:30:15 PM". Anything else raises error 13 (IsDate tells beforehand).
VbDate CDate(std::string_view text);
inline VbDate CDate(double serial) { return VbDate{serial}; }
bool IsDate(std::string_view text);
// CStr of a date: the short date, the time, or both ("3/5/2024 2:30:00 PM").
std::string CStr(VbDate d);

}  // namespace vb

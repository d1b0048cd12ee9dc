/*
 * Checks conversions between numbers, booleans and text, the pictures of Format, and date serials,
 * against fixed results. Failures are told apart by the number ErrorOf returns: 6 for a value out
 * of range, 13 for text that doesn't read as the type, 5 for a date outside the calendar. The
 * decimal separator is state that CDbl, CStr and Format share, so tests that depend on it set it
 * through SeparatorScope. Date tests build a serial from parts or text and read it back through
 * Year to Second, CStr or Format.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

#include "vbrt/errors/VbError.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/Dates.h"
#include "vbrt/runtime/Format.h"
#include "support/ErrorOf.h"

namespace {

using namespace vb;

using qvtest::ErrorOf;

// Sets the decimal separator for a block. The member initializer of saved runs before the
// constructor's body, so it holds the separator from before the change; the destructor puts that
// back even when an ASSERT leaves the test early.
struct SeparatorScope {
  char saved = DecimalSeparator();
  explicit SeparatorScope(char c) { SetDecimalSeparator(c); }
  ~SeparatorScope() { SetDecimalSeparator(saved); }
};

TEST(Conversions, WholeNumbersRoundHalfToEven) {
  struct Case {
    double in;
    long out;
  };
  // A tie goes to the even neighbour, so 2.5 and 1.5 both give 2 while 3.5 gives 4; 2.4999 is no
  // tie and simply goes to the nearest.
  for (auto c : std::vector<Case>{{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {2.4999, 2}, {0.5, 0}, {1.5, 2}})
    EXPECT_EQ(CInt(c.in), c.out) << c.in;
  EXPECT_EQ(CLng(2147483647.4), 2147483647);
  EXPECT_EQ(CInt(true), -1);
  EXPECT_EQ(CInt("  12 "), 12);
  EXPECT_EQ(CLng("&HFF"), 255);
  // The range is checked after rounding: 32767.5 is a tie that goes to the even 32768, one more
  // than an Integer holds. 2147483647.5 below fails for a Long the same way, while 2147483647.4
  // rounds down and fits.
  EXPECT_EQ(ErrorOf([] { CInt(32767.5); }), 6);
  EXPECT_EQ(ErrorOf([] { CInt(-32769.0); }), 6);
  EXPECT_EQ(ErrorOf([] { CLng(2147483647.5); }), 6);
  EXPECT_EQ(ErrorOf([] { CInt("12abc"); }), 13);
  EXPECT_EQ(ErrorOf([] { CLng(""); }), 13);
  EXPECT_EQ(ErrorOf([] { CSng(1e300); }), 6);
}

TEST(Conversions, CBool) {
  EXPECT_TRUE(CBool("tRuE"));
  EXPECT_FALSE(CBool("FALSE"));
  EXPECT_TRUE(CBool("-1"));
  EXPECT_TRUE(CBool("2"));
  EXPECT_FALSE(CBool("0"));
  EXPECT_TRUE(CBool(0.5));
  // Text must be True or False in any case, or a number; an empty text is neither, so it raises 13
  // instead of counting as False.
  for (const char* bad : {"yes", "", "True1", "on"}) EXPECT_EQ(ErrorOf([&] { CBool(bad); }), 13) << bad;
}

TEST(Conversions, ValReadsTheLeadingNumber) {
  struct Case {
    const char* in;
    double out;
  };
  // Val stops at the first character that can't continue the number and never fails here: "12e"
  // has an exponent without digits and gives 12, and "1.2.3" ends at its second point. Spaces are
  // skipped even between digits. Four hex digits are read as a signed 16-bit value, so &HFFFF is
  // -1, while &H10000 needs more bits and stays 65536.
  for (auto c : std::vector<Case>{{"12abc", 12},
                                  {"abc", 0},
                                  {"", 0},
                                  {"  1 2 3", 123},
                                  {"-3.5e2x", -350},
                                  {"1.2.3", 1.2},
                                  {"&H1F", 31},
                                  {"&HFFFF", -1},
                                  {"&H10000", 65536},
                                  {"&O17", 15},
                                  {"12e", 12},
                                  {"1,5", 1},
                                  {".5", 0.5}})
    EXPECT_DOUBLE_EQ(Val(c.in), c.out) << c.in;
}

TEST(Conversions, LocaleDecimalSeparator) {
  {
    SeparatorScope comma(',');
    EXPECT_DOUBLE_EQ(CDbl("1,5"), 1.5);
    EXPECT_TRUE(IsNumeric("1,5"));
    EXPECT_EQ(CStr(1.5), "1,5");
    EXPECT_DOUBLE_EQ(Val("1,5"), 1);  // Val ignores the locale
    // With a comma as the decimal separator the thousands are grouped by a point; the picture
    // itself is still written with "," for groups and "." for decimals.
    EXPECT_EQ(Format(1234.5, "#,##0.00"), "1.234,50");
  }
  // The inner block has ended, so this scope saves the separator the test started with, not the
  // comma.
  SeparatorScope dot('.');
  EXPECT_DOUBLE_EQ(CDbl("1,000.25"), 1000.25);
  for (const char* yes : {"12", " -1.5 ", "1e3", "&H1F", "+4"}) EXPECT_TRUE(IsNumeric(yes)) << yes;
  // IsNumeric needs the whole text to be a number, unlike Val: "12abc" and "1e" are refused here
  // although Val reads a number from the start of such texts.
  for (const char* no : {"", "abc", "12abc", "1e", "-", "."}) EXPECT_FALSE(IsNumeric(no)) << no;
}

TEST(Conversions, CStrHexOct) {
  SeparatorScope dot('.');
  EXPECT_EQ(CStr(true), "True");
  EXPECT_EQ(CStr(false), "False");
  EXPECT_EQ(CStr(42), "42");
  EXPECT_EQ(CStr(0.1), "0.1");
  // A Double is written with at most 15 significant digits, which also keeps 0.1 from showing its
  // binary remainder.
  EXPECT_EQ(CStr(1.0 / 3), "0.333333333333333");
  EXPECT_EQ(CStr(-2.5), "-2.5");
  EXPECT_EQ(CStr(1e20), "1E+20");
  EXPECT_EQ(CStr(100.0), "100");
  EXPECT_EQ(CStr(1.5f), "1.5");
  EXPECT_EQ(Hex(255), "FF");
  // A negative number shows its 32-bit two's complement, hence eight digits.
  EXPECT_EQ(Hex(-1), "FFFFFFFF");
  EXPECT_EQ(Hex(256L * 5536), "15A000");
  EXPECT_EQ(Oct(8), "10");
}

TEST(Format, NumberPictures) {
  SeparatorScope dot('.');
  struct Case {
    double v;
    const char* picture;
    const char* out;
  };
  // Format rounds ties away from zero, so 2.5 gives 3 where CInt gives 2. It rounds the decimal
  // digits: the double nearest 1.005 lies just below it, yet the result is 1.01. Sections split by
  // ";" serve positive, negative and zero values, and the negative section supplies its own sign,
  // so -5 becomes "(5)". Digits fill the places from the right around literals, which puts the
  // hyphen of 123-4567 before the last four.
  for (auto c : std::vector<Case>{{5, "00", "05"},
                                  {123, "00", "123"},
                                  {7, "000", "007"},
                                  {0, "00", "00"},
                                  {1234.567, "#,##0.00", "1,234.57"},
                                  {1234567, "#,##0", "1,234,567"},
                                  {0.5, "0%", "50%"},
                                  {1.005, "0.00", "1.01"},
                                  {2.5, "0", "3"},
                                  {0.5, "#.00", ".50"},
                                  {1.5, "0.##", "1.5"},
                                  {-5, "00", "-05"},
                                  {-5, "0;(0)", "(5)"},
                                  {0, "0;(0);\"zero\"", "zero"},
                                  {1234, "0.00E+00", "1.23E+03"},
                                  {1234.5, "Standard", "1,234.50"},
                                  {1234.5, "Fixed", "1234.50"},
                                  {0, "Yes/No", "No"},
                                  {3, "\"Item \"0", "Item 3"},
                                  {1234567, "000-0000", "123-4567"}})
    EXPECT_EQ(Format(c.v, c.picture), c.out) << c.v << " " << c.picture;
  EXPECT_EQ(Format(12.0), "12");
  // Text that reads as a number is formatted as one; other text comes back unchanged, picture or
  // not.
  EXPECT_EQ(Format("12", "000"), "012");
  EXPECT_EQ(Format("abc", "000"), "abc");
}

TEST(Dates, SerialsAndParts) {
  VbDate d = DateSerial(2024, 3, 5);
  EXPECT_DOUBLE_EQ(d.Serial, 45356);
  EXPECT_EQ(DateSerial(1899, 12, 30).Serial, 0);
  // Month 13 of 2024 is January 2025, and day 0 is the day before its first, 31 December 2024.
  EXPECT_EQ(DateSerial(2024, 13, 0), DateSerial(2024, 12, 31));  // carries over
  EXPECT_EQ(DateSerial(2024, 3, 0), DateSerial(2024, 2, 29));
  EXPECT_EQ(DateSerial(24, 1, 1), DateSerial(2024, 1, 1));
  EXPECT_EQ(DateSerial(95, 1, 1), DateSerial(1995, 1, 1));
  EXPECT_EQ(ErrorOf([] { DateSerial(10000, 1, 1); }), 5);
  // A serial counts days from 30 December 1899 in its whole part and the time as a fraction of a
  // day, so a date and a time are joined by adding them.
  VbDate t{d.Serial + TimeSerial(14, 30, 15).Serial};
  EXPECT_EQ(Year(t), 2024);
  EXPECT_EQ(Month(t), 3);
  EXPECT_EQ(Day(t), 5);
  EXPECT_EQ(Hour(t), 14);
  EXPECT_EQ(Minute(t), 30);
  EXPECT_EQ(Second(t), 15);
  EXPECT_EQ(Weekday(d), 3);  // a Tuesday
  EXPECT_EQ(Weekday(d, vbMonday), 2);
  // Before 30 December 1899 the fraction still counts forward.
  VbDate early{-1.25};
  // The whole part -1 is 29 December 1899 and the fraction .25 is six hours into that day; plain
  // arithmetic would land on 18:00 of the 28th.
  EXPECT_EQ(Day(early), 29);
  EXPECT_EQ(Hour(early), 6);
}

// Dates and times as SQL writes them read as the instant they name, or not at all: nothing carries
// over, two-digit years stay what they are, and days before 30 December 1899 keep their time.
TEST(Dates, IsoDatesReadExactlyOrNotAtAll) {
  std::string fraction;
  EXPECT_EQ(IsoDate("1850-06-15 12:30:00"), CDate("6/15/1850 12:30:00 PM"));
  EXPECT_EQ(Hour(*IsoDate("1899-12-28 06:00")), 6);
  EXPECT_EQ(Day(*IsoDate("1899-12-28 06:00")), 28);
  EXPECT_EQ(IsoDate("2004-03-01T13:45:07"), CDate("3/1/2004 1:45:07 PM"));
  EXPECT_EQ(IsoDate("23:59:59.999999", &fraction), TimeSerial(23, 59, 59));
  EXPECT_EQ(fraction, "999999");
  EXPECT_EQ(IsoDate("0100-01-01"), DateSerial(100, 1, 1));
  // The texts cover years before 100, days and times that don't exist, a time zone, and spellings
  // that are nearly right, such as a trailing space or a one-digit second.
  for (const char* none : {"0050-01-01", "0099-12-31", "0001-01-01", "4713-01-01 BC", "2004-02-30", "2004-13-45",
                           "25:61:61", "24:00:00", "infinity", "not a date", "2004-03-01 13:45:07+01", "10000-01-01",
                           "", "2004-03-01 ", "13:45:7"})
    EXPECT_FALSE(IsoDate(none)) << none;
  // DateSerial turns 24 into 2024, but ExactDate takes 50 as the year 50, which lies before the
  // first year a date can hold.
  EXPECT_FALSE(ExactDate(50, 1, 1));
  EXPECT_EQ(ExactDate(9999, 12, 31, 23, 59, 59), CDate("12/31/9999 11:59:59 PM"));
}

// The first day of the calendar holds every time of day, as the last one does: its serial lies
// below -657434 by the time's fraction. The day before it is no date.
TEST(Dates, EveryInstantOfTheFirstAndLastDayIsADate) {
  for (const char* text : {"0100-01-01 00:00:00", "0100-01-01 00:00:01", "0100-01-01 12:00:00",
                           "0100-01-01 23:59:59", "9999-12-31 23:59:59"}) {
    const std::optional<VbDate> date = IsoDate(text);
    // ASSERT ends the test here if the text didn't read, before the empty optional would be
    // dereferenced below.
    ASSERT_TRUE(date) << text;
    char back[32];
    std::snprintf(back, sizeof back, "%04d-%02d-%02d %02d:%02d:%02d", Year(*date), Month(*date), Day(*date),
                  Hour(*date), Minute(*date), Second(*date));
    EXPECT_EQ(std::string(back), text);
  }
  // Midnight of 1 January 100 is -657434; noon adds .5 to the size of the negative serial, giving
  // -657434.5. A lower bound of -657434 would therefore refuse all of that day but its midnight.
  EXPECT_EQ(IsoDate("0100-01-01 12:00:00")->Serial, -657434.5);
  EXPECT_EQ(CStr(*IsoDate("0100-01-01 18:00:00")), "1/1/100 6:00:00 PM");
  EXPECT_EQ(ErrorOf([] { Year(VbDate{-657435.0}); }), 5);
  // 31 December 9999 is 2958465, so this is the first serial past the calendar.
  EXPECT_EQ(ErrorOf([] { Year(VbDate{2958466.0}); }), 5);
}

// Format's "ww": weeks start on Sunday and the week holding 1 January is week 1, whatever day it
// falls on, so the last days of a year can make a 53rd week.
TEST(Format, WeeksOfTheYear) {
  EXPECT_EQ(Format(DateSerial(2024, 1, 1), "ww"), "1");
  EXPECT_EQ(Format(DateSerial(2024, 1, 6), "ww"), "1");  // Saturday of the week holding 1 January
  EXPECT_EQ(Format(DateSerial(2024, 1, 7), "ww"), "2");
  // 1 January 2024 is a Monday, one day into its week. The 31st of December is day 366, so (366 -
  // 1 + 1) / 7 gives 52 whole weeks before it, and it falls in week 53.
  EXPECT_EQ(Format(DateSerial(2024, 12, 31), "ww"), "53");
  EXPECT_EQ(Format(DateSerial(2023, 1, 1), "ww"), "1");  // a Sunday
  EXPECT_EQ(Format(DateSerial(2022, 12, 31), "ww"), "53");
}

TEST(Dates, CDateAndIsDate) {
  VbDate mar5 = DateSerial(2024, 3, 5);
  for (const char* text : {"5 Mar 2024", "05 March 2024", "March 5, 2024", "3/5/2024", "2024-03-05",
                           "Tuesday, March 05, 2024", "5-Mar-24"})
    EXPECT_EQ(CDate(text), mar5) << text;
  EXPECT_EQ(CDate("13/5/2024"), DateSerial(2024, 5, 13));  // day first when the month can't be 13
  VbDate at = CDate("3/5/2024 2:30:15 PM");
  EXPECT_EQ(Hour(at), 14);
  EXPECT_EQ(Second(at), 15);
  EXPECT_EQ(CDate("14:30").Serial, TimeSerial(14, 30, 0).Serial);
  EXPECT_EQ(Hour(CDate("12:05 AM")), 0);
  // CDate carries nothing over, unlike DateSerial: 30 February is refused, and 13/13 fits neither
  // order of day and month. IsDate and CDate are checked on the same texts because they must
  // agree.
  for (const char* bad : {"", "hello", "2/30/2024", "25:00", "1 2 3 4", "13/13/2024", "12:00 XM"}) {
    EXPECT_FALSE(IsDate(bad)) << bad;
    EXPECT_EQ(ErrorOf([&] { CDate(bad); }), 13) << bad;
  }
}

TEST(Dates, ValuesVbCannotHoldRaiseErrors) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(ErrorOf([&] { CStr(inf); }), 6);
  EXPECT_EQ(ErrorOf([] { Format(std::nan(""), "0.00"); }), 6);
  // The percent sign multiplies by 100, which takes 1e307 past the largest Double; the overflow is
  // raised as error 6 and not printed as infinity.
  EXPECT_EQ(ErrorOf([] { Format(1e307, "0%"); }), 6);
  EXPECT_EQ(ErrorOf([] { Year(VbDate{1e10}); }), 5);
  EXPECT_EQ(ErrorOf([] { CStr(VbDate{std::nan("")}); }), 5);
}

TEST(Format, DatePictures) {
  VbDate d{DateSerial(2024, 3, 5).Serial + TimeSerial(14, 7, 9).Serial};
  struct Case {
    const char* picture;
    const char* out;
  };
  // "mm" means minutes after an hour or before seconds, and the month elsewhere. An AM/PM mark
  // switches to the 12-hour clock and its case is kept in the result. "w ww q y" gives weekday 3,
  // week 10, quarter 1 and day of the year 31 + 29 + 5 = 65.
  for (auto c : std::vector<Case>{{"dd mmm yyyy", "05 Mar 2024"},
                                  {"dd mmmm yyyy", "05 March 2024"},
                                  {"dd mmm yy", "05 Mar 24"},
                                  {"dddd dd mmmm yyyy", "Tuesday 05 March 2024"},
                                  {"DD MMM YYYY", "05 Mar 2024"},
                                  {"d/m/yy", "5/3/24"},
                                  {"ddd", "Tue"},
                                  {"hh:nn", "14:07"},
                                  {"hh:mm", "14:07"},
                                  {"h:mm:ss AM/PM", "2:07:09 PM"},
                                  {"hh:mm am/pm", "02:07 pm"},
                                  {"h A/P", "2 P"},
                                  {"mm:ss", "07:09"},
                                  {"w ww q y", "3 10 1 65"},
                                  {"yyyymmdd", "20240305"},
                                  {"\"Day\" d", "Day 5"},
                                  {"Short Date", "3/5/2024"},
                                  {"Long Date", "Tuesday, March 05, 2024"},
                                  {"Short Time", "14:07"},
                                  {"c", "3/5/2024 2:07:09 PM"},
                                  {"ttttt", "2:07:09 PM"},
                                  {"", "3/5/2024 2:07:09 PM"}})
    EXPECT_EQ(Format(d, c.picture), c.out) << c.picture;
  EXPECT_EQ(Format(DateSerial(2024, 3, 5), "dd mmm yyyy"), "05 Mar 2024");
  EXPECT_EQ(CStr(DateSerial(2024, 3, 5)), "3/5/2024");
  // A serial of 0 shows only its time, whereas a whole serial such as the one above shows only its
  // date.
  EXPECT_EQ(CStr(VbDate{0}), "12:00:00 AM");
  EXPECT_EQ(Format(45356.0, "dd mmm yyyy"), "05 Mar 2024");  // a number with a date picture is a date
  EXPECT_EQ(Format("5 Mar 2024", "yyyy-mm-dd"), "2024-03-05");
}

}  // namespace

// Format: VB's one function for numbers, dates and text (Format.cpp). A picture is read by
// character in the project's code page, so a literal character of a double-byte page is copied
// whole whatever its bytes.
#pragma once

#include <string>
#include <string_view>

#include "vbrt/clock/VbDate.h"

namespace vb {

// Format(number, picture): "" gives CStr; named formats "General Number", "Fixed", "Standard",
// "Percent", "Currency", "Scientific", "Yes/No", "True/False", "On/Off"; otherwise a picture of
// 0 # . , % E+ E- with literal text ("..." or \c), in up to four sections (positive; negative;
// zero; Null).
std::string Format(double number, std::string_view picture = "");
// Format(date, picture): "" gives CStr; named formats "General Date", "Long Date", "Medium Date",
// "Short Date", "Long Time", "Medium Time", "Short Time"; otherwise the picture letters
// d dd ddd dddd ddddd dddddd, w ww, m mm mmm mmmm (minutes right after h/hh or right before s/ss),
// q, y, yy yyyy, h hh, n nn, s ss, ttttt, c, AM/PM am/pm A/P a/p AMPM, with / and : and other
// characters as they stand, "quoted text" and \c as literals. Letters are read in any case.
std::string Format(VbDate d, std::string_view picture = "");
// Format of a text: a number is formatted as a number, a date as a date, anything else is
// returned as it is.
std::string Format(std::string_view text, std::string_view picture = "");

}  // namespace vb

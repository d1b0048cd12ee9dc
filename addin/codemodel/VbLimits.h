// What VB loads and compiles: the limits every tool that writes code keeps to. A tool whose result
// would pass one of them writes nothing and says why (ShowVbLimitRefusal), rather than leave the
// user a module VB refuses to load.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv {

inline constexpr long kVbMaxLineLength = 1023;    // characters of one physical line
inline constexpr long kVbMaxContinuations = 24;   // " _" marks in one statement
inline constexpr long kVbMaxNameLength = 255;     // characters of a name
inline constexpr long kVbMaxParameters = 60;      // parameters of one procedure
inline constexpr long kVbMaxModuleNameLength = 40;  // characters of a form's, module's or class's name

// The line-length rule, the one every tool that writes code keeps to: VB reads a physical line of
// at most kVbMaxLineLength characters, and a character is one however many bytes the code page
// spells it with (a double-byte character of 932, 936, 949 or 950 is one, so such a line may hold
// up to twice as many bytes). Every writer counts by LineLength and words a breach by
// LineTooLong, so that the count and the unit the message names are one.
long LineLength(std::string_view line);
bool FitsOnLine(std::string_view line);
// "a line of 1215 characters, and VB takes at most 1023".
std::string LineTooLong(std::string_view line);

// A run of `length` characters (a header's rule) cut to what a line led by `lead` (its indentation
// and comment mark) may still hold.
inline long LengthWithinLine(long length, std::string_view lead) {
  const long room = kVbMaxLineLength - LineLength(lead);
  return length < room ? length : room;
}

// What in these physical lines VB would refuse, as the message's words ("a line of 1215
// characters, and VB takes at most 1023"); empty when they keep to the limits. A line ending in
// " _" goes on on the next one, a comment too, as VB reads them.
std::string VbLimitBreach(const std::vector<std::string>& lines);
// The same for a text to be inserted, its lines parted as InsertLines parts them (CR LF, LF, or a
// CR outside a string literal).
std::string VbLimitBreach(std::string_view text);

// "<command> changed nothing: it would write <breach>.", with the exclamation icon.
void ShowVbLimitRefusal(std::string_view command, std::string_view breach);

}  // namespace qv

// VB's string functions over Windows-1252 bytes, with VB's 1-based positions and VB's errors
// (error 5 for a start before 1 or a negative length), so ported loops keep their arithmetic.
// UCase/LCase and the case-blind comparisons are in Text.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "vbrt/text/Text.h"

namespace vb {

enum VbCompareMethod : int { vbBinaryCompare = 0, vbTextCompare = 1 };

long Len(std::string_view s);

// Mid(s, start[, length]): start < 1 or length < 0 raise error 5; past the end gives "".
std::string Mid(std::string_view s, long start);
std::string Mid(std::string_view s, long start, long length);
std::string Left(std::string_view s, long length);
std::string Right(std::string_view s, long length);

// 1-based position of find, 0 when absent. An empty find is found at start (0 when start is
// past the end of s); an empty s finds nothing.
long InStr(std::string_view s, std::string_view find);
long InStr(long start, std::string_view s, std::string_view find, VbCompareMethod compare = vbBinaryCompare);
// Searches backwards for a match that lies wholly within the first `start` characters
// (start = -1: all of s).
long InStrRev(std::string_view s, std::string_view find, long start = -1,
              VbCompareMethod compare = vbBinaryCompare);

// Blanks only (Chr(32)); tabs and line ends stay.
std::string LTrim(std::string_view s);
std::string RTrim(std::string_view s);
std::string Trim(std::string_view s);
// Trim's and RTrim's text in place, for a caller that only looks at it.
std::string_view TrimView(std::string_view s);
std::string_view RTrimView(std::string_view s);

// As VB: the result begins at `start` (the text before it is dropped); count = -1 replaces all.
std::string Replace(std::string_view s, std::string_view find, std::string_view repl, long start = 1,
                    long count = -1, VbCompareMethod compare = vbBinaryCompare);

// As VB: "" gives no elements; an empty delimiter gives s whole; limit = -1 means no limit, and the
// last element keeps the rest of s.
std::vector<std::string> Split(std::string_view s, std::string_view delim = " ", long limit = -1,
                               VbCompareMethod compare = vbBinaryCompare);
std::string Join(const std::vector<std::string>& parts, std::string_view delim = " ");

// StrConv(s, vbProperCase): the first letter of each word upper case, the rest lower case; words
// are separated by blanks, tabs, line feeds, carriage returns, vertical tabs, form feeds and nulls.
std::string ProperCase(std::string_view s);

std::string Space(long n);
// String(n, ch): n < 0 raises error 5; the text form takes its first character (empty: error 5).
std::string StringOf(long n, char ch);
std::string StringOf(long n, std::string_view ch);

// Asc of the first character (0-255); empty text raises error 5.
int Asc(std::string_view s);
// Chr(0..255); any other code raises error 5.
std::string Chr(long code);

// -1, 0 or 1. Binary compare orders characters by their Unicode values, as VB's strings hold
// them (so "€" sorts after "ÿ"); text compare ignores case.
int StrComp(std::string_view a, std::string_view b, VbCompareMethod compare = vbBinaryCompare);

// text Like pattern: ? one character, * any run, # one digit, [list] / [!list] with ranges a-z.
// A malformed pattern raises error 93.
bool Like(std::string_view text, std::string_view pattern, VbCompareMethod compare = vbBinaryCompare);

}  // namespace vb

// Where a line of a VB source file ends: one rule for every reader of modules, forms, designers and
// project files, whichever editor wrote them, and the byte-order mark some editors put in front.
//
// A file keeps its own convention, the end of its first line. In a file whose lines end in CR
// alone (as old Macintosh editors wrote them) every CR, CR LF and LF ends a line. In a file whose
// lines end in LF or CR LF only an LF ends one (with the CR before it, if any): a lone CR there is
// a character of its line, so a string literal or caption holding one keeps it.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace vb {

// The terminator a physical line had on disk.
enum LineEnd : char { EndCrLf = 'C', EndLf = 'L', EndCr = 'R', EndNone = 'N' };

std::string_view EndText(char end);
// The terminator a line-end text stands for ("\r\n" is EndCrLf); EndNone for anything else.
char EndOfText(std::string_view text);

// The convention of a text: the end of its first line; EndNone when it holds no line end.
char LineEndsOf(std::string_view text);

struct SourceLine {
  std::string_view text;  // without its terminator
  char end;
};

// The line that starts at `from` under the convention; `next` is where the line after it starts.
// A text that stops without a final line end gives a last line marked EndNone.
SourceLine LineAt(std::string_view text, std::size_t from, char convention, std::size_t& next);

// A text as lines. A final terminator ends the last line and adds no empty line after it.
std::vector<SourceLine> SplitSourceLines(std::string_view text, char convention);
inline std::vector<SourceLine> SplitSourceLines(std::string_view text) {
  return SplitSourceLines(text, LineEndsOf(text));
}

// The UTF-8 byte-order mark at the start of a file's bytes, or nothing. It is no part of the
// first line: a reader starts after it, and a file read with it is written back with it.
std::string_view Utf8Mark(std::string_view bytes);

}  // namespace vb

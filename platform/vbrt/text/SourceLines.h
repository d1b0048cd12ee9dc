// Where a line of a VB source file ends: one rule for every reader of modules, forms, designers and
// project files, whichever editor wrote them, and the byte-order mark some editors put in front.
//
// A file keeps its own convention, the end of its first line. In a file whose lines end in CR
// alone (as old Macintosh editors wrote them) every CR, CR LF and LF ends a line. In a file whose
// lines end in LF or CR LF only an LF ends one (with the CR before it, if any): a lone CR there is
// a character of its line, so a string literal or caption holding one keeps it.
#pragma once

#include <cstddef>
#include <cstring>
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

// A text's lines one after another, as SplitSourceLines gives them, without a list of them all:
// each terminator is found once, and the next CR and LF found stay known until the reading
// passes them, so a file of lone CRs and no LF is not rescanned for an LF.
class SourceLineReader {
 public:
  SourceLineReader(std::string_view text, char convention);
  explicit SourceLineReader(std::string_view text) : SourceLineReader(text, LineEndsOf(text)) {}
  // The next line; false once the text is read.
  bool Next(SourceLine& line) {
    if (at_ >= text_.size()) return false;
    line = Line(at_, at_);
    return true;
  }
  // Hands each line left to `take`, in one loop: a file whose lines end in LF or CR LF (nearly
  // every one) is read a LF at a time, without the checks a lone CR's convention needs.
  template <class Take>
  void ForEach(Take take) {
    const std::size_t n = text_.size();
    const char* data = text_.data();
    if (!lone_) {
      for (std::size_t from = at_; from < n;) {
        const void* hit = std::memchr(data + from, '\n', n - from);
        if (!hit) {
          take(SourceLine{std::string_view(data + from, n - from), EndNone});
          break;
        }
        const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
        const bool pair = at > from && data[at - 1] == '\r';
        take(SourceLine{std::string_view(data + from, at - from - pair), pair ? EndCrLf : EndLf});
        from = at + 1;
      }
      at_ = n;
      return;
    }
    for (SourceLine line; Next(line);) take(line);
  }
  // Where the next line starts.
  std::size_t Offset() const { return at_; }
  SourceLine Line(std::size_t from, std::size_t& next) {
    const std::size_t n = text_.size();
    const char* data = text_.data();
    if (lf_ < from) lf_ = Find(data, n, '\n', from);
    if (lone_ && cr_ < from) cr_ = Find(data, n, '\r', from);
    const std::size_t at = lf_ < cr_ ? lf_ : cr_;
    if (at == n) {
      next = n;
      return {from < n ? std::string_view(data + from, n - from) : std::string_view(), EndNone};
    }
    if (data[at] == '\r') {
      const bool pair = at + 1 < n && data[at + 1] == '\n';
      next = at + (pair ? 2 : 1);
      return {std::string_view(data + from, at - from), pair ? EndCrLf : EndCr};
    }
    next = at + 1;
    if (at > from && data[at - 1] == '\r') return {std::string_view(data + from, at - 1 - from), EndCrLf};
    return {std::string_view(data + from, at - from), EndLf};
  }

 private:
  // The first c at or after from; n when there is none.
  static std::size_t Find(const char* data, std::size_t n, char c, std::size_t from) {
    const void* hit = from < n ? std::memchr(data + from, c, n - from) : nullptr;
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - data) : n;
  }

  std::string_view text_;
  bool lone_;
  std::size_t cr_, lf_;
  std::size_t at_ = 0;
};

// A text as lines. A final terminator ends the last line and adds no empty line after it.
std::vector<SourceLine> SplitSourceLines(std::string_view text, char convention);
inline std::vector<SourceLine> SplitSourceLines(std::string_view text) {
  return SplitSourceLines(text, LineEndsOf(text));
}

// The UTF-8 byte-order mark at the start of a file's bytes, or nothing. It is no part of the
// first line: a reader starts after it, and a file read with it is written back with it.
std::string_view Utf8Mark(std::string_view bytes);

}  // namespace vb

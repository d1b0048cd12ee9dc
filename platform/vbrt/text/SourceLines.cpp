#include "vbrt/text/SourceLines.h"

#include <algorithm>
#include <cstring>

namespace vb {

std::string_view EndText(char end) {
  switch (end) {
    case EndCrLf: return "\r\n";
    case EndLf: return "\n";
    case EndCr: return "\r";
    default: return "";
  }
}

char EndOfText(std::string_view text) {
  for (char end : {EndCrLf, EndLf, EndCr})
    if (text == EndText(end)) return end;
  return EndNone;
}

namespace {

// The first c at or after from, by memchr's wide scan (every file of a project is split on
// opening it); the text's size when there is none.
std::size_t Next(std::string_view text, char c, std::size_t from) {
  const std::size_t n = text.size();
  const void* hit = from < n ? std::memchr(text.data() + from, c, n - from) : nullptr;
  return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()) : n;
}

}  // namespace

char LineEndsOf(std::string_view text) {
  const std::size_t cr = Next(text, '\r', 0), lf = Next(text, '\n', 0);
  if (lf < cr) return EndLf;
  if (cr == text.size()) return EndNone;
  return cr + 1 == lf ? EndCrLf : EndCr;
}

namespace {

// Reads lines one after another, each terminator found once: the next CR and LF found stay known
// until the reading passes them, so a file of lone CRs and no LF is not rescanned for an LF.
class Scanner {
 public:
  Scanner(std::string_view text, char convention)
      : text_(text),
        lone_(convention == EndCr),
        cr_(lone_ ? Next(text, '\r', 0) : text.size()),
        lf_(Next(text, '\n', 0)) {}

  SourceLine Line(std::size_t from, std::size_t& next) {
    const std::size_t n = text_.size();
    if (lf_ < from) lf_ = Next(text_, '\n', from);
    if (lone_ && cr_ < from) cr_ = Next(text_, '\r', from);
    const std::size_t at = std::min(lf_, cr_);
    if (at == n) {
      next = n;
      return {text_.substr(std::min(from, n)), EndNone};
    }
    if (text_[at] == '\r') {
      const bool pair = at + 1 < n && text_[at + 1] == '\n';
      next = at + (pair ? 2 : 1);
      return {text_.substr(from, at - from), pair ? EndCrLf : EndCr};
    }
    next = at + 1;
    if (at > from && text_[at - 1] == '\r') return {text_.substr(from, at - 1 - from), EndCrLf};
    return {text_.substr(from, at - from), EndLf};
  }

 private:
  std::string_view text_;
  bool lone_;
  std::size_t cr_, lf_;
};

}  // namespace

SourceLine LineAt(std::string_view text, std::size_t from, char convention, std::size_t& next) {
  return Scanner(text, convention).Line(from, next);
}

std::vector<SourceLine> SplitSourceLines(std::string_view text, char convention) {
  std::vector<SourceLine> out;
  out.reserve(text.size() / 24 + 1);
  Scanner scanner(text, convention);
  for (std::size_t at = 0; at < text.size();) out.push_back(scanner.Line(at, at));
  return out;
}

std::string_view Utf8Mark(std::string_view bytes) {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  return bytes.starts_with(kMark) ? bytes.substr(0, kMark.size()) : std::string_view();
}

}  // namespace vb

/*
 * Splits a VB source text into lines that are views into it, so the text must outlive them.
 * LineEndsOf picks the convention from the first line end, SourceLineReader applies it, and
 * SplitSourceLines and LineAt are thin wrappers over that reader.
 */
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
  // A character not found counts as the text's size, so a LF with no CR is still the smaller.
  if (lf < cr) return EndLf;
  if (cr == text.size()) return EndNone;
  return cr + 1 == lf ? EndCrLf : EndCr;
}

// Without lone CRs cr_ stays at the text's size, so Line stops at LFs only. lone_ must stay
// declared before cr_, whose initializer reads it.
SourceLineReader::SourceLineReader(std::string_view text, char convention)
    : text_(text),
      lone_(convention == EndCr),
      cr_(lone_ ? Find(text.data(), text.size(), '\r', 0) : text.size()),
      lf_(Find(text.data(), text.size(), '\n', 0)) {}

SourceLine LineAt(std::string_view text, std::size_t from, char convention, std::size_t& next) {
  return SourceLineReader(text, convention).Line(from, next);
}

std::vector<SourceLine> SplitSourceLines(std::string_view text, char convention) {
  std::vector<SourceLine> out;
  // A guess of 24 bytes a line: 240 bytes reserve room for 11.
  out.reserve(text.size() / 24 + 1);
  SourceLineReader(text, convention).ForEach([&](const SourceLine& line) { out.push_back(line); });
  return out;
}

std::string_view Utf8Mark(std::string_view bytes) {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  return bytes.starts_with(kMark) ? bytes.substr(0, kMark.size()) : std::string_view();
}

}  // namespace vb

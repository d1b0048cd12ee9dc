/*
 * Writes and reads VB string literals, where the doubling of quotes on writing is undone on
 * reading.
 */
#include "vbrt/text/StringLiteral.h"

namespace vb {

std::string DoubledQuotes(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out;
}

std::string QuotedLiteral(std::string_view text) { return '"' + DoubledQuotes(text) + '"'; }

bool ReadLiteral(std::string_view source, std::size_t& at, std::string& text) {
  if (at >= source.size() || source[at] != '"') return false;
  std::string read;
  for (std::size_t i = at + 1; i < source.size(); ++i) {
    if (source[i] != '"') {
      read += source[i];
    } else if (i + 1 < source.size() && source[i + 1] == '"') {
      read += '"';
      ++i;
    } else {
      // Both outputs are set only here, so an unclosed literal changes neither.
      at = i + 1;
      text = std::move(read);
      return true;
    }
  }
  return false;
}

std::string UnquotedLiteral(std::string_view value) {
  std::size_t at = 0;
  std::string text;
  // The literal must reach the value's end: "a" & "b" closes after 3 of its 9 bytes, so it comes
  // back unchanged.
  if (ReadLiteral(value, at, text) && at == value.size()) return text;
  return std::string(value);
}

}  // namespace vb

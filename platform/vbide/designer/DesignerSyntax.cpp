/*
 * Turns the value part of a designer property line into typed data, and colour numbers back into
 * file text. ParseFileValue splits off the apostrophe comment and picks a kind from the shape of
 * what is left: quoted text goes through ReadLiteral, anything else through ParseNumber, and text
 * that fits neither stays Raw. ParseNumber folds &H and &O numbers into signed 32 bits, and Hex
 * reverses that for colours.
 */
#include "vbide/designer/DesignerSyntax.h"

#include <cstdio>
#include <cstdlib>

#include "vbrt/runtime/Conversions.h"
#include "vbrt/text/StringLiteral.h"
#include "vbrt/text/Text.h"

namespace vbide::syntax {

// Leaves out untouched whenever it returns false.
bool ParseNumber(std::string_view text, double& out) {
  text = vb::TrimBlanksTabs(text);
  if (text.empty()) return false;
  if (text.size() > 2 && text[0] == '&' && (text[1] == 'H' || text[1] == 'h' || text[1] == 'O' || text[1] == 'o')) {
    bool hex = text[1] == 'H' || text[1] == 'h';
    std::string_view digits = text.substr(2);
    if (!digits.empty() && digits.back() == '&') digits.remove_suffix(1);
    // Eleven octal digits carry 33 bits, so &O77777777777 passes here and the mask below cuts it
    // to 32, giving -1.
    if (digits.empty() || digits.size() > (hex ? 8u : 11u)) return false;
    unsigned long long n = 0;
    for (char ch : digits) {
      int d;
      if (ch >= '0' && ch <= '9') d = ch - '0';
      else if (hex && ch >= 'A' && ch <= 'F') d = ch - 'A' + 10;
      else if (hex && ch >= 'a' && ch <= 'f') d = ch - 'a' + 10;
      else return false;
      if (!hex && d > 7) return false;
      n = n * (hex ? 16 : 8) + static_cast<unsigned>(d);
    }
    // &H80000000& and above are negative Longs, as VB reads them.
    n &= 0xFFFFFFFFull;
    out = n > 0x7FFFFFFFull ? static_cast<double>(static_cast<long long>(n) - 0x100000000ll) : static_cast<double>(n);
    return true;
  }
  if (!vb::IsNumberLiteral(text)) return false;
  out = std::strtod(std::string(text).c_str(), nullptr);
  return true;
}

FileValue ParseFileValue(std::string_view s) {
  FileValue v;
  s = vb::TrimBlanksTabs(s);
  std::string_view quoted = s;
  // Only this copy loses the $, because s.front() is tested for it further down.
  if (!quoted.empty() && quoted.front() == '$') quoted.remove_prefix(1);
  if (!quoted.empty() && quoted.front() == '"') {
    std::string text;
    std::size_t i = 0;
    const bool closed = vb::ReadLiteral(quoted, i, text);
    if (!closed) i = quoted.size();
    std::string_view rest = quoted.substr(i);
    // Searching only after the literal keeps an apostrophe inside the quotes, as in "Don't", from
    // starting a comment.
    std::size_t comment = rest.find('\'');
    std::string_view tail = vb::TrimBlanksTabs(comment == std::string_view::npos ? rest : rest.substr(0, comment));
    if (comment != std::string_view::npos) v.comment = std::string(rest.substr(comment + 1));
    v.text = std::string(vb::TrimBlanksTabs(s.substr(0, s.size() - rest.size() + tail.size())));
    if (!closed) {
      v.kind = PropKind::Raw;
      v.value = PropertyValue(v.text);
    } else if (!tail.empty() || s.front() == '$') {
      // "frmMain.frx":0000 and $"frmMain.frx":0000 point into the binary file.
      v.kind = PropKind::CompanionRecord;
    } else {
      v.kind = PropKind::String;
      v.value = PropertyValue(std::move(text));
    }
    return v;
  }
  std::size_t comment = s.find('\'');
  v.text = std::string(vb::TrimBlanksTabs(comment == std::string_view::npos ? s : s.substr(0, comment)));
  if (comment != std::string_view::npos) v.comment = std::string(s.substr(comment + 1));
  double n = 0;
  // Has to come before the decimal branch, where the E in &H000000E0& would be taken for an
  // exponent. &H8000000F& is stored as -2147483633.
  if (v.text.size() > 1 && v.text[0] == '&' && ParseNumber(v.text, n)) {
    v.kind = PropKind::Color;
    v.value = PropertyValue(static_cast<long>(n));
  } else if (ParseNumber(v.text, n)) {
    bool whole = v.text.find_first_of(".eE") == std::string::npos;
    if (whole) {
      // The comment decides: 0 with 'False is a Boolean, 0 with another comment an Enum, a bare 0
      // a Long.
      if ((n == -1 || n == 0) && (vb::IEquals(v.comment, "True") || vb::IEquals(v.comment, "False"))) {
        v.kind = PropKind::Boolean;
        v.value = PropertyValue(n != 0);
      } else {
        v.kind = v.comment.empty() ? PropKind::Long : PropKind::Enum;
        v.value = PropertyValue(static_cast<long>(n));
      }
    } else {
      v.kind = PropKind::Single;
      v.value = PropertyValue(n);
    }
  } else {
    v.kind = PropKind::Raw;
    v.value = PropertyValue(v.text);
  }
  return v;
}

std::string Hex(long value) {
  char buffer[16];
  // Where long has 64 bits, a negative colour would print sixteen digits without the mask;
  // -2147483633 gives &H8000000F&.
  std::snprintf(buffer, sizeof buffer, "&H%08lX&", static_cast<unsigned long>(value) & 0xFFFFFFFFul);
  return buffer;
}

}  // namespace vbide::syntax

#include "vbide/designer/CompanionText.h"

#include <cstdint>
#include <cstdio>

namespace vbide::companion {
namespace {

std::uint32_t Little(std::string_view bytes, std::size_t at, int size) {
  std::uint32_t n = 0;
  for (int i = size - 1; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return n;
}

void PutLittle(std::string& out, std::uint32_t n, int size) {
  for (int i = 0; i < size; ++i) out += static_cast<char>((n >> (8 * i)) & 0xFF);
}

// The text after a length of `size` bytes at `at`, when the whole of it is in the file.
bool TextAfter(std::string_view bytes, std::size_t at, int size, std::string& text) {
  if (at > bytes.size() || bytes.size() - at < static_cast<std::size_t>(size)) return false;
  const std::size_t length = Little(bytes, at, size);
  const std::size_t start = at + static_cast<std::size_t>(size);
  if (bytes.size() - start < length) return false;
  text.assign(bytes.substr(start, length));
  return true;
}

bool ShortText(std::string_view bytes, std::size_t at, std::string& text) {
  if (at >= bytes.size()) return false;
  if (static_cast<unsigned char>(bytes[at]) != 0xFF) return TextAfter(bytes, at, 1, text);
  if (bytes.size() - at >= 3 && Little(bytes, at + 1, 2) == 0xFFFF) return TextAfter(bytes, at + 3, 4, text);
  return TextAfter(bytes, at + 1, 2, text);
}

}  // namespace

bool ParseReference(std::string_view s, Reference& out) {
  Reference r;
  if (!s.empty() && s.front() == '$') {
    r.dollar = true;
    s.remove_prefix(1);
  }
  if (s.size() < 2 || s.front() != '"') return false;
  const std::size_t close = s.find('"', 1);
  if (close == std::string_view::npos || close == 1 || close + 1 >= s.size() || s[close + 1] != ':') return false;
  r.file = std::string(s.substr(1, close - 1));
  std::string_view digits = s.substr(close + 2);
  if (digits.empty() || digits.size() > 8) return false;
  for (char ch : digits) {
    int d;
    if (ch >= '0' && ch <= '9') d = ch - '0';
    else if (ch >= 'A' && ch <= 'F') d = ch - 'A' + 10;
    else if (ch >= 'a' && ch <= 'f') d = ch - 'a' + 10;
    else return false;
    r.offset = r.offset * 16 + static_cast<std::size_t>(d);
  }
  out = std::move(r);
  return true;
}

std::string ReferenceText(const Reference& reference) {
  char offset[24];
  std::snprintf(offset, sizeof offset, "%04zX", reference.offset);
  return std::string(reference.dollar ? "$" : "") + "\"" + reference.file + "\":" + offset;
}

bool ReadText(std::string_view bytes, const Reference& reference, std::string& text, Layout& layout) {
  if (reference.dollar && TextAfter(bytes, reference.offset, 4, text)) {
    layout = Layout::Long;
    return true;
  }
  if (!ShortText(bytes, reference.offset, text)) return false;
  layout = Layout::Short;
  return true;
}

std::string Record(std::string_view text, Layout layout) {
  std::string out;
  const auto length = static_cast<std::uint32_t>(text.size());
  if (layout == Layout::Long) {
    PutLittle(out, length, 4);
  } else if (length < 0xFF) {
    PutLittle(out, length, 1);
  } else if (length < 0xFFFF) {
    out += '\xFF';
    PutLittle(out, length, 2);
  } else {
    out += "\xFF\xFF\xFF";
    PutLittle(out, length, 4);
  }
  out += text;
  return out;
}

}  // namespace vbide::companion

#include "vbide/designer/CompanionText.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "vbrt/Paths.h"

namespace vbide::companion {
namespace {

std::uint32_t Little(std::string_view bytes, int size) {
  std::uint32_t n = 0;
  for (int i = size - 1; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
  return n;
}

void PutLittle(std::string& out, std::uint32_t n, int size) {
  for (int i = 0; i < size; ++i) out += static_cast<char>((n >> (8 * i)) & 0xFF);
}

class Bytes final : public Source {
 public:
  explicit Bytes(std::string bytes) : bytes_(std::move(bytes)) {}
  std::size_t Size() const override { return bytes_.size(); }
  std::string Read(std::size_t at, std::size_t count) const override {
    return at < bytes_.size() ? bytes_.substr(at, count) : std::string();
  }

 private:
  std::string bytes_;
};

class File final : public Source {
 public:
  File(std::filesystem::path path, std::size_t size) : path_(std::move(path)), size_(size) {}
  std::size_t Size() const override { return size_; }
  std::string Read(std::size_t at, std::size_t count) const override {
    if (at >= size_) return {};
    return vb::ReadFileRange(path_, at, std::min(count, size_ - at));
  }

 private:
  std::filesystem::path path_;
  std::size_t size_;
};

class Tail final : public Source {
 public:
  Tail(SourceRef base, std::string tail) : base_(std::move(base)), tail_(std::move(tail)) {}
  std::size_t Size() const override { return BaseSize() + tail_.size(); }
  std::string Read(std::size_t at, std::size_t count) const override {
    std::string out;
    const std::size_t base = BaseSize();
    if (at < base) {
      out = base_->Read(at, std::min(count, base - at));
      if (out.size() < std::min(count, base - at)) return out;
    }
    const std::size_t from = at < base ? 0 : at - base;
    if (from < tail_.size()) out += tail_.substr(from, count - out.size());
    return out;
  }

 private:
  std::size_t BaseSize() const { return base_ ? base_->Size() : 0; }
  SourceRef base_;
  std::string tail_;
};

// The `size`-byte length at `at`, when the file holds it.
bool LengthAt(const Source& bytes, std::size_t at, int size, std::uint32_t& length) {
  const std::string part = bytes.Read(at, static_cast<std::size_t>(size));
  if (part.size() != static_cast<std::size_t>(size)) return false;
  length = Little(part, size);
  return true;
}

// The text after a length of `size` bytes at `at`, when the whole of it is in the file.
bool TextAfter(const Source& bytes, std::size_t at, int size, std::string& text) {
  std::uint32_t length = 0;
  if (at > bytes.Size() || !LengthAt(bytes, at, size, length)) return false;
  const std::size_t start = at + static_cast<std::size_t>(size);
  if (bytes.Size() - start < length) return false;
  std::string read = bytes.Read(start, length);
  if (read.size() != length) return false;
  text = std::move(read);
  return true;
}

bool ShortText(const Source& bytes, std::size_t at, std::string& text) {
  std::uint32_t marker = 0, wide = 0;
  if (!LengthAt(bytes, at, 1, marker)) return false;
  if (marker != 0xFF) return TextAfter(bytes, at, 1, text);
  if (LengthAt(bytes, at + 1, 2, wide) && wide == 0xFFFF) return TextAfter(bytes, at + 3, 4, text);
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

bool IsBeside(std::string_view fileName) {
  return !fileName.empty() && fileName != "." && fileName != ".." &&
         fileName.find_first_of("\\/:") == std::string_view::npos;
}

SourceRef FromBytes(std::string bytes) { return std::make_shared<Bytes>(std::move(bytes)); }

SourceRef FromFile(const std::filesystem::path& path) {
  vb::CheckReadable(path);
  const auto stamp = vb::StampOf(path);
  return std::make_shared<File>(path, stamp ? static_cast<std::size_t>(stamp->Size) : 0);
}

SourceRef Appended(SourceRef base, std::string tail) { return std::make_shared<Tail>(std::move(base), std::move(tail)); }

bool ReadText(const Source& bytes, const Reference& reference, std::string& text, Layout& layout) {
  // VB writes a $ record with a 4-byte length only; one that does not fit is no short record.
  const bool whole = reference.dollar ? TextAfter(bytes, reference.offset, 4, text) : ShortText(bytes, reference.offset, text);
  if (whole) layout = reference.dollar ? Layout::Long : Layout::Short;
  return whole;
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

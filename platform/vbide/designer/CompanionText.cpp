#include "vbide/designer/CompanionText.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "vbrt/files/Paths.h"
#include "vbrt/text/CodePage.h"
#include "vbrt/text/SourceLines.h"
#include "vbrt/text/Text.h"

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

// A record's lengths, read in order a window at a time, so that a list of many items costs a few
// reads and nothing past the record.
class Cursor {
 public:
  Cursor(const Source& bytes, std::size_t at) : bytes_(bytes), at_(at) {}
  std::size_t At() const { return at_; }
  // Whether a length or a skip failed for want of bytes: the record runs into the file's end.
  bool RanOut() const { return ranOut_; }
  void RunOut() { ranOut_ = true; }
  // The `size`-byte length here, when the file holds it.
  bool Length(int size, std::uint32_t& length) {
    const auto need = static_cast<std::size_t>(size);
    if (at_ < from_ || at_ - from_ + need > window_.size()) {
      from_ = at_;
      window_ = bytes_.Read(at_, kWindow);
      if (window_.size() < need) {
        ranOut_ = true;
        return false;
      }
    }
    length = Little(std::string_view(window_).substr(at_ - from_), size);
    at_ += need;
    return true;
  }
  // Past `count` bytes, when the file holds them.
  bool Skip(std::size_t count) {
    if (at_ > bytes_.Size() || bytes_.Size() - at_ < count) {
      ranOut_ = true;
      return false;
    }
    at_ += count;
    return true;
  }

 private:
  static constexpr std::size_t kWindow = 64 * 1024;
  const Source& bytes_;
  std::size_t at_;
  std::size_t from_ = 0;
  std::string window_;
  bool ranOut_ = false;
};

// The length of a text record at the cursor, the cursor left at its text.
bool TextLength(Cursor& at, Layout layout, std::uint32_t& length) {
  if (layout == Layout::Long) return at.Length(4, length);
  if (!at.Length(1, length)) return false;
  if (length != 0xFF) return true;
  if (!at.Length(2, length)) return false;
  return length != 0xFFFF || at.Length(4, length);
}

// A list longer than any text VB stores is never taken for whole, so that judging one reads a
// megabyte or two at the most, whatever its items claim. An empty one is its count alone.
bool ListWhole(Cursor& at) {
  const std::size_t start = at.At();
  std::uint32_t count = 0, longest = 0, length = 0;
  if (!at.Length(2, count)) return false;
  if (count == 0) return true;
  if (!at.Length(2, longest)) return false;
  for (std::uint32_t i = 0; i < count; ++i)
    if (!at.Length(2, length) || !at.Skip(length) || at.At() - start > kLongestText) return false;
  return true;
}

// The picture's own length must fit the record's; an OLE object's record holds its class id at
// least. Only the lengths are read: a picture of any size costs nothing to judge.
bool PictureWhole(const Source& bytes, Cursor& at) {
  constexpr std::uint32_t kClassId = 16;
  std::uint32_t length = 0, picture = 0;
  if (!at.Length(4, length)) return false;
  const std::size_t body = at.At();
  if (!at.Skip(length)) return false;
  if (bytes.Read(body, 4) != std::string_view("lt\0\0", 4)) return length >= kClassId;
  Cursor inner(bytes, body + 4);
  return length >= 8 && inner.Length(4, picture) && picture <= length - 8;
}

// The header holds "LB", two bytes, then the length of the data after the header.
bool BlobWhole(const Source& bytes, Cursor& at) {
  constexpr std::size_t kHeader = 24;
  std::uint32_t length = 0;
  const std::size_t start = at.At();
  const std::string mark = bytes.Read(start, 2);
  if (mark.size() < 2) at.RunOut();
  if (mark != "LB" || !at.Skip(4) || !at.Length(4, length)) return false;
  return at.Skip(kHeader - 8) && at.Skip(length);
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
  // By character: 表示.frx (95 5C 8E A6 in 932) names no folder.
  return !fileName.empty() && fileName != "." && fileName != ".." &&
         vb::FindFirstOfByCharacter(fileName, "\\/:") == std::string_view::npos;
}

bool NamesFile(std::string_view lineFile, std::string_view fileName) {
  // The folders the path walks through, "." dropped and ".." taking back the one before it; it
  // reaches the designer's folder only where it never climbs above it.
  std::vector<std::string_view> folders;
  while (true) {
    const std::size_t cut = vb::FindCodePageSeparator(lineFile);
    if (cut == std::string_view::npos || cut >= lineFile.size()) break;
    const std::string_view part = lineFile.substr(0, cut);
    lineFile.remove_prefix(cut + 1);
    if (part == "..") {
      if (folders.empty()) return false;
      folders.pop_back();
    } else if (part != ".") {
      if (part.empty() || vb::FindFirstOfByCharacter(part, ":") != std::string_view::npos) return false;
      folders.push_back(part);
    }
  }
  return folders.empty() && vb::IEquals(lineFile, fileName);
}

SourceRef FromBytes(std::string bytes) { return std::make_shared<Bytes>(std::move(bytes)); }

SourceRef FromFile(const std::filesystem::path& path) {
  vb::CheckReadable(path);
  const auto stamp = vb::StampOf(path);
  return std::make_shared<File>(path, stamp ? static_cast<std::size_t>(stamp->Size) : 0);
}

SourceRef Appended(SourceRef base, std::string tail) { return std::make_shared<Tail>(std::move(base), std::move(tail)); }

RecordKind KindOf(std::string_view library, std::string_view property, const Reference& reference) {
  // VB writes a $ record with a 4-byte length only, for a text of any property.
  if (reference.dollar) return RecordKind::LongText;
  // An ActiveX control's lines name its properties "Object.Name" as well; an element of an
  // indexed property ("TabPicture(2)") is of the property's kind.
  if (const std::size_t dot = property.rfind('.'); dot != std::string_view::npos) property.remove_prefix(dot + 1);
  if (const std::size_t open = property.find('('); open != std::string_view::npos) property = property.substr(0, open);
  if (vb::IEquals(property, "List")) return RecordKind::List;
  if (vb::IEquals(property, "ItemData")) return RecordKind::ItemData;
  if (vb::IEndsWith(property, "Picture") || vb::IEndsWith(property, "Icon") || vb::IEquals(property, "ToolboxBitmap") ||
      vb::IEquals(property, "SpreadDesigner"))
    return RecordKind::Picture;
  if (vb::IEquals(property, "OleObjectBlob")) return RecordKind::ObjectBlob;
  if (!vb::IEquals(library, "VB")) {
    for (std::string_view own : {"Bindings", "TabGuid", "PropertyPages"})
      if (vb::IEquals(property, own)) return RecordKind::Other;
    return RecordKind::ControlText;
  }
  for (std::string_view text : {"Text", "Caption", "Tag", "ToolTipText"})
    if (vb::IEquals(property, text)) return RecordKind::ShortText;
  return RecordKind::Other;
}

const char* KindName(RecordKind kind) {
  switch (kind) {
    case RecordKind::LongText: return "$ text";
    case RecordKind::ShortText: return "text";
    case RecordKind::List: return "list";
    case RecordKind::ItemData: return "item data";
    case RecordKind::Picture: return "picture";
    case RecordKind::ObjectBlob: return "object blob";
    case RecordKind::ControlText: return "control's text";
    case RecordKind::Other: break;
  }
  return "control's own";
}

std::vector<Pointer> PointersOf(std::string_view block) {
  std::vector<Pointer> out;
  // The library of each Begin block open; a property block (BeginProperty) sets its control's.
  std::vector<std::string_view> libraries;
  std::size_t number = 0;
  for (const vb::SourceLine& l : vb::SplitSourceLines(block)) {
    ++number;
    const std::string_view line = vb::TrimBlanksTabs(l.text);
    if (vb::IStartsWith(line, "Attribute VB_Name")) break;
    const std::size_t blank = line.find(' ');
    const std::string_view word = line.substr(0, blank);
    if (vb::IEquals(word, "Begin")) {
      std::string_view type = blank == std::string_view::npos ? std::string_view() : vb::TrimBlanksTabs(line.substr(blank + 1));
      type = type.substr(0, type.find(' '));
      libraries.push_back(type.substr(0, type.find('.')));
      continue;
    }
    if (vb::IEquals(word, "BeginProperty")) {
      libraries.push_back(libraries.empty() ? std::string_view() : libraries.back());
      continue;
    }
    if ((vb::IEquals(line, "End") || vb::IEquals(line, "EndProperty")) && !libraries.empty()) {
      libraries.pop_back();
      continue;
    }
    const std::size_t eq = line.find('=');
    Reference reference;
    if (eq == std::string_view::npos || !ParseReference(vb::TrimBlanksTabs(line.substr(eq + 1)), reference)) continue;
    out.push_back({number, line, vb::TrimBlanksTabs(line.substr(0, eq)),
                   libraries.empty() ? std::string_view() : libraries.back(), std::move(reference)});
  }
  return out;
}

namespace {

// RecordEnd, and for a record not held whole whether it runs into the file's end.
std::optional<std::size_t> Judge(const Source& bytes, const Reference& reference, RecordKind kind, bool& ranOut) {
  Cursor at(bytes, reference.offset);
  ranOut = false;
  std::uint32_t length = 0;
  bool whole = false;
  switch (kind) {
    case RecordKind::LongText:
    case RecordKind::ShortText:
      whole = TextLength(at, kind == RecordKind::LongText ? Layout::Long : Layout::Short, length) && at.Skip(length);
      break;
    case RecordKind::List:
    case RecordKind::ItemData:
      whole = ListWhole(at);
      break;
    case RecordKind::ObjectBlob:
      whole = BlobWhole(bytes, at);
      break;
    case RecordKind::ControlText:
      whole = at.Length(4, length) && at.Skip(length);
      break;
    case RecordKind::Picture:
      whole = PictureWhole(bytes, at);
      break;
    case RecordKind::Other:
      if (reference.offset < bytes.Size()) return std::string::npos;
      at.RunOut();
      break;
  }
  if (!whole) {
    ranOut = at.RanOut();
    return std::nullopt;
  }
  return at.At();
}

}  // namespace

std::optional<std::size_t> RecordEnd(const Source& bytes, const Reference& reference, RecordKind kind) {
  bool ranOut = false;
  return Judge(bytes, reference, kind, ranOut);
}

bool RunsIntoTheEnd(const Source& bytes, const Reference& reference, RecordKind kind) {
  bool ranOut = false;
  return !Judge(bytes, reference, kind, ranOut) && ranOut;
}

std::optional<std::uint32_t> LengthAt(const Source& bytes, std::size_t offset) {
  Cursor at(bytes, offset);
  std::uint32_t length = 0;
  if (!at.Length(4, length)) return std::nullopt;
  return length;
}

std::optional<std::size_t> OwnLengthEnd(const Source& bytes, std::size_t offset, std::size_t until) {
  const std::optional<std::uint32_t> length = LengthAt(bytes, offset);
  if (until > bytes.Size() || !length || offset + 4 > until || *length > until - offset - 4) return std::nullopt;
  return offset + 4 + *length;
}

// Each place of the run is reached from the start through zero bytes and whole texts, or not: a
// text may be read in either layout, so every place reached is tried in both.
bool DeadTexts(const Source& bytes, std::size_t from, std::size_t until) {
  if (from > until || until > bytes.Size() || until - from > kLongestText) return false;
  const std::string run = bytes.Read(from, until - from);
  std::vector<bool> reached(run.size() + 1, false);
  reached[0] = true;
  const auto Reach = [&](std::size_t at, std::size_t length) {
    if (at <= run.size() && run.size() - at >= length) reached[at + length] = true;
  };
  for (std::size_t i = 0; i < run.size(); ++i) {
    if (!reached[i]) continue;
    if (run[i] == '\0') {
      reached[i + 1] = true;
      continue;
    }
    const std::string_view rest = std::string_view(run).substr(i);
    if (rest.size() >= 4) Reach(i + 4, Little(rest, 4));
    const std::uint32_t one = static_cast<unsigned char>(rest[0]);
    if (one != 0xFF) Reach(i + 1, one);
    else if (rest.size() >= 3 && Little(rest.substr(1), 2) != 0xFFFF) Reach(i + 3, Little(rest.substr(1), 2));
    else if (rest.size() >= 7) Reach(i + 7, Little(rest.substr(3), 4));
  }
  return reached[run.size()];
}

bool HoldsWhole(const Source& bytes, const Reference& reference, RecordKind kind) {
  return RecordEnd(bytes, reference, kind).has_value();
}

bool ReadText(const Source& bytes, const Reference& reference, std::string& text, Layout& layout) {
  const Layout kind = reference.dollar ? Layout::Long : Layout::Short;
  Cursor at(bytes, reference.offset);
  std::uint32_t length = 0;
  if (!TextLength(at, kind, length) || length > kLongestText) return false;
  std::string read = bytes.Read(at.At(), length);
  if (read.size() != length) return false;
  text = std::move(read);
  layout = kind;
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

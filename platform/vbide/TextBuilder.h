// A text built from pieces, most of which are, in order, the bytes of a text already held: the
// file a module was read from, which its line store keeps as its first buffer. While each piece
// is the next bytes of that text the builder only follows along, so a module that comes out as
// it was read (every file of a save-all of an unchanged project) is written from the bytes held,
// never copied; at the first piece that differs it copies what matched and goes on appending.
// Internal to vbide.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace vbide::detail {

class TextBuilder {
 public:
  // `source` must outlast the builder and what Text() returns (a module's buffer lasts until
  // the module changes); `expected` is the size to reserve should the text differ.
  TextBuilder(std::string_view source, std::size_t expected) : source_(source), expected_(expected) {}

  TextBuilder& append(std::string_view piece) {
    if (copied_) {
      out_.append(piece);
    } else if (Follows(piece)) {
      at_ += piece.size();
    } else {
      copied_ = true;
      out_.reserve(std::max(expected_, at_ + piece.size()));
      out_.append(source_.substr(0, at_)).append(piece);
    }
    return *this;
  }

  // The text so far: a view of the source while it is the source's first bytes.
  std::string_view Text() const { return copied_ ? std::string_view(out_) : source_.substr(0, at_); }
  std::string Take() { return copied_ ? std::move(out_) : std::string(Text()); }

 private:
  // A view of the source's next bytes is taken without a look at them.
  bool Follows(std::string_view piece) const {
    if (piece.empty()) return true;
    if (piece.size() > source_.size() - at_) return false;
    const char* next = source_.data() + at_;
    return piece.data() == next || std::memcmp(piece.data(), next, piece.size()) == 0;
  }

  std::string_view source_;
  std::size_t expected_ = 0;
  std::size_t at_ = 0;  // the source's bytes the text is so far
  bool copied_ = false;
  std::string out_;
};

}  // namespace vbide::detail

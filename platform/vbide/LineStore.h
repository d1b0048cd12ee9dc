// The text of a code module's lines, kept in a few large buffers of the module's own instead of a
// string per line: a module read from disk holds its code in one buffer, and each line is an entry
// of 8 bytes (where, how long) in a GapVector, so a top-down pass of edits still moves each entry
// once. The buffers lie one after the other in one range of places: the first (the file's) from 0,
// each later one after the one before, so a line of the first is found without a search and one
// of the others by a look through the few buffers. Internal to vbide.
//
// A buffer is never moved or changed once written. A replaced or inserted line's text is appended
// (to the last buffer while it has room, else to a new one); the text it stood for before stays
// where it was, unused. That unused text is reclaimed, by copying the live lines into one new
// buffer, only when it outgrows the live text and only at a load, an insert or a delete: the points
// where the entries move anyway. So a view of a line stays valid until lines are inserted or deleted,
// however many other lines are replaced meanwhile (a view of a replaced line still reads its old
// text).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vbide/GapVector.h"

namespace vbide::detail {

class LineStore {
 public:
  // Where a line's text lies: its place in the range of the buffers, and how long it is.
  struct Piece {
    std::uint32_t where = 0;
    std::uint32_t length = 0;
  };

  std::size_t size() const { return lines_.size(); }
  bool empty() const { return lines_.empty(); }
  std::string_view operator[](std::size_t i) const {
    const Piece& p = lines_[i];
    if (p.where < chunks_[0].bytes.size()) return {chunks_[0].bytes.data() + p.where, p.length};
    return {At(p.where), p.length};
  }
  std::string_view back() const { return (*this)[size() - 1]; }
  // The length of every line together (without line ends).
  std::size_t TextSize() const { return live_; }

  // The lines are pieces of `text`, which becomes the store's only buffer:
  // a module read from disk keeps the bytes it was read into, and nothing is copied line by line.
  void Load(std::string text, std::vector<Piece> lines);
  void Replace(std::size_t at, std::string_view text);
  // The texts may be views of the store's own lines: they are copied before anything is reclaimed.
  void Insert(std::size_t at, const std::vector<std::string_view>& texts);
  void Erase(std::size_t at, std::size_t count);

 private:
  struct Chunk {
    std::string bytes;  // sized once, written only past `used`, never resized
    std::size_t base = 0;  // its first byte's place
    std::size_t used = 0;
  };

  // The byte at a place beyond the first buffer.
  const char* At(std::uint32_t where) const;

  // Room for n more bytes at the end of the last buffer; returns where they go.
  Piece Room(std::size_t n);
  Piece Append(std::string_view text);
  // Copies the live lines into one new buffer with `extra` bytes of room after them; returns the
  // buffers they were read from.
  std::vector<Chunk> Compact(std::size_t extra);
  bool Wasteful() const { return written_ - live_ > live_; }

  GapVector<Piece> lines_;
  std::vector<Chunk> chunks_;
  std::size_t live_ = 0;     // bytes the lines hold
  std::size_t written_ = 0;  // bytes written to the buffers, the lines' and the unused
};

}  // namespace vbide::detail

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
// buffer, once it outgrows the live text (Limits::wasteRatio times), at any change: a load, a
// replace, an insert or a delete. So a view of a line lasts until the next change, unless the
// store keeps its text (Keep): then nothing is reclaimed and every view, of a replaced or deleted
// line too, lasts until the store lets its text go again. The code module keeps it while an edit
// that may be taken back is open: the pieces it would put back point at that text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vbide/GapVector.h"
#include "vbide/TextBuilder.h"
#include "vbrt/files/Paths.h"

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
  // The first buffer's text: the file a module was read from, as read (unless reclaimed since).
  std::string_view Source() const;
  // Which first buffer the store holds: another number once Load or a reclaim makes a new one
  // (the bytes Source() had stay as they were while the number does).
  std::uint64_t SourceMade() const { return sourceMade_; }
  // Whether the store holds what Load took, as it took it: no line replaced, put in, taken out or
  // put back since (a call counts, whatever it changed), nothing reclaimed, so the first buffer is
  // the text Load was handed (Load drops a form's designer block by reclaiming).
  bool AsLoaded() const { return changes_ == loadedAt_; }
  // Appends lines [from, to) to out, each followed by the text of its end (ends[i], a
  // vb::LineEnd). A run of lines that lie one after the other in the first buffer, each end
  // between them, goes as one piece.
  void AppendLines(TextBuilder& out, std::size_t from, std::size_t to, const GapVector<char>& ends) const;
  // The length of every line together (without line ends).
  std::size_t TextSize() const { return live_; }
  // The bytes the buffers take, the unused text and the room not yet written included.
  std::size_t HeldSize() const;

  // How much the buffers may take in all, and how much unused text they may hold before it is
  // reclaimed; one setting for the process, which tests make small. A change that would take the
  // buffers past the cap (after reclaiming what it may) fails with error 7 and changes nothing.
  struct Limits {
    std::size_t cap = 0xFFFFFFFFu;  // a piece's place is 32 bits
    std::size_t wasteRatio = 1;     // unused text beyond this many times the live text is reclaimed
  };
  static Limits& Bounds();

  // The lines are pieces of `text`, which becomes the store's only buffer:
  // a module read from disk keeps the bytes it was read into, and nothing is copied line by line.
  void Load(vb::ByteBuffer text, std::vector<Piece> lines);
  void Replace(std::size_t at, std::string_view text);
  // The texts may be views of the store's own lines: they are copied before anything is reclaimed.
  void Insert(std::size_t at, const std::vector<std::string_view>& texts);
  void Erase(std::size_t at, std::size_t count);

  // While kept, the text that changes leave unused stays where it is and no view ends; letting go
  // reclaims it when it has grown too much.
  void Keep(bool keep);
  // What a change took away, to be put back while the text is kept: the piece a Replace replaced,
  // the pieces an Erase removed.
  Piece PieceAt(std::size_t i) const { return lines_[i]; }
  void PutBack(std::size_t at, Piece was);
  std::vector<Piece> Pieces(std::size_t at, std::size_t count) const;
  void PutBack(std::size_t at, std::vector<Piece> erased);

 private:
  struct Chunk {
    vb::ByteBuffer bytes;  // sized once, written only past `used`, never resized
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
  bool Wasteful() const { return written_ - live_ > live_ * Bounds().wasteRatio; }
  // Whether n more bytes fit without going past the cap.
  bool Fits(std::size_t n) const;
  // Before n bytes are appended (unless the text is kept): reclaims when the unused text has grown
  // too much or the bytes would not fit otherwise. Returns the old buffers, which the caller keeps
  // until it has copied texts that may be views of them.
  std::vector<Chunk> MakeRoom(std::size_t n);

  GapVector<Piece> lines_;
  std::vector<Chunk> chunks_;
  std::size_t live_ = 0;     // bytes the lines hold
  std::size_t written_ = 0;  // bytes written to the buffers, the lines' and the unused
  bool kept_ = false;
  std::uint64_t sourceMade_ = 0;
  // Up by one at every call that may change the lines or the buffers, Load's own included;
  // loadedAt_ is the count right after Load took its text.
  std::uint64_t changes_ = 0, loadedAt_ = ~std::uint64_t{0};
};

}  // namespace vbide::detail

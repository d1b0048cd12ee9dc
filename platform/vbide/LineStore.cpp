#include "vbide/LineStore.h"

#include <algorithm>
#include <cstring>

#include "vbrt/errors/VbError.h"
#include "vbrt/text/SourceLines.h"

namespace vbide::detail {

namespace {

constexpr std::size_t kMinChunk = 256;

[[noreturn]] void OutOfRoom() {
  vb::Raise(vb::vbErrOutOfMemory, "VBIDE.CodeModule", "Out of memory: a module's text is limited to 4 GiB");
}

// A buffer of n bytes, written only as lines go in.
vb::ByteBuffer Buffer(std::size_t n) { return vb::ByteBuffer(std::max<std::size_t>(n, 32), n); }

}  // namespace

LineStore::Limits& LineStore::Bounds() {
  static Limits limits;
  return limits;
}

std::size_t LineStore::HeldSize() const {
  std::size_t n = 0;
  for (const Chunk& c : chunks_) n += c.bytes.capacity();
  return n;
}

const char* LineStore::At(std::uint32_t where) const {
  std::size_t k = chunks_.size() - 1;
  while (chunks_[k].base > where) --k;
  return chunks_[k].bytes.data() + (where - chunks_[k].base);
}

std::string_view LineStore::Source() const {
  if (chunks_.empty()) return {};
  return chunks_[0].bytes.View().substr(0, chunks_[0].used);
}

void LineStore::AppendLines(TextBuilder& out, std::size_t from, std::size_t to, const GapVector<char>& ends) const {
  char end = vb::EndNone;
  std::string_view endText = vb::EndText(end);
  auto endOf = [&](std::size_t i) {
    if (ends[i] != end) endText = vb::EndText(end = ends[i]);
    return endText;
  };
  const std::string_view source = Source();
  std::size_t i = from;
  while (i < to) {
    // The longest run from line i whose lines and ends lie one after the other in the source.
    const std::size_t first = i;
    const std::size_t start = lines_[i].where;
    std::size_t stop = start;
    for (; i < to; ++i) {
      const Piece p = lines_[i];
      if (p.where != stop) break;
      const std::string_view e = endOf(i);
      const std::size_t after = std::size_t{p.where} + p.length;
      if (after > source.size() || e.size() > source.size() - after) break;
      // An end is at most two bytes ("\r\n").
      if (!e.empty() && (source[after] != e[0] || (e.size() > 1 && source[after + 1] != e[1]))) break;
      stop = after + e.size();
    }
    if (i > first) {
      out.append(source.substr(start, stop - start));
    } else {
      out.append((*this)[i]).append(endOf(i));
      ++i;
    }
  }
}

void LineStore::Load(vb::ByteBuffer text, std::vector<Piece> lines) {
  if (text.size() > Bounds().cap) OutOfRoom();
  live_ = 0;
  for (const Piece& p : lines) live_ += p.length;
  written_ = text.size();
  chunks_.clear();
  chunks_.push_back({std::move(text), 0, written_});
  ++sourceMade_;
  loadedAt_ = ++changes_;
  lines_.assign(std::move(lines));
  // A form's designer block, or a file of attribute lines, is not kept for the code's sake.
  if (Wasteful() && !kept_) Compact(0);
}

// Each new buffer a quarter of the text at least, so that a pass replacing every line opens a
// handful of them, not one per line.
bool LineStore::Fits(std::size_t n) const {
  if (!chunks_.empty() && chunks_.back().bytes.size() - chunks_.back().used >= n) return true;
  const std::size_t base = chunks_.empty() ? 0 : chunks_.back().base + chunks_.back().bytes.size();
  return base + std::max(n, kMinChunk) <= Bounds().cap;
}

LineStore::Piece LineStore::Room(std::size_t n) {
  if (!Fits(n)) OutOfRoom();
  if (chunks_.empty() || chunks_.back().bytes.size() - chunks_.back().used < n) {
    const std::size_t base = chunks_.empty() ? 0 : chunks_.back().base + chunks_.back().bytes.size();
    const std::size_t size = std::min(std::max({n, kMinChunk, live_ / 4}), Bounds().cap - base);
    chunks_.push_back({Buffer(size), base, 0});
  }
  Chunk& c = chunks_.back();
  const Piece piece{static_cast<std::uint32_t>(c.base + c.used), static_cast<std::uint32_t>(n)};
  c.used += n;
  written_ += n;
  return piece;
}

LineStore::Piece LineStore::Append(std::string_view text) {
  const Piece piece = Room(text.size());
  // The text may be a view of a line in the very buffer it goes to; the two never overlap.
  Chunk& c = chunks_.back();
  if (!text.empty()) std::memcpy(c.bytes.data() + (piece.where - c.base), text.data(), text.size());
  live_ += text.size();
  return piece;
}

std::vector<LineStore::Chunk> LineStore::Compact(std::size_t extra) {
  if (live_ + extra > Bounds().cap) OutOfRoom();
  Chunk fresh{Buffer(live_ + extra), 0, 0};
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    Piece& p = lines_[i];
    if (p.length != 0) std::memcpy(fresh.bytes.data() + fresh.used, (*this)[i].data(), p.length);
    p = {static_cast<std::uint32_t>(fresh.used), p.length};
    fresh.used += p.length;
  }
  written_ = fresh.used;
  std::vector<Chunk> old;
  old.swap(chunks_);
  chunks_.push_back(std::move(fresh));
  ++sourceMade_;
  ++changes_;
  return old;
}

std::vector<LineStore::Chunk> LineStore::MakeRoom(std::size_t n) {
  if (kept_ || (!Wasteful() && Fits(n))) return {};
  return Compact(n);
}

void LineStore::Replace(std::size_t at, std::string_view text) {
  ++changes_;
  // The same text again (a pass that rewrites every line it visits) costs nothing.
  if ((*this)[at] == text) return;
  // The old buffers stay until the text is copied: it may be a view of them.
  const std::vector<Chunk> old = MakeRoom(text.size());
  const std::size_t wasLength = lines_[at].length;
  lines_[at] = Append(text);
  live_ -= wasLength;
}

void LineStore::Insert(std::size_t at, const std::vector<std::string_view>& texts) {
  ++changes_;
  if (texts.empty()) return;
  std::size_t n = 0;
  for (std::string_view t : texts) n += t.size();
  // The old buffers stay until the new lines are copied: they may be views of them.
  const std::vector<Chunk> old = MakeRoom(n);
  // The room for all of them at once: a text that does not fit fails the insert before any line
  // is in.
  const Piece room = Room(n);
  Chunk& c = chunks_.back();
  std::vector<Piece> pieces;
  pieces.reserve(texts.size());
  std::uint32_t where = room.where;
  for (std::string_view t : texts) {
    if (!t.empty()) std::memcpy(c.bytes.data() + (where - c.base), t.data(), t.size());
    pieces.push_back({where, static_cast<std::uint32_t>(t.size())});
    where += static_cast<std::uint32_t>(t.size());
  }
  lines_.insert(at, std::move(pieces));
  live_ += n;
}

void LineStore::Erase(std::size_t at, std::size_t count) {
  ++changes_;
  if (count == 0) return;
  for (std::size_t i = at; i < at + count; ++i) live_ -= lines_[i].length;
  lines_.erase(at, count);
  if (Wasteful() && !kept_) Compact(0);
}

void LineStore::Keep(bool keep) {
  kept_ = keep;
  if (!kept_ && Wasteful()) Compact(0);
}

void LineStore::PutBack(std::size_t at, Piece was) {
  ++changes_;
  live_ = live_ - lines_[at].length + was.length;
  lines_[at] = was;
}

std::vector<LineStore::Piece> LineStore::Pieces(std::size_t at, std::size_t count) const {
  std::vector<Piece> pieces;
  pieces.reserve(count);
  for (std::size_t i = at; i < at + count; ++i) pieces.push_back(lines_[i]);
  return pieces;
}

void LineStore::PutBack(std::size_t at, std::vector<Piece> erased) {
  ++changes_;
  for (const Piece& p : erased) live_ += p.length;
  lines_.insert(at, std::move(erased));
}

}  // namespace vbide::detail

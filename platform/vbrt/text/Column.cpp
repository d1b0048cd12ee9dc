/*
 * Converts between byte offsets and character columns of a line: ByteOfColumn counts characters
 * from the start, ColumnWalk steps over them, and the functions that cut text go through
 * ByteOfColumn.
 */
#include "vbrt/text/Column.h"

#include <algorithm>

#include "vbrt/text/CodePage.h"

namespace vb {

std::size_t ByteOfColumn(std::string_view line, Column column) {
  // A column below 1 would make Before() negative, and the cast to an unsigned count would turn it
  // huge.
  if (column.Number() <= 1) return 0;
  return ByteOfChar(line, static_cast<std::size_t>(column.Before()));
}

Column ColumnOfByte(std::string_view line, std::size_t offset) { return ColumnWalk(line).At(offset); }

ColumnSpan ColumnsOfBytes(std::string_view line, std::size_t begin, std::size_t end) {
  ColumnWalk walk(line);
  const Column first = walk.At(begin);
  // The walk cannot go back, so an end before `begin` gives an empty span.
  return {first, walk.At(std::max(begin, end))};
}

Column ColumnWalk::At(std::size_t offset) {
  offset = std::min(offset, line_.size());
  if (!IsDoubleByteCodePage()) return Column(static_cast<long>(offset) + 1);
  // A trail byte is counted with its lead: the walk stops at the start of the character holding it.
  while (at_ < offset) {
    const std::size_t next = at_ + CharLengthAt(line_, at_);
    // For 表 (95 5C) and offset 1, next is 2, so the walk stays at column 1.
    if (next > offset) break;
    at_ = next;
    ++column_;
  }
  return Column(column_);
}

std::string_view BeforeColumn(std::string_view line, Column column) { return line.substr(0, ByteOfColumn(line, column)); }

std::string_view FromColumn(std::string_view line, Column column) { return line.substr(ByteOfColumn(line, column)); }

std::string_view InColumns(std::string_view line, ColumnSpan span) {
  const std::size_t begin = ByteOfColumn(line, span.begin);
  // A reversed span gives "" instead of a length that wraps around.
  return line.substr(begin, std::max(begin, ByteOfColumn(line, span.end)) - begin);
}

Column EndColumn(std::string_view line) { return Column(static_cast<long>(CharCount(line)) + 1); }

}  // namespace vb

// Columns count the characters of a line: the crossing to and from byte offsets, and the cuts of a
// line at columns, in single- and double-byte pages.
#include <gtest/gtest.h>

#include <type_traits>

#include "../support/CodePageInForce.h"
#include "vbrt/text/Column.h"

namespace {

using vb::Column;

// A byte offset or a count never turns into a column unseen; a constant and a number said to be
// one do.
static_assert(!std::is_convertible_v<std::size_t, Column>);
static_assert(!std::is_convertible_v<long, Column>);
static_assert(!std::is_constructible_v<Column, std::size_t>);
static_assert(std::is_constructible_v<Column, long>);
static_assert(Column(3) + 2 == Column(5) && Column(5) - Column(3) == 2);

TEST(Column, CrossesToBytesByCharacter) {
  const qvtest::CodePageInForce shiftJis(932);
  // a 表 b ソ c: 表 is 95 5C, ソ 83 5C.
  const std::string_view line = "a\x95\x5C" "b\x83\x5C" "c";
  const struct {
    long column;
    std::size_t byte;
  } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 3}, {4, 4}, {5, 6}, {6, 7}, {9, 7}};
  for (const auto& c : cases) EXPECT_EQ(vb::ByteOfColumn(line, Column(c.column)), c.byte) << c.column;
  // A trail byte is its character's column; past the end is the column after the last.
  const long ofByte[] = {1, 2, 2, 3, 4, 4, 5, 6, 6};
  for (std::size_t at = 0; at < std::size(ofByte); ++at)
    EXPECT_EQ(vb::ColumnOfByte(line, at).Number(), ofByte[at]) << at;
  EXPECT_EQ(vb::EndColumn(line), Column(6));
  EXPECT_EQ(vb::BeforeColumn(line, 3), "a\x95\x5C");
  EXPECT_EQ(vb::FromColumn(line, 4), "\x83\x5C" "c");
  EXPECT_EQ(vb::InColumns(line, {2, 5}), "\x95\x5C" "b\x83\x5C");
  EXPECT_EQ(vb::InColumns(line, {5, 2}), "");
  const vb::ColumnSpan span = vb::ColumnsOfBytes(line, 1, 6);
  EXPECT_EQ(span.begin, Column(2));
  EXPECT_EQ(span.end, Column(5));
  EXPECT_TRUE(span.CutBy(3) && !span.CutBy(2) && !span.CutBy(5));
}

TEST(Column, InASingleBytePageAColumnIsTheByteAfter) {
  const qvtest::CodePageInForce western(1252);
  const std::string_view line = "Gr\xF6\xDF" "e";
  EXPECT_EQ(vb::ByteOfColumn(line, 4), 3u);
  EXPECT_EQ(vb::ColumnOfByte(line, 3), Column(4));
  EXPECT_EQ(vb::FromColumn(line, 3), "\xF6\xDF" "e");
}

}  // namespace

// A place in a line of code-page text as VB counts it: characters from 1, as Mid, Len and InStr
// count them and as the code pane's selection does (a lead byte and its trail are one character,
// a combining mark is one of its own, as Len counts it in its page). A byte offset into the line is
// no column: a line of 表 (95 5C) has its fourth byte in column 2, and a column taken for a byte
// offset cuts that character in half or lands past the text a person selected.
//
// So a column has a type of its own, and a byte offset (std::size_t, what string_view cuts at)
// becomes one, or one becomes a byte offset, only through ColumnOfByte and ByteOfColumn below.
// A column is made from a number a person or the IDE gave (Column(long)) or written as a constant
// in the code (SetSelection(line, 1, line, 1)); a variable of another type never turns into one
// unseen.
#pragma once

#include <compare>
#include <concepts>
#include <cstddef>
#include <string_view>
#include <vector>

namespace vb {

class Column {
 public:
  constexpr Column() = default;  // column 1, the start of a line
  // A constant written in the code: the start of a line, a column a layout fixes.
  template <class T>
    requires std::same_as<T, int>
  consteval Column(T number) : number_(number) {}
  // A number the IDE, a person or VB's string functions gave as a column.
  explicit constexpr Column(int number) : number_(number) {}
  explicit constexpr Column(long number) : number_(number) {}

  // The column's number, 1 for the first character: what Mid, Left, InStr and the IDE take.
  constexpr long Number() const { return number_; }
  // How many characters stand before it.
  constexpr long Before() const { return number_ - 1; }

  // A count of characters moves a column; a count of bytes (unsigned, as std::size_t is) does not.
  template <std::signed_integral T>
  constexpr Column operator+(T characters) const {
    return Column(number_ + static_cast<long>(characters));
  }
  template <std::signed_integral T>
  constexpr Column operator-(T characters) const {
    return Column(number_ - static_cast<long>(characters));
  }
  // The characters from `other` up to this column.
  constexpr long operator-(Column other) const { return number_ - other.number_; }
  constexpr auto operator<=>(const Column&) const = default;

 private:
  long number_ = 1;
};

// Columns from `begin` up to, not including, `end`: a selection within a line, a literal, a comment.
struct ColumnSpan {
  Column begin, end;
  constexpr long Length() const { return end - begin; }
  constexpr bool Holds(Column column) const { return begin <= column && column < end; }
  // Whether a cut at the column parts the span: it stands after the span's first character and
  // before its end.
  constexpr bool CutBy(Column column) const { return begin < column && column < end; }
};

// ---- the one crossing between byte offsets and columns ----------------------------------------

// Where the column's character starts in the line: 0 for a column before the first, the line's
// length for one past its last.
std::size_t ByteOfColumn(std::string_view line, Column column);
// The column of the character that holds the byte at `offset` (a trail byte is its lead's
// character); the column after the last character for an offset at or past the line's end.
Column ColumnOfByte(std::string_view line, std::size_t offset);
// The columns of the bytes from `begin` up to `end`.
ColumnSpan ColumnsOfBytes(std::string_view line, std::size_t begin, std::size_t end);

// Many offsets of one line, each at or after the one before, turned into columns in one walk.
class ColumnWalk {
 public:
  explicit ColumnWalk(std::string_view line) : line_(line) {}
  Column At(std::size_t offset);

 private:
  std::string_view line_;
  std::size_t at_ = 0;
  long column_ = 1;
};

// ---- a line's text by column --------------------------------------------------------------

// The characters in front of the column.
std::string_view BeforeColumn(std::string_view line, Column column);
// The characters from the column on ("" past the line's end).
std::string_view FromColumn(std::string_view line, Column column);
// The characters of the span (never half of one).
std::string_view InColumns(std::string_view line, ColumnSpan span);
// The column after the line's last character: where a caret at the line's end stands.
Column EndColumn(std::string_view line);

}  // namespace vb

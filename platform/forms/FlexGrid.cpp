/*
 * Keeps a grid's cells as one packed string per row and carries out the sizing, cursor, selection
 * and simulated mouse actions on it. Cell reads go through FindCell and single-cell writes through
 * WithCell, which rebuilds the row's string. Neither checks its column, so callers check first,
 * mostly with CheckCell. rows_ and rowHeights_ must stay the same length, as must colWidths_ and
 * mergeCols_ with cols_, and every row must hold exactly cols_ cells. The cursor (row_, col_) is
 * one corner of the selection and (rowSel_, colSel_) the other.
 */
#include "forms/FlexGrid.h"

#include <algorithm>

#include "forms/Form.h"
#include "forms/Internal.h"
#include "vbrt/text/Text.h"

namespace vb {

using detail::Is;

namespace {
constexpr long kDefaultColWidth = 960;
constexpr long kDefaultRowHeight = 240;

// A row's cells, one after the other: a number that holds the text's length and whether a back
// colour follows, the colour, the text. Numbers take seven bits a byte, low bits first.
void PutNumber(std::string& out, unsigned long long v) {
  // The high bit says that more bytes follow: 300 is written as 0xAC, 0x02, and anything below 128
  // takes a single byte.
  for (; v >= 0x80; v >>= 7) out += static_cast<char>((v & 0x7F) | 0x80);
  out += static_cast<char>(v);
}

// Leaves at just past the number. There is no bounds check, so at must stand on a number PutNumber
// wrote.
unsigned long long GetNumber(std::string_view s, std::size_t& at) {
  unsigned long long v = 0;
  for (int shift = 0;; shift += 7) {
    const auto b = static_cast<unsigned char>(s[at++]);
    v |= static_cast<unsigned long long>(b & 0x7F) << shift;
    if (!(b & 0x80)) return v;
  }
}

void PutCell(std::string& out, std::string_view text, long color) {
  // The head is the length doubled, plus 1 when a colour follows: "abc" has head 6 without a
  // colour and 7 with one. Colour 0 means none and is not stored, so an empty, uncoloured cell is
  // a single zero byte.
  PutNumber(out, (static_cast<unsigned long long>(text.size()) << 1) | (color != 0 ? 1 : 0));
  if (color != 0) PutNumber(out, static_cast<unsigned long long>(color));
  out.append(text);
}

struct CellIn {
  std::size_t begin = 0, end = 0;  // the cell's bytes in its row
  long color = 0;
  std::string_view text;
};

// Cells have no index, so the search walks from the first one, and col must be below the row's
// cell count. The returned text is a view into row and is good only while that string is
// unchanged.
CellIn FindCell(std::string_view row, int col) {
  std::size_t at = 0;
  for (int c = 0;; ++c) {
    CellIn cell;
    cell.begin = at;
    const unsigned long long head = GetNumber(row, at);
    if (head & 1) cell.color = static_cast<long>(GetNumber(row, at));
    const auto size = static_cast<std::size_t>(head >> 1);
    cell.end = at + size;
    if (c == col) {
      cell.text = row.substr(at, size);
      return cell;
    }
    at = cell.end;
  }
}

// The row with one cell's text or colour replaced; the cell keeps the other.
std::string WithCell(std::string_view row, int col, const std::string_view* text, const long* color) {
  const CellIn cell = FindCell(row, col);
  const std::string_view newText = text ? *text : cell.text;
  // The result is built in a separate string because newText may point into the old row; callers
  // assign it only once it is complete.
  std::string out;
  out.reserve(row.size() - (cell.end - cell.begin) + newText.size() + 12);
  out.append(row.substr(0, cell.begin));
  PutCell(out, newText, color ? *color : cell.color);
  out.append(row.substr(cell.end));
  return out;
}
}  // namespace

MSFlexGrid::MSFlexGrid(Form* form, std::string name, Placement placement)
    : Control(form, std::move(name), placement),
      rows_(2, std::string(2, '\0')),
      colWidths_(2, kDefaultColWidth),
      mergeCols_(2, false),
      rowHeights_(2, kDefaultRowHeight) {}

void MSFlexGrid::CheckCell(int row, int col) const {
  if (row < 0 || row >= Rows() || col < 0 || col >= cols_) Raise(381, FullName(), "Subscript out of range");
}

// One zero byte is one empty cell, so this is a whole row of them.
std::string MSFlexGrid::EmptyRow() const { return std::string(static_cast<size_t>(cols_), '\0'); }

void MSFlexGrid::Rows(int v) {
  if (v < fixedRows_ || v < 0) Raise(vbErrInvalidPropertyValue, FullName());
  rows_.resize(static_cast<size_t>(v), EmptyRow());
  rowHeights_.resize(static_cast<size_t>(v), kDefaultRowHeight);
  // The cursor moves up to the last row left, or to 0 when none is. RowColChange is not raised for
  // this.
  if (row_ >= v) row_ = std::max(v - 1, 0);
  if (rowSel_ >= v) rowSel_ = std::max(v - 1, 0);
}

void MSFlexGrid::Cols(int v) {
  if (v < fixedCols_ || v < 0) Raise(vbErrInvalidPropertyValue, FullName());
  for (auto& row : rows_) {
    std::string kept;
    for (int c = 0; c < v; ++c) {
      // cols_ still holds the old count here, which tells stored cells from added ones; it may
      // change only after the last row is rebuilt. Going from 2 to 3 columns copies cells 0 and 1
      // and writes an empty third.
      const CellIn cell = c < cols_ ? FindCell(row, c) : CellIn{};
      PutCell(kept, cell.text, cell.color);
    }
    row = std::move(kept);
  }
  cols_ = v;
  colWidths_.resize(static_cast<size_t>(v), kDefaultColWidth);
  mergeCols_.resize(static_cast<size_t>(v), false);
  if (col_ >= v) col_ = std::max(v - 1, 0);
  if (colSel_ >= v) colSel_ = std::max(v - 1, 0);
}

void MSFlexGrid::FixedRows(int v) {
  // At least one row must stay outside the fixed ones, so a grid of 2 rows accepts 0 or 1.
  if (v < 0 || v >= Rows()) Raise(vbErrInvalidPropertyValue, FullName());
  fixedRows_ = v;
  // A cursor caught among the fixed rows moves to the first row below them, and the selection's
  // row goes with it.
  if (row_ < v) row_ = rowSel_ = v;
}

void MSFlexGrid::FixedCols(int v) {
  if (v < 0 || v >= cols_) Raise(vbErrInvalidPropertyValue, FullName());
  fixedCols_ = v;
  if (col_ < v) col_ = colSel_ = v;
}

std::string MSFlexGrid::TextMatrix(int row, int col) const {
  CheckCell(row, col);
  return std::string(FindCell(rows_[row], col).text);
}

void MSFlexGrid::TextMatrix(int row, int col, std::string_view v) {
  CheckCell(row, col);
  rows_[row] = WithCell(rows_[row], col, &v, nullptr);
}

long MSFlexGrid::CellBackColor() const {
  CheckCell(row_, col_);
  return FindCell(rows_[row_], col_).color;
}

void MSFlexGrid::CellBackColor(long v) {
  CheckCell(row_, col_);
  rows_[row_] = WithCell(rows_[row_], col_, nullptr, &v);
}

void MSFlexGrid::Row(int v) {
  if (v < 0 || v >= Rows()) Raise(30009, FullName(), "Invalid Row value");
  // Setting the row shrinks the selection to the cursor's cell, even when the row is unchanged. To
  // select rows 2 to 5, set Row to 2 first and RowSel to 5 afterwards.
  rowSel_ = v;
  colSel_ = col_;
  if (v == row_) return;
  // The new row is stored before the event, so a handler reads the new position.
  row_ = v;
  RowColChange();
}

void MSFlexGrid::RowSel(int v) {
  if (v < 0 || v >= Rows()) Raise(30009, FullName(), "Invalid Row value");
  rowSel_ = v;
}

void MSFlexGrid::Col(int v) {
  if (v < 0 || v >= cols_) Raise(30010, FullName(), "Invalid Column value");
  // As in Row, the selection shrinks to the cursor's cell before the test for an unchanged column.
  rowSel_ = row_;
  colSel_ = v;
  if (v == col_) return;
  col_ = v;
  RowColChange();
}

void MSFlexGrid::ColSel(int v) {
  if (v < 0 || v >= cols_) Raise(30010, FullName(), "Invalid Column value");
  colSel_ = v;
}

void MSFlexGrid::MergeCells(int v) {
  if (v < 0 || v > 4) Raise(vbErrInvalidPropertyValue, FullName());
  mergeCells_ = v;
}

bool MSFlexGrid::MergeCol(int col) const {
  if (col < 0 || col >= cols_) Raise(30010, FullName(), "Invalid Column value");
  return mergeCols_[col];
}

void MSFlexGrid::MergeCol(int col, bool v) {
  if (col < 0 || col >= cols_) Raise(30010, FullName(), "Invalid Column value");
  mergeCols_[col] = v;
}

long MSFlexGrid::ColWidth(int col) const {
  if (col < 0 || col >= cols_) Raise(30010, FullName(), "Invalid Column value");
  return colWidths_[col];
}

void MSFlexGrid::ColWidth(int col, long width) {
  if (col < 0 || col >= cols_) Raise(30010, FullName(), "Invalid Column value");
  // A negative width restores the default, while 0 is kept as a width of its own.
  colWidths_[col] = width < 0 ? kDefaultColWidth : width;
}

long MSFlexGrid::RowHeight(int row) const {
  if (row < 0 || row >= Rows()) Raise(30009, FullName(), "Invalid Row value");
  return rowHeights_[row];
}

void MSFlexGrid::RowHeight(int row, long height) {
  if (row < 0 || row >= Rows()) Raise(30009, FullName(), "Invalid Row value");
  rowHeights_[row] = height < 0 ? kDefaultRowHeight : height;
}

// Splits the item at its tabs into one new row. An index of -1 or of Rows() appends; anything else
// inserts before that row. The cursor keeps its row number, so after an insert above it, it stands
// on different content.
void MSFlexGrid::AddItem(const std::string& item, int index) {
  if (index < -1 || index > Rows()) Raise(381, FullName(), "Subscript out of range");
  std::string row;
  row.reserve(item.size() + static_cast<size_t>(cols_) * 2);
  size_t start = 0;
  for (int c = 0; c < cols_; ++c) {
    // npos marks the text as used up, and the remaining cells are written empty. With three
    // columns "a\tb" gives a, b and an empty cell; with one column, everything after the tab is
    // dropped.
    if (start == std::string::npos) {
      PutCell(row, {}, 0);
      continue;
    }
    const size_t tab = item.find('\t', start);
    PutCell(row, std::string_view(item).substr(start, tab == std::string::npos ? std::string::npos : tab - start), 0);
    start = tab == std::string::npos ? tab : tab + 1;
  }
  size_t at = index < 0 ? rows_.size() : static_cast<size_t>(index);
  rows_.insert(rows_.begin() + at, std::move(row));
  rowHeights_.insert(rowHeights_.begin() + at, kDefaultRowHeight);
}

void MSFlexGrid::RemoveItem(int index) {
  if (index < 0 || index >= Rows()) Raise(381, FullName(), "Subscript out of range");
  // With 1 fixed row and 2 rows in all, removing row 1 raises 30015.
  if (Rows() - fixedRows_ <= 1 && index >= fixedRows_) Raise(30015, FullName(), "Cannot remove last non-fixed row");
  rows_.erase(rows_.begin() + index);
  rowHeights_.erase(rowHeights_.begin() + index);
  if (row_ >= Rows()) row_ = Rows() - 1;
  if (rowSel_ >= Rows()) rowSel_ = Rows() - 1;
}

void MSFlexGrid::Clear() {
  // Text and back colours go, in fixed cells too; the row and column counts, widths and heights
  // stay.
  for (auto& row : rows_) row = EmptyRow();
}

void MSFlexGrid::UserPick(const std::string& key) {
  std::string call;
  std::vector<std::string> args;
  // The parentheses give the key the shape of a call, so SplitCall can cut "row,col" into its two
  // arguments.
  SplitCall("(" + key + ")", call, args);
  if (args.size() != 2) Refuse("a cell is picked as \"row,col\"");
  int row = ParseIndex(args[0]);
  int col = ParseIndex(args[1]);
  // Fixed cells cannot be picked. This is settled before the focus, the cursor or any event is
  // touched.
  if (row < fixedRows_ || row >= Rows() || col < fixedCols_ || col >= cols_) Refuse("there is no cell " + key + " to click");
  RequireReachable();
  // The pointer sits in the middle of the cell.
  long left = 0, top = 0;
  for (int c = 0; c < col; ++c) left += colWidths_[c];
  for (int r = 0; r < row; ++r) top += rowHeights_[r];
  // Positions are measured from the grid's first row and column. With default sizes, cell 1,1
  // gives x = 960 + 480 = 1440 and y = 240 + 120 = 360.
  const float x = static_cast<float>(left + colWidths_[col] / 2), y = static_cast<float>(top + rowHeights_[row] / 2);
  // Any event below may unload the form. The scope keeps it in memory until this method ends, so
  // Parent().Loaded() can still be asked between the steps.
  DispatchScope scope;
  if (!TakeFocus()) return;
  // Row and Col each raise RowColChange when their value changes, so a pick that changes both
  // raises it twice, before MouseDown.
  Row(row);
  Col(col);
  if (!Parent().Loaded()) return;
  MouseDown(vbLeftButton, 0, x, y);
  if (!Parent().Loaded()) return;
  MouseUp(vbLeftButton, 0, x, y);
  if (Parent().Loaded()) Click();
}

void MSFlexGrid::UserDblClick(const std::string& key) {
  UserPick(key);
  if (Parent().Loaded()) DblClick();
}

void MSFlexGrid::UserSetValue(const std::string& value) {
  RequireReachable();
  Text(value);
}

std::optional<std::string> MSFlexGrid::Property(std::string_view name) const {
  if (Is(name, "Rows")) return std::to_string(Rows());
  if (Is(name, "Cols")) return std::to_string(cols_);
  if (Is(name, "FixedRows")) return std::to_string(fixedRows_);
  if (Is(name, "FixedCols")) return std::to_string(fixedCols_);
  if (Is(name, "Row")) return std::to_string(row_);
  if (Is(name, "Col")) return std::to_string(col_);
  if (Is(name, "RowSel")) return std::to_string(rowSel_);
  if (Is(name, "ColSel")) return std::to_string(colSel_);
  if (Is(name, "CellBackColor")) return std::to_string(CellBackColor());
  if (Is(name, "MergeCells")) return std::to_string(mergeCells_);
  if (Is(name, "Text")) return Text();
  if (Is(name, "Redraw")) return BoolText(redraw_);
  std::string call;
  std::vector<std::string> args;
  // Names with arguments, such as TextMatrix(1,2), are handled here; an unknown name or a wrong
  // number of arguments goes on to Control::Property.
  if (SplitCall(name, call, args)) {
    if (Is(call, "TextMatrix") && args.size() == 2)
      return TextMatrix(ParseIndex(args[0]), ParseIndex(args[1]));
    if (Is(call, "ColWidth") && args.size() == 1) return std::to_string(ColWidth(ParseIndex(args[0])));
    if (Is(call, "MergeCol") && args.size() == 1) return BoolText(MergeCol(ParseIndex(args[0])));
  }
  return Control::Property(name);
}

std::string MSFlexGrid::Describe() const {
  // A grid without rows or columns still has its cursor at 0, so the range is tested first;
  // TextMatrix would raise 381.
  return std::to_string(Rows()) + "x" + std::to_string(cols_) + ", cell " + std::to_string(row_) + "," +
         std::to_string(col_) + " " + Quote(row_ < Rows() && col_ < cols_ ? TextMatrix(row_, col_) : std::string());
}

}  // namespace vb

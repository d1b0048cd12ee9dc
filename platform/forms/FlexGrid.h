// MSFlexGrid: a grid of text cells with fixed (header) rows and columns, each cell with its own
// back colour (0: none of its own). Its errors are the grid's own: 381 for TextMatrix outside
// the grid, 30009/30010 for a bad Row/Col, 30015 for removing the last non-fixed row.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "forms/Control.h"

namespace vb {

class MSFlexGrid : public Control {
 public:
  MSFlexGrid(Form* form, std::string name, Placement placement = {});
  std::string Kind() const override { return "MSFlexGrid"; }

  int Rows() const { return static_cast<int>(rows_.size()); }
  void Rows(int v);
  int Cols() const { return cols_; }
  void Cols(int v);
  int FixedRows() const { return fixedRows_; }
  void FixedRows(int v);
  int FixedCols() const { return fixedCols_; }
  void FixedCols(int v);

  std::string TextMatrix(int row, int col) const;
  void TextMatrix(int row, int col, std::string_view v);
  // The current cell; setting Row or Col raises RowColChange when it moves, and makes the
  // selection that one cell again (RowSel = Row, ColSel = Col), as the grid does.
  int Row() const { return row_; }
  void Row(int v);
  int Col() const { return col_; }
  void Col(int v);
  // The other corner of the selection.
  int RowSel() const { return rowSel_; }
  void RowSel(int v);
  int ColSel() const { return colSel_; }
  void ColSel(int v);
  // The back colour of the current cell; 0 until one is set.
  long CellBackColor() const;
  void CellBackColor(long v);
  // Merging of equal neighbouring cells: MergeCells says how (0 never), MergeCol which columns.
  int MergeCells() const { return mergeCells_; }
  void MergeCells(int v);
  bool MergeCol(int col) const;
  void MergeCol(int col, bool v);
  std::string Text() const { return TextMatrix(row_, col_); }
  void Text(std::string_view v) { TextMatrix(row_, col_, v); }
  long ColWidth(int col) const;
  void ColWidth(int col, long width);
  long RowHeight(int row) const;
  void RowHeight(int row, long height);
  bool Redraw() const { return redraw_; }
  void Redraw(bool v) { redraw_ = v; }
  void Refresh() { ++refreshes_; }
  int Refreshes() const { return refreshes_; }

  // A row from tab-separated text, at the end or before row index.
  void AddItem(const std::string& item, int index = -1);
  void RemoveItem(int index);
  // Empties every cell of its text and colour, keeping the shape.
  void Clear();

  Event<> Click;
  Event<> DblClick;
  Event<> RowColChange;
  Event<int, int, float, float> MouseDown;  // (Button, Shift, X, Y)
  Event<int, int, float, float> MouseUp;

  // A person clicks cell "row,col" (a non-fixed one) with the left button: the current cell
  // moves (RowColChange), then MouseDown, MouseUp and Click, so MouseDown sees the new cell.
  void UserPick(const std::string& key) override;
  // The click on the cell, then DblClick.
  void UserDblClick(const std::string& key) override;
  // Sets the current cell's text.
  void UserSetValue(const std::string& value) override;
  std::optional<std::string> Property(std::string_view name) const override;
  std::string Describe() const override;

 private:
  void CheckCell(int row, int col) const;
  std::string EmptyRow() const;
  // Each row is one string: for each cell its length and whether it has a back colour (one number),
  // that colour, then its text. A grid of a search's hundred thousand result rows then holds one
  // allocation a row, not one a cell.
  std::deque<std::string> rows_;  // grows a block at a time, never copied whole
  std::vector<long> colWidths_;
  std::vector<bool> mergeCols_;
  std::deque<long> rowHeights_;
  int cols_ = 2;
  int fixedRows_ = 1;
  int fixedCols_ = 1;
  int row_ = 1;
  int col_ = 1;
  int rowSel_ = 1;
  int colSel_ = 1;
  int mergeCells_ = 0;
  bool redraw_ = true;
  int refreshes_ = 0;
};

}  // namespace vb

// MSFlexGrid: a grid of text cells with fixed (header) rows and columns. Its errors are the
// grid's own: 381 for TextMatrix outside the grid, 30009/30010 for a bad Row/Col, 30015 for
// removing the last non-fixed row.
#pragma once

#include <string>
#include <vector>

#include "forms/Control.h"

namespace vb {

class MSFlexGrid : public Control {
 public:
  MSFlexGrid(Form* form, std::string name, Placement placement = {});
  std::string Kind() const override { return "MSFlexGrid"; }

  int Rows() const { return static_cast<int>(cells_.size()); }
  void Rows(int v);
  int Cols() const { return cols_; }
  void Cols(int v);
  int FixedRows() const { return fixedRows_; }
  void FixedRows(int v);
  int FixedCols() const { return fixedCols_; }
  void FixedCols(int v);

  const std::string& TextMatrix(int row, int col) const;
  void TextMatrix(int row, int col, std::string v);
  // The current cell; setting Row or Col raises RowColChange when it moves.
  int Row() const { return row_; }
  void Row(int v);
  int Col() const { return col_; }
  void Col(int v);
  const std::string& Text() const { return TextMatrix(row_, col_); }
  void Text(std::string v) { TextMatrix(row_, col_, std::move(v)); }
  long ColWidth(int col) const;
  void ColWidth(int col, long width);
  long RowHeight(int row) const;
  void RowHeight(int row, long height);
  bool Redraw() const { return redraw_; }
  void Redraw(bool v) { redraw_ = v; }

  // A row from tab-separated text, at the end or before row index.
  void AddItem(const std::string& item, int index = -1);
  void RemoveItem(int index);
  // Empties every cell, keeping the shape.
  void Clear();

  Event<> Click;
  Event<> DblClick;
  Event<> RowColChange;

  // A person clicks cell "row,col" (a non-fixed one): the current cell moves, then Click.
  void UserPick(const std::string& key) override;
  // Sets the current cell's text.
  void UserSetValue(const std::string& value) override;
  std::optional<std::string> Property(std::string_view name) const override;
  std::string Describe() const override;

 private:
  void CheckCell(int row, int col) const;
  std::vector<std::vector<std::string>> cells_;
  std::vector<long> colWidths_;
  std::vector<long> rowHeights_;
  int cols_ = 2;
  int fixedRows_ = 1;
  int fixedCols_ = 1;
  int row_ = 1;
  int col_ = 1;
  bool redraw_ = true;
};

}  // namespace vb

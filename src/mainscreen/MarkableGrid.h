// What the selection marker needs of a grid: its current cell, a per-cell
// marked flag and how many rows it shows.
#pragma once

namespace rv {

class MarkableGrid {
 public:
  virtual ~MarkableGrid() = default;
  virtual void setCurrentCell(int col, int row) = 0;
  virtual int currentColumn() const = 0;
  virtual int currentRow() const = 0;
  virtual void setCellMarked(int col, int row, bool on) = 0;
  virtual int visibleRowCount() const = 0;
};

}  // namespace rv

// The selection marker: highlights single cells of a grid. A marked cell is
// painted in the marker's two colours (text in the first, background in the
// second); unmarking gives the cell its own look back. Every mark call also
// makes the marked cell the grid's current cell, which is how the previous
// mark is found again.
#pragma once

#include "mainscreen/MarkableGrid.h"

#include <QtGlobal>

namespace rv {

class SelectionMarker {
 public:
  void attach(MarkableGrid* grid) { m_grid = grid; }
  void setFirstColour(quint32 colour) { m_first = colour; }
  void setSecondColour(quint32 colour) { m_second = colour; }
  quint32 firstColour() const { return m_first; }
  quint32 secondColour() const { return m_second; }

  // Marks (on) or unmarks the cell; `reserved` is always 0. Does nothing
  // before a grid is attached.
  void mark(int col, int row, bool on, int reserved = 0);

  // Rows the attached grid shows (0 without a grid).
  int visibleRows() const;

 private:
  MarkableGrid* m_grid = nullptr;
  quint32 m_first = 16777215;
  quint32 m_second = 0;
};

}  // namespace rv

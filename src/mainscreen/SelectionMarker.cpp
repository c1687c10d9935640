// Marking and unmarking single grid cells.
#include "mainscreen/SelectionMarker.h"

namespace rv {

void SelectionMarker::mark(int col, int row, bool on, int /*reserved*/) {
  if (!m_grid) return;
  m_grid->setCellMarked(col, row, on);
  m_grid->setCurrentCell(col, row);
}

int SelectionMarker::visibleRows() const { return m_grid ? m_grid->visibleRowCount() : 0; }

}  // namespace rv

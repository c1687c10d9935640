// The race card grid's cells, borders, current cell and marks.
#include "mainscreen/CardGrid.h"

namespace rv {

namespace {
// The one shared empty cell that cell() returns for coordinates off the grid, so callers always
// get a valid reference.
const CardCell kOutside{};

// Row-major and 1-based: (1,1) gives slot 0, (10,1) slot 9, (1,2) slot 10, (10,13) slot 129.
int indexOf(int col, int row) { return (row - 1) * CardGrid::kColumns + (col - 1); }

// The race key slot of a race cell (columns 2..10, rows 2..13), or -1.
int raceIndexOf(int col, int row) {
  if (col < 2 || col > CardGrid::kColumns || row < 2 || row > CardGrid::kRows) return -1;
  // One slot per venue block and row, so the three cells of a race share a key. Example: column 7,
  // row 4 gives 3*3 + 5/3 = 10. Rows 2..13 fill slots 3..38; row 1's slots 0..2 stay unused.
  return (row - 1) * 3 + (col - 2) / 3;
}
}  // namespace

QString cellText(QString text) {
  for (QChar& c : text)
    if (c == u'\t' || c == u'\r' || c == u'\n') c = u' ';
  return text;
}

CardGrid::CardGrid() { build(); }

const CardCell& CardGrid::cell(int col, int row) const {
  return inside(col, row) ? m_cells[indexOf(col, row)] : kOutside;
}

CardCell* CardGrid::at(int col, int row) {
  return inside(col, row) ? &m_cells[indexOf(col, row)] : nullptr;
}

void CardGrid::build() {
  for (int row = 1; row <= kRows; ++row) {
    for (int col = 1; col <= kColumns; ++col) {
      CardCell c;
      // Column 1 holds the labels and row 1 the header, hence their fixed alignment and
      // background.
      if (col == 1) c.align = CellAlign::Centre;
      if (row == 1) c.buttonFace = true;
      m_cells[indexOf(col, row)] = c;
    }
  }
  m_marked.fill(false);
  // A rebuilt grid shows no races, so no stale key may answer a click.
  clearRaceKeys();
  m_rowCount = kRows;
  m_currentCol = 1;
  m_currentRow = 1;
}

void CardGrid::setRowCount(int rows) {
  // Out-of-range counts are clamped rather than refused: 20 becomes 13, -1 becomes 0.
  m_rowCount = qBound(0, rows, kRows);
}

void CardGrid::setDrawing(bool on) {
  // Repeating the current state neither changes anything nor reaches the observer.
  if (on == m_drawing) return;
  m_drawing = on;
  if (m_drawingObserver) m_drawingObserver(on);
}

QString CardGrid::raceKey(int col, int row) const {
  const int i = raceIndexOf(col, row);
  return i < 0 ? QString() : m_raceKeys[i];
}

void CardGrid::setRaceKey(int col, int row, const QString& key) {
  const int i = raceIndexOf(col, row);
  if (i >= 0) m_raceKeys[i] = key;
}

void CardGrid::clearRaceKeys() {
  for (QString& key : m_raceKeys) key.clear();
}

bool CardGrid::marked(int col, int row) const {
  return inside(col, row) && m_marked[indexOf(col, row)];
}

void CardGrid::setCurrentCell(int col, int row) {
  if (!inside(col, row)) return;
  m_currentCol = col;
  m_currentRow = row;
}

void CardGrid::setCellMarked(int col, int row, bool on) {
  if (inside(col, row)) m_marked[indexOf(col, row)] = on;
}

CellBorders CardGrid::borders(int col, int row) {
  CellBorders b;
  if (!inside(col, row)) return b;
  b.top = true;
  // Rows 1 and 2 get a black top edge, so a black line frames the header above and below.
  b.topColour = row <= 2 ? kColourBlack : kColourSilver;
  b.otherColour = row == 1 ? kColourBlack : kColourSilver;
  b.bottom = true;
  if (col == 1) {
    b.left = true;
    b.right = true;
  } else {
    // Example: column 5 gives 0 (left border), column 6 gives 1 (none), column 7 gives 2 (right
    // border), so each venue block is boxed as a unit.
    const int inBlock = (col - 2) % 3;  // 0 count, 1 check, 2 race
    b.left = inBlock == 0;
    b.right = inBlock == 2;
  }
  return b;
}

}  // namespace rv

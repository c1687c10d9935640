// What the race card grid does with the mouse, without the widget: which
// cells a click addresses, marking the race under the pointer, handing a
// race over to the data viewer on a double click, and the card as text for
// the clipboard copy and --card-text.
#pragma once

#include "mainscreen/CardGrid.h"
#include "mainscreen/SelectionMarker.h"

#include <QString>
#include <QVector>

#include <optional>

namespace rv {

// The venue block (0, 1, 2) of grid column `col` (2..10).
int blockOfColumn(int col);
// The three columns of the block of column `col`.
QVector<int> blockColumnsOf(int col);
// True when (col, row) is a race cell: column 2..10, row 2..13.
bool isRaceCell(int col, int row);

// A step of the keyboard's marker: Up/Down within a venue over its race
// numbers, Left/Right across venues to the same race number.
enum class CardStep { Up, Down, Left, Right };

// A cell of the grid (1-based column and row).
struct CardCellPos {
  int col = 0;
  int row = 0;
  bool operator==(const CardCellPos&) const = default;
};

// The race cell a step in direction `step` leads to from (col, row): the
// next race of the same venue up or down, or the same race number at the
// next venue left or right that holds it (the column keeps its place in
// the venue block). Cells without a race and rows the grid does not show
// are skipped. From a cell that is not a race cell every step leads to the
// card's first race. No cell when there is no race in that direction (or
// none on the card).
std::optional<CardCellPos> nextRaceCell(const CardGrid& grid, int col, int row, CardStep step);

// Click on (col, row): unmarks the race at the grid's current cell and marks
// the three cells of the race under the pointer. Column 1 and row 1 change
// nothing.
void sprDataClick(SelectionMarker& marker, const MarkableGrid& grid, int col, int row);

// Double click on (col, row): takes the race key the fill stored for the
// cell (no database query), writes it to "RVView.ini" of the data folder
// ([RVView] RACE_KEY) and starts "RVView.exe" unless it runs. Returns the
// key handed over, or "" when the cell has no race (errors logged
// "sprData_DblClick").
QString sprDataDblClick(const CardGrid& grid, int col, int row);

// The race the race check opens for the active cell (col, row): the race
// of that row in the venue block of the column, column 1 counting as the
// first block. "" for the header row, a cell outside the grid, or a block
// or row without a race.
QString checkRaceKeyAt(const CardGrid& grid, int col, int row);

// The key of the race marked at the grid's current cell; "" when the
// current cell is not a marked race cell.
QString markedRaceKey(const CardGrid& grid);

// The card as text: the grid's rows (row count rows, 13 at most), cells
// separated by tabs, rows ended by line breaks; "" when the grid is hidden.
// Tabs and line breaks inside a cell's text are written as blanks, so the
// text always has the grid's rows and columns.
QString cardText(const CardGrid& grid);

// The hand-over file of the data viewer.
QString viewerIniPath();

}  // namespace rv

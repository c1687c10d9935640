// Click, double click and copy of the race card grid.
#include "mainscreen/GridInteractions.h"

#include "jet/JetError.h"
#include "platform/AppState.h"
#include "platform/IniFile.h"
#include "platform/Log.h"
#include "platform/Process.h"

#include <QDir>

namespace rv {

int blockOfColumn(int col) { return (col - 2) / 3; }

QVector<int> blockColumnsOf(int col) {
  const int g = blockOfColumn(col);
  // Example: column 6 is in block 1, giving {5, 6, 7}.
  return {3 * g + 2, 3 * g + 3, 3 * g + 4};
}

bool isRaceCell(int col, int row) {
  return col >= 2 && col <= CardGrid::kColumns && row >= 2 && row <= CardGrid::kRows;
}

void sprDataClick(SelectionMarker& marker, const MarkableGrid& grid, int col, int row) {
  if (!isRaceCell(col, row)) return;
  const int p = grid.currentColumn();
  const int q = grid.currentRow();
  // Column 1 has no race of its own to unmark. Unmarking comes before marking, so clicking the
  // race already marked leaves it marked.
  if (p >= 2) {
    for (int c : blockColumnsOf(p)) marker.mark(c, q, false, 0);
  }
  for (int c : blockColumnsOf(col)) marker.mark(c, row, true, 0);
}

std::optional<CardCellPos> nextRaceCell(const CardGrid& grid, int col, int row, CardStep step) {
  const int lastRow = grid.rowCount();
  // Rows beyond the shown row count count as empty even if a key remains stored for them.
  const auto hasRace = [&](int c, int r) {
    return isRaceCell(c, r) && r <= lastRow && !grid.raceKey(c, r).isEmpty();
  };
  // The fallback scans only columns 4, 7 and 10, so it lands on a block's race cell, venue by
  // venue from top to bottom.
  if (!hasRace(col, row)) {
    // Nothing marked yet: the first race of the first venue that has one.
    for (int block = 0; block < 3; ++block)
      for (int r = 2; r <= lastRow; ++r)
        if (hasRace(3 * block + 4, r)) return CardCellPos{3 * block + 4, r};
    return std::nullopt;
  }
  if (step == CardStep::Up || step == CardStep::Down) {
    const int d = step == CardStep::Down ? 1 : -1;
    // Empty rows are skipped: from (7,5) Down, with row 6 empty and row 7 holding a race, the
    // result is (7,7).
    for (int r = row + d; r >= 2 && r <= lastRow; r += d)
      if (hasRace(col, r)) return CardCellPos{col, r};
    return std::nullopt;
  }
  // Stepping by 3 keeps the cell's place in its block: from column 6, Right tries 9 and then stops
  // at the grid's edge.
  const int d = step == CardStep::Right ? 3 : -3;
  for (int c = col + d; c >= 2 && c <= CardGrid::kColumns; c += d)
    if (hasRace(c, row)) return CardCellPos{c, row};
  return std::nullopt;
}

QString viewerIniPath() {
  return dataFolderOrCurrent() + QStringLiteral("RVView.ini");
}

QString sprDataDblClick(const CardGrid& grid, int col, int row) {
  if (!isRaceCell(col, row)) return QString();
  const QString key = grid.raceKey(col, row);
  if (key.isEmpty()) return QString();
  // The key is written before the launch so the viewer finds it on start; if the write fails,
  // nothing is launched.
  if (!iniWriteString(QStringLiteral("RVView"), QStringLiteral("RACE_KEY"), key, viewerIniPath())) {
    logError(QStringLiteral("sprData_DblClick"), jet::kGeneral, QStringLiteral("RVView.ini could not be written"));
    return QString();
  }
  // If the viewer already runs, it is not started again, but the key is still written and
  // returned.
  ShellIfNotRunning(QStringLiteral("RVView.exe"), kShowNormal);
  return key;
}

QString checkRaceKeyAt(const CardGrid& grid, int col, int row) {
  // Unlike isRaceCell, column 1 is accepted here and maps to the first venue's race.
  if (col < 1 || col > CardGrid::kColumns || row < 2 || row > CardGrid::kRows) return QString();
  // The block of the labels' column 1 is the first one: (1 - 2) / 3 is 0.
  return grid.raceKey(3 * blockOfColumn(col) + 4, row);
}

QString markedRaceKey(const CardGrid& grid) {
  const int col = grid.currentColumn(), row = grid.currentRow();
  // The current cell alone is not enough; it must also carry the selection mark.
  if (!isRaceCell(col, row) || !grid.marked(col, row)) return QString();
  return grid.raceKey(col, row);
}

QString cardText(const CardGrid& grid) {
  // A hidden grid yields "", as does a visible grid with a row count of 0.
  if (!grid.visible()) return QString();
  QString text;
  // Each row has exactly 10 cells, joined by 9 tabs, and every row, including the last, ends with
  // a line feed.
  for (int row = 1; row <= grid.rowCount(); ++row) {
    QStringList cells;
    for (int col = 1; col <= CardGrid::kColumns; ++col) cells << cellText(grid.cell(col, row).text);
    text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
  }
  return text;
}

}  // namespace rv

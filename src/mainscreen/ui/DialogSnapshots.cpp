#include "mainscreen/ui/DialogSnapshots.h"

#include "dialogs/ui/frmRVCheckRace.h"
#include "mainscreen/GridInteractions.h"
#include "mainscreen/ui/frmRVMain.h"

#include <QWidget>

namespace rv {

namespace {

// The race check for the marked race, else for the first race of the card.
std::unique_ptr<QWidget> openCheckRace(frmRVMain& mainWindow) {
  QString key = mainWindow.markedRaceKey();
  const CardGrid& grid = mainWindow.grid();
  for (int row = 2; key.isEmpty() && row <= grid.rowCount(); ++row)
    for (int col = 4; key.isEmpty() && col <= CardGrid::kColumns; col += 3) key = checkRaceKeyAt(grid, col, row);
  if (key.isEmpty()) return nullptr;
  auto dialog = std::make_unique<frmRVCheckRace>(&mainWindow);
  if (dialog->openRace(mainWindow.tablePrefix(), key) != CheckRaceLoad::Loaded) return nullptr;
  return dialog;
}

}  // namespace

const std::vector<DialogSnapshot>& dialogSnapshots() {
  // One row per window; a new dialog adds its row here.
  static const std::vector<DialogSnapshot> rows{
      {QStringLiteral("frmRVCheckRace"), openCheckRace},
  };
  return rows;
}

QStringList dialogSnapshotNames() {
  QStringList names;
  for (const DialogSnapshot& row : dialogSnapshots()) names << row.name;
  return names;
}

std::unique_ptr<QWidget> openDialogForSnapshot(const QString& name, frmRVMain& mainWindow) {
  for (const DialogSnapshot& row : dialogSnapshots()) {
    if (row.name == name) return row.open(mainWindow);
  }
  return nullptr;
}

}  // namespace rv

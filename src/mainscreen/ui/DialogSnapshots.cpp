#include "mainscreen/ui/DialogSnapshots.h"

#include "mainscreen/ui/frmRVMain.h"
#include "pastraces/ui/frmRVKako.h"

#include <QWidget>

namespace rv {

const std::vector<DialogSnapshot>& dialogSnapshots() {
  // One row per window; a new dialog adds its row here.
  static const std::vector<DialogSnapshot> rows{
      {QStringLiteral("frmRVKako"),
       [](frmRVMain& mainWindow) -> std::unique_ptr<QWidget> {
         // Shown first, so the list fills at the size it is pictured at.
         auto window = std::make_unique<frmRVKako>(mainWindow);
         window->show();
         window->ViewData();
         return window;
       }},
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

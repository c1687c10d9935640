// The windows that `RVMain --snapshot-dialog NAME FILE` can picture for
// review: each row opens its window as the main window would open it for the
// shown day (not modal, not executed), so the program can grab it and end.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace rv {

class frmRVMain;

struct DialogSnapshot {
  QString name;  // the window's own name, e.g. "frmRVMOpt"
  // Builds the window filled as when the user opens it; nullptr when it
  // cannot be opened for the shown day (the reason is on standard error).
  std::function<std::unique_ptr<QWidget>(frmRVMain& mainWindow)> open;
};

// Every window that can be pictured, in the order of the table.
const std::vector<DialogSnapshot>& dialogSnapshots();
QStringList dialogSnapshotNames();

// The window named `name` built by its row; nullptr for an unknown name.
std::unique_ptr<QWidget> openDialogForSnapshot(const QString& name, frmRVMain& mainWindow);

}  // namespace rv

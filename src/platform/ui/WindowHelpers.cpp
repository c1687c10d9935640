// Qt versions of the window helpers.
#include "platform/ui/WindowHelpers.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QWidget>

namespace rv {

void ForceForeground(QWidget* window) {
  if (window == nullptr) return;
  QWidget* top = window->window();
  top->raise();
  top->activateWindow();
  QApplication::processEvents();
}

QString BrowseForFolder(QWidget* owner, const QString& title, const QString& initialFolder) {
  const QString start = initialFolder.isEmpty() ? QDir::currentPath() : initialFolder;
  // The Qt dialog (not the desktop's) so that it behaves alike everywhere.
  const QString chosen = QFileDialog::getExistingDirectory(
      owner, title, start, QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  if (chosen.isEmpty()) return QString();
  return QDir::cleanPath(chosen);
}

}  // namespace rv

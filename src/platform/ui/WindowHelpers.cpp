// Qt versions of the window helpers.
#include "platform/ui/WindowHelpers.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QScreen>
#include <QWidget>

namespace rv {

void ForceForeground(QWidget* window) {
  if (window == nullptr) return;
  QWidget* top = window->window();
  top->raise();
  top->activateWindow();
  // Pending events are processed right away so the raise and the activation take effect before the
  // caller continues.
  QApplication::processEvents();
}

void centreOverOpener(QWidget& window, const QWidget* opener) {
  const QWidget* over = opener ? opener->window() : nullptr;
  // An opener whose window is the window itself, or a hidden one, counts as no opener, and the
  // window is centred on the screen instead.
  if (over == &window || (over && !over->isVisible())) over = nullptr;
  centreOverFrame(window, over ? over->frameGeometry() : QRect());
}

void centreOverFrame(QWidget& window, const QRect& openerFrame) {
  const bool hasOpener = !openerFrame.isEmpty();
  // The screen is the one under the opener's centre, else the primary screen; with no screen at
  // all the window is left where it is.
  const QScreen* screen = hasOpener ? QGuiApplication::screenAt(openerFrame.center()) : nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QPoint centre = hasOpener ? openerFrame.center() : area.center();
  // The larger of the frame size and the client size is used, since a window not yet shown may
  // report a frame without decorations.
  const QSize size = window.frameGeometry().size().expandedTo(window.size());
  QRect r(QPoint(0, 0), size);
  r.moveCenter(centre);
  // Kept on the screen, the title bar first.
  r.moveLeft(qMax(area.left(), qMin(r.left(), area.right() + 1 - r.width())));
  r.moveTop(qMax(area.top(), qMin(r.top(), area.bottom() + 1 - r.height())));
  window.move(r.topLeft());
}

QString BrowseForFolder(QWidget* owner, const QString& title, const QString& initialFolder) {
  const QString start = initialFolder.isEmpty() ? QDir::currentPath() : initialFolder;
  // The Qt dialog (not the desktop's) so that it behaves alike everywhere.
  const QString chosen = QFileDialog::getExistingDirectory(
      owner, title, start, QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  // An empty result means the user cancelled. cleanPath drops a trailing separator and resolves
  // "." and "..".
  if (chosen.isEmpty()) return QString();
  return QDir::cleanPath(chosen);
}

}  // namespace rv

/*
 * Wraps QDialog::exec so that a headless run never blocks: the dialog's title and object name go
 * to standard error, and Rejected is returned without showing the dialog.
 */
#include "platform/ui/DialogRunner.h"

#include "platform/AppState.h"

#include <QDialog>

#include <cstdio>

namespace rv {

int runModalDialog(QDialog& dialog) {
  if (appState().Headless) {
    std::fprintf(stderr, "[dialog] %s (%s) closed as if cancelled: no user in a headless run\n",
                 dialog.windowTitle().toUtf8().constData(),
                 dialog.objectName().toUtf8().constData());
    return QDialog::Rejected;
  }
  return dialog.exec();
}

}  // namespace rv

/*
 * Gives the one process-wide AppState, built on first use, and the data folder, else the current
 * folder ending in "/".
 */
#include "platform/AppState.h"

#include <QDir>

namespace rv {

AppState& appState() {
  static AppState state;
  return state;
}

QString dataFolderOrCurrent() {
  if (!appState().DataDir.isEmpty()) return appState().DataDir;
  QString current = QDir::currentPath();
  if (!current.endsWith(QLatin1Char('/'))) current += QLatin1Char('/');
  return current;
}

}  // namespace rv

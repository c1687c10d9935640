// Process-wide flags set by the start-up and read by every layer; it lives in
// the lowest layer so that every include points down.
#pragma once

#include <QString>

namespace rv {

inline const QString kAppTitle = QStringLiteral("アイアンハーベスター");

struct AppState {
  bool DebugMode = false;       // "/DEBUG" on the command line
  QString InstallDir;           // install folder, always ending in "/"
  bool InStartupSetup = false;  // start-up has DeRuz or the options dialog open
  bool Headless = false;        // --snapshot: no display, boxes answered by default
  bool MainWindowClosing = false;  // set once the main window unloads
  // The main window was asked to close (it waits for the running command
  // to end) or is unloading: from then on no long command takes the busy
  // mark, no data manager run and no resident process is started, and the
  // rest of a running command is left out.
  bool ProgramEnding = false;
};

AppState& appState();

}  // namespace rv

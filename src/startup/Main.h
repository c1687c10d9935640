// The start-up sequence: everything that happens before the main window
// opens, in its fixed order, with the status texts and "Main" log lines
// between the steps and the rule of which failures end the program.
#pragma once

#include "db/StartupStatus.h"  // showStartupStatus, for the steps
#include "startup/StartupUi.h"

#include <QStringList>

namespace rv {

enum class StartupOutcome {
  MainWindowShown,  // the program lives on in the main window
  Ended,            // a step ended the program
  NoMainWindow,     // every step ran but the program has no main window to show
};

// Runs the start-up. `arguments` is the command line (the program name may
// be included; it is not looked at). Resets the process-wide state first.
StartupOutcome Main(const QStringList& arguments, StartupUi& ui);

// Releases the single-instance lock taken by Main (at program end; tests).
void releaseSingleInstance();

}  // namespace rv

// Running the outside data manager DeRuz: with a kind of data and a day,
// or without arguments so that the user works in its own window.
#pragma once

#include <QString>

namespace rv {

enum class DeruzWait { NoWait, UntilEnded };

// How one run of DeRuz went.
struct DeruzRun {
  bool started = false;  // the process was made
  int exitCode = -1;     // its exit status once ended (-1: killed by a signal; 0 when not waited for)
  // Not started because the program is ending (AppState::ProgramEnding).
  bool leftOut = false;
  // Started, then stopped by this program because the program ends.
  bool stopped = false;
  bool succeeded() const { return started && exitCode == 0; }
};

// When the options name a folder of Access-format VOZA files
// (AccessSourceDir) and the database folder is set, ExecDEruz and
// DownloadVozaData start no DeRuz: they bring the files of that folder
// that changed since the last time into the database folder (keeping the
// annotations made here), with the progress on the status line, and
// report a run that ended 0 when every changed file came over.

// The same update on its own (at start-up): not started when no such
// folder is set.
DeruzRun UpdateFromAccessSource();

// Starts InstallDir + "DeRuz.exe" without arguments; with UntilEnded returns
// when it has ended (window events keep running). Errors are logged under
// "ExecDEruz".
void ExecDEruz(DeruzWait wait);

// The command line for one kind and day: InstallDir + "DeRuz.exe KIND 0 yyyymmdd",
// the program quoted when the install folder has blanks.
QString deruzCommandLine(const QString& kind, const QString& day);

// Runs DeRuz for one kind and day and returns when it has ended; window
// events and timers keep running meanwhile. A program that cannot be
// started, and a run that ends with a non-zero status or by a signal, are
// logged under "DownloadVozaData" and reported in the result (callers that
// only need the wait may ignore it).
//
// While the program is ending (AppState::ProgramEnding) no run is started
// (logged; `leftOut` in the result). A wait whose event loop is ended by
// the application quitting stops DeRuz instead of leaving it running, and
// so does StopRunningDeruz.
DeruzRun DownloadVozaData(const QString& kind, const QString& day);

// Stops every run of DeRuz that is being waited for (the user's session
// ends and cannot wait): SIGTERM, then SIGKILL after a grace of two
// seconds. Each waiting call then returns, logs the stop and reports it
// (`stopped`). Sets AppState::ProgramEnding, so no later run starts.
void StopRunningDeruz();

}  // namespace rv

// Start and stop of the resident request process `ZUVeru.exe`, which works
// off the request rows of `PAT通信tbl` and ends when it reads "END" on its
// standard input.
//
// The process id and the write end of its standard-input pipe are kept in
// one process-wide record from the start to the stop.
#pragma once

#include "jet/JetError.h"
#include "platform/Process.h"

#include <QString>

#include <chrono>

namespace rv {

// `MODE` of the request rows of `PAT通信tbl` that the resident process
// works off; each row also carries the race key it is about.
enum RequestMode : int {
  kRequestOdds = 4,          // fetch the odds of the race
  kRequestHorseWeights = 6,  // fetch the horse weights of the race
  kRequestPayouts = 7,       // fetch the payouts of the race's day
};

struct ResidentProcessRecord {
  qint64 processId = 0;  // 0 = none started
  int pipeWrite = 0;     // write end of its standard input; 0 = closed
  // What tells the started process apart from a later process that was
  // given the same id once ours had ended.
  ProcessIdentity identity;
};

// The record of the running resident process (one per program).
ResidentProcessRecord& residentProcess();

// The program that is started, in the install folder.
inline const QString kResidentProgram = QStringLiteral("ZUVeru.exe");

// Starts `ZUVeru.exe` from the install folder with a pipe on its standard
// input (show code 4, not waiting) when `T番組データ` of the working
// database holds races of today (rv::clock()). Does nothing when the
// resident process already runs: the recorded process id still belongs to
// a process of this user that runs the program started then (a process id
// now given to another program, or another user's process, does not
// count). A program that cannot be started is logged under
// "StartResidentProcess"; a database error is handed back for the caller to
// log under its own name. While the program is ending
// (AppState::ProgramEnding) nothing is started.
jet::Error StartResidentProcess();

// StartResidentProcess after a command that stopped the resident process:
// a database error is logged under the command's `procedure`. False when
// the table could not be read or the program could not be started.
bool RestartResidentProcess(const QString& procedure);

// Asks the resident process to end by writing "END" to its standard input
// every 500 ms until it is gone; it returns as soon as the process has
// ended. After 10 s it is terminated instead, and that is logged under
// "StopResidentProcess". Returns at once when no resident process runs.
// The waits are local event loops: window events and timers keep running.
void StopResidentProcess();
// The same with another bound on the wait.
void StopResidentProcess(std::chrono::milliseconds limit);

}  // namespace rv

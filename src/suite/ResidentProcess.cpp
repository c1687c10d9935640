// The resident process's start (when today has races) and its stop by
// "END" on its standard input, with a bounded wait.
#include "suite/ResidentProcess.h"

#include "db/DbAccess.h"
#include "jet/DateConvert.h"
#include "platform/ChildProcess.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Process.h"
#include "settings/AppSettings.h"
#include "platform/AppState.h"

#include <QElapsedTimer>

#include <csignal>
#include <signal.h>
#include <sys/types.h>

namespace rv {
namespace {

constexpr int kErrObjectNotSet = 91;
constexpr int kPollMs = 500;
constexpr int kTerminateGraceMs = 1000;

// Ends a process that did not end on "END": SIGTERM, then SIGKILL after a
// short grace; the child is reaped and its pipe closed.
void terminateResident(ResidentProcessRecord& rec) {
  const pid_t pid = static_cast<pid_t>(rec.processId);
  ::kill(pid, SIGTERM);
  if (!waitForProcessEnd(rec.processId, std::chrono::milliseconds(kTerminateGraceMs))) {
    ::kill(pid, SIGKILL);
    waitForProcessEnd(rec.processId);
  }
  IsProcessAlive(rec.processId, rec.pipeWrite);  // closes the pipe
}

// Today's races in the current week's race table; -1 with `err` set when
// the table cannot be read.
long long racesOfToday(jet::Error& err) {
  bool ok = false;
  DbHandle db = DBOpn(settings().RvMdbPath, ok);
  if (!ok || !db) {
    err = jet::Error::make(kErrObjectNotSet,
                           QStringLiteral("データベースを開けません。(") + settings().RvMdbPath + ")");
    return -1;
  }
  const QString today = jet::ymdText(clock().now().date());
  RsHandle rs = TBOpr(*db,
                      QStringLiteral("SELECT COUNT(0) AS KENSU FROM T番組データ ") +
                          QStringLiteral("WHERE 年月日 = ") + jet::sqlQuote(today) + QStringLiteral(" "),
                      ok);
  long long count = -1;
  if (ok && rs) {
    const QVariant v = TBQue(*rs, QStringLiteral("KENSU"), ok);
    if (ok) count = v.toLongLong();
    rs->close();
  }
  db->close();
  if (count < 0) err = jet::Error::make(kErrObjectNotSet, QStringLiteral("T番組データを読めません"));
  return count;
}

}  // namespace

ResidentProcessRecord& residentProcess() {
  static ResidentProcessRecord record;
  return record;
}

namespace {

// StartResidentProcess; false when the program could not be started or
// `err` is set.
bool startResident(jet::Error& err) {
  ResidentProcessRecord& rec = residentProcess();
  if (rec.processId != 0 && IsProcessAlive(rec.processId, rec.pipeWrite, rec.identity)) return true;
  rec = {};  // the pipe is closed: whatever has this id now is not ours
  // The window that would stop it again is closing.
  if (appState().ProgramEnding) return true;

  if (racesOfToday(err) <= 0) return !err;

  const QString program = appState().InstallDir + kResidentProgram;
  qint64 pid = 0;
  int pipeWrite = 0;
  if (!RunWithPipe(quoteCommandWord(program), pid, pipeWrite, kShowNoActivate, false)) {
    logError(QStringLiteral("StartResidentProcess"), 0,
             QStringLiteral("常駐プロセスを起動できません (") + program + ")");
    rec = {};
    return false;
  }
  rec.processId = pid;
  rec.pipeWrite = pipeWrite;
  rec.identity = processIdentityOf(pid);
  return true;
}

}  // namespace

jet::Error StartResidentProcess() {
  jet::Error err;
  startResident(err);
  return err;
}

bool RestartResidentProcess(const QString& procedure) {
  jet::Error err;
  const bool started = startResident(err);
  if (err) logError(procedure, err.number, err.text);
  return started && !err;
}

void StopResidentProcess() { StopResidentProcess(std::chrono::seconds(10)); }

void StopResidentProcess(std::chrono::milliseconds limit) {
  ResidentProcessRecord& rec = residentProcess();
  if (rec.processId == 0) return;
  QElapsedTimer waited;
  waited.start();
  while (IsProcessAlive(rec.processId, rec.pipeWrite, rec.identity)) {
    if (waited.elapsed() >= limit.count()) {
      logError(QStringLiteral("StopResidentProcess"), 0,
               QStringLiteral("常駐プロセスが終了しないため強制終了しました (pid ") +
                   QString::number(rec.processId) + ")");
      terminateResident(rec);
      break;
    }
    WriteToPipe(rec.pipeWrite, QStringLiteral("END"));
    // Returns as soon as the process has ended; window events and timers
    // run meanwhile.
    waitForProcessEnd(rec.processId, std::chrono::milliseconds(kPollMs));
  }
  rec = {};
}

}  // namespace rv

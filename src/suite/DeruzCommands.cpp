#include "suite/DeruzCommands.h"

#include "accessimport/AccessSourceSync.h"
#include "platform/ChildProcess.h"
#include "platform/Log.h"
#include "platform/Process.h"
#include "platform/AppState.h"
#include "platform/Prompter.h"
#include "settings/AppSettings.h"

#include <QList>
#include <QPointer>
#include <QTimer>

#include <csignal>

namespace rv {

namespace {

// How long a DeRuz asked to end has before it is killed.
constexpr std::chrono::milliseconds kStopGrace(2000);

// The runs of DeRuz being waited for, and the ones StopRunningDeruz ended.
QList<QPointer<ChildProcess>>& runningDeruz() {
  static QList<QPointer<ChildProcess>> runs;
  return runs;
}
QList<qint64>& stoppedDeruz() {
  static QList<qint64> pids;
  return pids;
}

// DeRuz is shown without being activated (show code 4).

// The data manager in the install folder, as one word of a command line.
QString deruzProgram() { return quoteCommandWord(appState().InstallDir + QStringLiteral("DeRuz.exe")); }

// Runs one DeRuz command line. The wait is a local event loop
// (ChildProcess): the window repaints and timers tick while DeRuz works.
// DeRuz reads nothing from its standard input, so the pipe's write end is
// closed when the run is over (at once when nobody waits).
//
// The wait ends early only when the application quits (every event loop is
// told to exit): DeRuz is then stopped, never left running, and no later
// run is started.
DeruzRun runDeruz(const QString& commandLine, DeruzWait wait) {
  DeruzRun run;
  if (appState().ProgramEnding) {
    run.leftOut = true;
    return run;
  }
  ChildProcess deruz;
  if (!deruz.start(commandLine, kShowNoActivate)) return run;
  run.started = true;
  if (wait == DeruzWait::UntilEnded) {
    runningDeruz().append(&deruz);
    if (!deruz.waitForEnded()) {
      appState().ProgramEnding = true;
      deruz.terminate(kStopGrace);
      stoppedDeruz().append(deruz.processId());
    }
    runningDeruz().removeAll(&deruz);
    run.exitCode = deruz.exitCode();
    run.stopped = stoppedDeruz().removeAll(deruz.processId()) > 0;
  } else {
    run.exitCode = 0;
  }
  return run;
}

// Logs a run that ending the program left out or stopped; false for any
// other run.
bool logEndingRun(const QString& source, const QString& commandLine, const DeruzRun& run) {
  if (run.leftOut) {
    logProgress(source, QStringLiteral("プログラムの終了中のためDeRuzを起動しません。(") + commandLine + QLatin1Char(')'));
    return true;
  }
  if (run.stopped) {
    logError(source, 0, QStringLiteral("プログラムの終了のためDeRuzを停止しました。(") + commandLine + QLatin1Char(')'));
    return true;
  }
  return false;
}

// With a folder of Access files set (the data manager runs on another
// machine), the database folder is brought up to date from it in place of
// a DeRuz run; the result reads as a DeRuz run's would.
bool accessSourceInUse() { return !settings().AccessSourceDir.isEmpty() && !settings().DBDir.isEmpty(); }

DeruzRun updateFromAccessSource(const QString& procedure) {
  DeruzRun run;
  if (appState().ProgramEnding) {  // as a DeRuz run would be left out
    run.leftOut = true;
    logProgress(procedure, QStringLiteral("プログラムの終了中のためAccess形式のVOZAフォルダから取り込みません。"));
    return run;
  }
  run.started = true;
  const accessimport::SyncOutcome out = accessimport::syncAccessFolder(
      settings().AccessSourceDir, settings().DBDir, rvIniPath(), QString::fromLatin1(kAccessSourceSection),
      [](const QString& text) { prompter().status(text); });
  prompter().status(QString());
  run.exitCode = out.ok ? 0 : 1;
  if (!out.ok) logError(procedure, 3343, out.error);
  return run;
}

}  // namespace

DeruzRun UpdateFromAccessSource() {
  if (!accessSourceInUse()) return {};
  return updateFromAccessSource(QStringLiteral("UpdateFromAccessSource"));
}

QString deruzCommandLine(const QString& kind, const QString& day) {
  return deruzProgram() + u' ' + quoteCommandWord(kind) + QStringLiteral(" 0 ") + quoteCommandWord(day);
}

void ExecDEruz(DeruzWait wait) {
  if (accessSourceInUse()) {
    updateFromAccessSource(QStringLiteral("ExecDEruz"));
    return;
  }
  const QString source = QStringLiteral("ExecDEruz");
  const QString commandLine = deruzProgram();
  const DeruzRun run = runDeruz(commandLine, wait);
  if (logEndingRun(source, commandLine, run)) return;
  if (!run.started)
    logError(source, 53, QStringLiteral("ファイルが見つかりません。(") + commandLine + QLatin1Char(')'));
}

DeruzRun DownloadVozaData(const QString& kind, const QString& day) {
  const QString source = QStringLiteral("DownloadVozaData");
  if (accessSourceInUse()) return updateFromAccessSource(source);
  const QString commandLine = deruzCommandLine(kind, day);
  const DeruzRun run = runDeruz(commandLine, DeruzWait::UntilEnded);
  if (logEndingRun(source, commandLine, run)) return run;
  if (!run.started)
    logError(source, 53, QStringLiteral("ファイルが見つかりません。(") + commandLine + QLatin1Char(')'));
  else if (run.exitCode < 0)
    logError(source, 0, QStringLiteral("DeRuzが異常終了しました。(") + commandLine + QLatin1Char(')'));
  else if (run.exitCode != 0)
    logError(source, run.exitCode,
             QStringLiteral("DeRuzが終了コード %1 で終了しました。(").arg(run.exitCode) + commandLine + QLatin1Char(')'));
  return run;
}

void StopRunningDeruz() {
  appState().ProgramEnding = true;
  for (const QPointer<ChildProcess>& deruz : runningDeruz()) {
    if (!deruz || deruz->hasEnded()) continue;
    const qint64 pid = deruz->processId();
    if (!stoppedDeruz().contains(pid)) stoppedDeruz().append(pid);
    ::kill(static_cast<pid_t>(pid), SIGTERM);
    // The waiting call sees the end through its own event loop; one that
    // does not end in time is killed.
    QTimer::singleShot(kStopGrace, deruz, [deruz] {
      if (deruz && !deruz->hasEnded()) ::kill(static_cast<pid_t>(deruz->processId()), SIGKILL);
    });
  }
}

}  // namespace rv

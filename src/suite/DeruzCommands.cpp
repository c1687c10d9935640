#include "suite/DeruzCommands.h"

#include "accessimport/AccessSourceSync.h"
#include "platform/ChildProcess.h"
#include "platform/Log.h"
#include "platform/Process.h"
#include "platform/AppState.h"
#include "platform/Prompter.h"
#include "settings/AppSettings.h"

namespace rv {

namespace {

// DeRuz is shown without being activated (show code 4).

// The data manager in the install folder, as one word of a command line.
QString deruzProgram() { return quoteCommandWord(appState().InstallDir + QStringLiteral("DeRuz.exe")); }

// Runs one DeRuz command line. The wait is a local event loop
// (ChildProcess): the window repaints and timers tick while DeRuz works.
// DeRuz reads nothing from its standard input, so the pipe's write end is
// closed when the run is over (at once when nobody waits).
DeruzRun runDeruz(const QString& commandLine, DeruzWait wait) {
  DeruzRun run;
  ChildProcess deruz;
  if (!deruz.start(commandLine, kShowNoActivate)) return run;
  run.started = true;
  if (wait == DeruzWait::UntilEnded) {
    deruz.waitForEnded();
    run.exitCode = deruz.exitCode();
  } else {
    run.exitCode = 0;
  }
  return run;
}

// With a folder of Access files set (the data manager runs on another
// machine), the database folder is brought up to date from it in place of
// a DeRuz run; the result reads as a DeRuz run's would.
bool accessSourceInUse() { return !settings().AccessSourceDir.isEmpty() && !settings().DBDir.isEmpty(); }

DeruzRun updateFromAccessSource(const QString& procedure) {
  DeruzRun run;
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
  const QString commandLine = deruzProgram();
  if (!runDeruz(commandLine, wait).started)
    logError(QStringLiteral("ExecDEruz"), 53, QStringLiteral("ファイルが見つかりません。(") + commandLine + QLatin1Char(')'));
}

DeruzRun DownloadVozaData(const QString& kind, const QString& day) {
  const QString source = QStringLiteral("DownloadVozaData");
  if (accessSourceInUse()) return updateFromAccessSource(source);
  const QString commandLine = deruzCommandLine(kind, day);
  const DeruzRun run = runDeruz(commandLine, DeruzWait::UntilEnded);
  if (!run.started)
    logError(source, 53, QStringLiteral("ファイルが見つかりません。(") + commandLine + QLatin1Char(')'));
  else if (run.exitCode < 0)
    logError(source, 0, QStringLiteral("DeRuzが異常終了しました。(") + commandLine + QLatin1Char(')'));
  else if (run.exitCode != 0)
    logError(source, run.exitCode,
             QStringLiteral("DeRuzが終了コード %1 で終了しました。(").arg(run.exitCode) + commandLine + QLatin1Char(')'));
  return run;
}

}  // namespace rv

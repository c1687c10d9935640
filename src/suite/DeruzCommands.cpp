#include "suite/DeruzCommands.h"

#include "platform/ChildProcess.h"
#include "platform/Log.h"
#include "platform/Process.h"
#include "platform/AppState.h"

namespace rv {

namespace {

// DeRuz is shown without being activated (show code 4).

// The data manager in the program folder, as one word of a command line.
QString deruzProgram() { return quoteCommandWord(appState().ProgramDir + QStringLiteral("DeRuz.exe")); }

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

}  // namespace

QString deruzCommandLine(const QString& kind, const QString& day) {
  return deruzProgram() + u' ' + quoteCommandWord(kind) + QStringLiteral(" 0 ") + quoteCommandWord(day);
}

void ExecDEruz(DeruzWait wait) {
  const QString commandLine = deruzProgram();
  if (!runDeruz(commandLine, wait).started)
    logError(QStringLiteral("ExecDEruz"), 53, QStringLiteral("ファイルが見つかりません。(") + commandLine + QLatin1Char(')'));
}

DeruzRun DownloadVozaData(const QString& kind, const QString& day) {
  const QString source = QStringLiteral("DownloadVozaData");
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

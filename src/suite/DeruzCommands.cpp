#include "suite/DeruzCommands.h"

#include "platform/ChildProcess.h"
#include "platform/Log.h"
#include "platform/Process.h"
#include "platform/AppState.h"

namespace rv {

namespace {

// DeRuz is shown without being activated (show code 4).

// Runs one DeRuz command line; false when the process could not be made.
// The wait is a local event loop (ChildProcess): the window repaints and
// timers tick while DeRuz works. DeRuz reads nothing from its standard
// input, so the pipe's write end is closed when the run is over (at once
// when nobody waits).
bool runDeruz(const QString& commandLine, DeruzWait wait) {
  ChildProcess deruz;
  if (!deruz.start(commandLine, kShowNoActivate)) return false;
  if (wait == DeruzWait::UntilEnded) deruz.waitForEnded();
  return true;
}

}  // namespace

QString deruzCommandLine(const QString& kind, const QString& day) {
  return quoteCommandWord(appState().InstallDir + QStringLiteral("DeRuz.exe")) + u' ' + quoteCommandWord(kind) +
         QStringLiteral(" 0 ") + quoteCommandWord(day);
}

void ExecDEruz(DeruzWait wait) {
  const QString commandLine = quoteCommandWord(appState().InstallDir + QStringLiteral("DeRuz.exe"));
  if (!runDeruz(commandLine, wait))
    logError(QStringLiteral("ExecDEruz"), 53, QStringLiteral("ファイルが見つかりません。(") + commandLine + QLatin1Char(')'));
}

void DownloadVozaData(const QString& kind, const QString& day) {
  const QString commandLine = deruzCommandLine(kind, day);
  if (!runDeruz(commandLine, DeruzWait::UntilEnded))
    logError(QStringLiteral("DownloadVozaData"), 53,
             QStringLiteral("ファイルが見つかりません。(") + commandLine + QLatin1Char(')'));
}

}  // namespace rv

#include "suite/DeruzCommands.h"

#include "platform/Log.h"
#include "platform/Process.h"
#include "platform/AppState.h"

namespace rv {

namespace {

// DeRuz is shown without being activated (show code 4).

// Runs one DeRuz command line; false when the process could not be made.
bool runDeruz(const QString& commandLine, DeruzWait wait) {
  qint64 pid = 0;
  int pipe = 0;
  const bool created =
      RunWithPipe(commandLine, pid, pipe, kShowNoActivate, wait == DeruzWait::UntilEnded);
  if (created && wait == DeruzWait::UntilEnded) IsProcessAlive(pid, pipe);  // closes the pipe
  return created;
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

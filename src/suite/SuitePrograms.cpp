// Program table of the suite and the start of one of its programs.
#include "suite/SuitePrograms.h"

#include "platform/AppState.h"
#include "platform/Log.h"
#include "platform/Process.h"
#include "platform/Prompter.h"

#include <QFileInfo>
#include <QHash>

namespace rv {

namespace {

// Control name → program of the suite started by that command.
const QHash<QString, QString>& suitePrograms() {
  static const QHash<QString, QString> programs{
      {QStringLiteral("mnuMapi"), QStringLiteral("RVMapi.exe")},
      {QStringLiteral("mnuTodayAna"), QStringLiteral("RVToday.exe")},
      {QStringLiteral("mnuRVA"), QStringLiteral("RVAnalyze.exe")},
      {QStringLiteral("mnuFavorites"), QStringLiteral("RVFavorites.exe")},
      {QStringLiteral("mnuKakeibo"), QStringLiteral("RODidod.exe")},
      {QStringLiteral("mnuAddin"), QStringLiteral("RVAddin.exe")},
      // The toolbar buttons that start the same programs.
      {QStringLiteral("tlbTodayAna"), QStringLiteral("RVToday.exe")},
      {QStringLiteral("tlbFavorites"), QStringLiteral("RVFavorites.exe")},
      {QStringLiteral("tlbRVA"), QStringLiteral("RVAnalyze.exe")},
      {QStringLiteral("tlbKakei"), QStringLiteral("RODidod.exe")},
  };
  return programs;
}

constexpr int kFileNotFound = 53;

}  // namespace

QString suiteProgramOf(const QString& command) { return suitePrograms().value(command); }

QStringList suiteProgramControls() {
  QStringList names = suitePrograms().keys();
  names.sort();
  return names;
}

SuiteProgramState suiteProgramState(const QString& program) {
  const QString folder = appState().ProgramDir;
  if (QFileInfo(folder + program).isFile()) return {};
  return {false, QStringLiteral("「") + program + QStringLiteral("」がインストールフォルダ（") + folder +
                     QStringLiteral("）にないため使用できません")};
}

SuiteProgramState addinProgramState(const QString& path) {
  const QFileInfo file(path);
  if (file.isFile()) return {};
  return {false, QStringLiteral("「") + file.fileName() + QStringLiteral("」がフォルダ（") + file.absolutePath() +
                     QStringLiteral("/）にないため使用できません")};
}

void startSuiteProgram(const QString& program, const QString& procedure) {
  const QString path = appState().ProgramDir + program;
  if (!QFileInfo(path).isFile()) {
    logError(procedure, kFileNotFound, QStringLiteral("ファイルが見つかりません。(") + path + QLatin1Char(')'));
    showMessage(QStringLiteral("「") + program + QStringLiteral("」が見つかりません。\n") +
                    QStringLiteral("このプログラムはインストールフォルダ（") + appState().ProgramDir +
                    QStringLiteral("）にありません。"),
                MsgIcon::Warning);
    return;
  }
  // The bare name is handed over: the program folder is searched first, and
  // a folder with blanks in its name cannot split the command line.
  ShellIfNotRunning(program, kShowNormal);
}

}  // namespace rv

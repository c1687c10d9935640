#include "startup/Main.h"

#include "platform/AppState.h"
#include "platform/IniFile.h"
#include "platform/InstallFolders.h"
#include "platform/Log.h"
#include "platform/Prompter.h"
#include "platform/Version.h"
#include "settings/AppSettings.h"
#include "startup/AccessConversion.h"
#include "startup/InstallFolderLock.h"
#include "startup/SingleInstance.h"
#include "startup/StartupFailure.h"
#include "startup/StartupSteps.h"
#include "suite/DeruzCommands.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <functional>

namespace rv {

namespace {

SingleInstanceLock& instanceLock() {
  static SingleInstanceLock lock;
  return lock;
}

const QString kMain = QStringLiteral("Main");

// Headless runs answer every box with its default and cancel every dialog,
// so a question that comes back unchanged would be asked for ever; the
// start-up then ends instead (the user can answer it in a real window).
bool headlessRepeat(const QString& what, int& times) {
  if (!appState().Headless) return false;
  if (++times < 2) return false;
  std::fprintf(stderr, "RVMain: %s is still not settled without a user; ending the start-up.\n",
               what.toUtf8().constData());
  return true;
}

bool commandLineHasDebug(const QStringList& arguments) {
  return arguments.join(QLatin1Char(' ')).contains(QStringLiteral("/DEBUG"), Qt::CaseInsensitive);
}

QString debugFolder() { return QDir::homePath() + QStringLiteral("/Iron Harvester"); }

QString missingFolderQuestion() {
  return QStringLiteral("VOZAデータベースフォルダが設定されていません\n設定しますか？\n"
                        "（「いいえ」を押した場合は終了します）");
}

QString missingDatabaseQuestion(const QString& path) {
  return QStringLiteral("データベースフォルダにVOZAデータベースが存在しません (") + path +
         QStringLiteral(")\n正しいフォルダを設定するか、\n"
                        "もしVOZAデータベースを設定していない場合はこのまま終了し\n"
                        "DEruzの初期設定を行ってください。\n"
                        "データベースフォルダの設定を行いますか？\n"
                        "（「いいえ」を押した場合は終了します）");
}

// Two lines, so that the splash breaks it between its sentences.
const QString kDeruzRunningStatus =
    QStringLiteral("データ管理プログラム（DeRuz）を実行しています。\nしばらくお待ちください。");

bool askYesNoError(const QString& text) {
  return showMessage(text, MsgIcon::Error, MsgButtons::YesNo) == MsgAnswer::Yes;
}

// Step 8: loops until voza_this.mdb exists; false ends the program.
// `ranFirstSetUp` tells whether the data manager's first set-up ran here.
bool ensureDatabaseFolder(StartupUi& ui, bool& ranFirstSetUp) {
  int emptyFolderRounds = 0;
  int missingFileRounds = 0;
  for (;;) {
    showStartupStatus(QStringLiteral("D/B設定をチェックしています。"));
    const QString thisPath = settings().VozaThisPath;
    if (thisPath.trimmed().isEmpty()) {
      if (headlessRepeat(QStringLiteral("The database folder"), emptyFolderRounds)) return false;
      if (!askYesNoError(missingFolderQuestion())) return false;
      appState().InStartupSetup = true;
      // The set-up takes a while; the splash says what the start-up waits for.
      showStartupStatus(kDeruzRunningStatus);
      ExecDEruz(DeruzWait::UntilEnded);
      ranFirstSetUp = true;
      GetIniFile();
      appState().InStartupSetup = false;
      continue;
    }
    if (!QFileInfo::exists(thisPath)) {
      if (headlessRepeat(QStringLiteral("The VOZA database file"), missingFileRounds)) return false;
      if (!askYesNoError(missingDatabaseQuestion(thisPath))) return false;
      appState().InStartupSetup = true;
      ui.showOptionsDialog();
      appState().InStartupSetup = false;
      continue;
    }
    return true;
  }
}

// Runs one step under the start-up's error rule. False ends the program.
bool runStep(const std::function<StepResult()>& step) {
  const StepResult r = step();
  if (r.error && !isIgnorableStartupError(r.error)) {
    logError(kMain, r.error.number, r.error.text);
    tellUserOfFatalError(r.error);
    return false;
  }
  return r.next == StepResult::Next::Continue;
}

void logFolders(const QString& startedIn) {
  const AppState& state = appState();
  logProgress(kMain, QStringLiteral("プログラムフォルダ [") + state.ProgramDir + QStringLiteral("] データフォルダ [") +
                         state.DataDir + QStringLiteral("]"));
  if (QDir(startedIn) != QDir(state.ProgramDir))
    logProgress(kMain, QStringLiteral("起動時のカレントフォルダ [") + startedIn + QStringLiteral("]"));
}

}  // namespace

void releaseSingleInstance() { instanceLock().release(); }

StartupOutcome Main(const QStringList& arguments, StartupUi& ui) {
  // The caller may name the program folder (tests run from a test binary);
  // otherwise it is the folder of this program's own file.
  const AppState given = appState();
  appState() = AppState{};
  appState().Headless = given.Headless;
  appState().ProgramDir = given.ProgramDir.isEmpty()
                              ? programFolderOf(QCoreApplication::applicationFilePath())
                              : given.ProgramDir;
  settings() = AppSettings{};
  const QString startedIn = QDir::currentPath();

  // 1. Command line.
  if (commandLineHasDebug(arguments)) {
    appState().DebugMode = true;
    QDir().mkpath(debugFolder());
    QDir::setCurrent(debugFolder());
  }

  // 2. Single instance, before anything is written.
  if (!instanceLock().tryAcquire()) {
    showMessage(QStringLiteral("「") + kAppTitle + QStringLiteral("」は、既に起動されています。"),
                MsgIcon::Information, MsgButtons::Ok);
    return StartupOutcome::Ended;
  }

  // 3. Program folder, published for the suite's other programs, and the
  // data folder, where settings, working databases and log are written; it
  // becomes the current directory, which the suite's programs started from
  // here work in.
  AppState& state = appState();
  state.DataDir = state.DebugMode ? debugFolder() + QLatin1Char('/') : dataFolderFor(state.ProgramDir);
  iniWriteString(QStringLiteral("main"), QStringLiteral("RVDir"), state.ProgramDir, vozaIniPath());
  if (!ensureDataFolderWritable(state.DataDir)) return StartupOutcome::Ended;
  QDir::setCurrent(state.DataDir);

  // 4. Settings (the result is not tested).
  GetIniFile();

  // 5. Application name for the log.
  Log::instance().SetAppName(QFileInfo(QCoreApplication::applicationFilePath()).fileName());

  // 6. Splash window.
  if (!appState().DebugMode) ui.showSplash();
  prompter().processEvents();

  // 7. Version line.
  logProgress(kMain, startedLogLine());
  logFolders(startedIn);

  // A folder that a data manager on another machine fills: the database
  // folder is brought up to date from it (a failure is logged; the start
  // goes on with the data there is).
  UpdateFromAccessSource();

  // 8. Database folder.
  bool ranFirstSetUp = false;
  if (!ensureDatabaseFolder(ui, ranFirstSetUp)) return StartupOutcome::Ended;

  // Files in Access format (a folder copied from Windows): converted for
  // use here, or the program ends.
  if (!convertAccessVozaFolder(ui)) return StartupOutcome::Ended;
  if (!convertOwnAccessFiles(ui)) return StartupOutcome::Ended;

  // 9 to 20 work on the files of the data folder: a start of another
  // user on the same folder waits until this one is done with them.
  InstallFolderLock folderLock;
  const auto lockFolder = [&] {
    if (!folderLock.acquire(appState().DataDir))
      logProgress(kMain, QStringLiteral("起動処理のロックを取得できません（") +
                             InstallFolderLock::lockFilePath(appState().DataDir) + QStringLiteral("）"));
    return StepResult::proceed();
  };
  const auto unlockFolder = [&] {
    folderLock.release();
    return StepResult::proceed();
  };

  // 9 to 22, after removing copies that a killed run left half-written.
  RolloverState rollover;
  const std::function<StepResult()> steps[] = {
      lockFolder,
      RemoveStaleCopiesStep,
      CheckVersionsStep,
      OwnDatabasesStep,
      AddinItemsStep,
      LinksStep,
      [&] { return FirstSetUpPastDeviationStep(ranFirstSetUp); },
      PastDeviationStep,
      DropWorkTableStep,
      CurrentDeviationStep,
      [&] { return RolloverDetectionStep(rollover); },
      [&] { return CompactAfterSwitchStep(rollover); },
      [&] { return GenerationBackupStep(rollover); },
      BakCopiesStep,
      CleanUpRaceFilesStep,
      unlockFolder,
      ResidentProcessStep,
      AddinsStep,
  };
  for (const auto& step : steps) {
    if (!runStep(step)) return StartupOutcome::Ended;
  }

  // 23. Main window.
  const bool shown = ui.showMainWindow();
  if (!appState().DebugMode) ui.closeSplash();
  return shown ? StartupOutcome::MainWindowShown : StartupOutcome::NoMainWindow;
}

}  // namespace rv

// The start-up sequence driven with a scripted prompter and a fake window
// layer: command line, single instance, install folder, the database-folder
// questions and the error rule between steps.
#include "FakeClocks.h"
#include "LogReader.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"

#include "platform/AppState.h"
#include "platform/IniFile.h"
#include "platform/Version.h"
#include "settings/AppSettings.h"
#include "startup/Main.h"
#include "startup/SingleInstance.h"
#include "startup/StartupSteps.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace rv;

namespace {

// Counts each call of the four window-layer entry points, so a test can check how far the start-up
// got. showOptionsDialog runs onOptions first, when it is set, so a test can change files or read
// state while the dialog counts as open. Both dialog methods always return true, so the window
// layer never cancels the start-up.
class FakeStartupUi : public StartupUi {
 public:
  void showSplash() override { ++splashShown; }
  void closeSplash() override { ++splashClosed; }
  bool showOptionsDialog() override {
    ++optionsShown;
    if (onOptions) onOptions();
    return true;
  }
  bool showMainWindow() override {
    ++mainShown;
    return true;
  }
  int splashShown = 0, splashClosed = 0, optionsShown = 0, mainShown = 0;
  std::function<void()> onOptions;
};

// Each test starts in a fresh install folder that is made current and set as ProgramDir with a
// trailing slash. The VOZA ini file and the log are removed, so no database folder is set.
// m_scoped is declared after m_prompter, so it is built after it and destroyed before it, and the
// scripted prompter stays installed for exactly one test. TearDown releases the single-instance
// lock, so a lock left by Main cannot make the next test look like a second instance.
class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = testenv::freshDir(QStringLiteral("install"));
    QDir::setCurrent(m_dir);
    appState().ProgramDir = m_dir + QLatin1Char('/');
    QFile::remove(vozaIniPath());
    testenv::clearLog();
  }
  void TearDown() override { releaseSingleInstance(); }

  // Sets DBDir in section "main" of the VOZA ini, so the database-folder check finds a folder and
  // moves on to look for the database inside it.
  void writeVozaDbDir(const QString& dir) {
    iniWriteString(QStringLiteral("main"), QStringLiteral("DBDir"), dir, vozaIniPath());
  }

  QString m_dir;
  testenv::ScriptedPrompter m_prompter;
  testenv::ScopedPrompter m_scoped{m_prompter};
  FakeStartupUi m_ui;
};

// With no DBDir, the first box is the question, and the single queued No ends the start-up. By
// then the splash is already up and the install-folder steps have already run, which the later
// checks rely on.
TEST_F(StartupTest, EmptyDatabaseFolderAnsweredNoEndsWithoutMainWindow) {
  m_prompter.queue(MsgAnswer::No);
  EXPECT_EQ(Main({}, m_ui), StartupOutcome::Ended);
  ASSERT_EQ(m_prompter.boxes().size(), 1);
  const MessageBox box = m_prompter.lastBox();
  EXPECT_EQ(box.text, QStringLiteral("VOZAデータベースフォルダが設定されていません\n設定しますか？\n"
                                     "（「いいえ」を押した場合は終了します）"));
  EXPECT_EQ(box.icon, MsgIcon::Error);
  EXPECT_EQ(box.buttons, MsgButtons::YesNo);
  EXPECT_EQ(m_ui.mainShown, 0);
  EXPECT_EQ(m_ui.splashShown, 1);
  EXPECT_TRUE(m_prompter.containsStatus(QStringLiteral("D/B設定をチェックしています。")));
  // The install folder is published and the version line logged.
  EXPECT_EQ(iniReadString(QStringLiteral("MAIN"), QStringLiteral("rvdir"), QString(), vozaIniPath()),
            m_dir + QLatin1Char('/'));
  // This test reads the ini as MAIN/rvdir and the debug test reads it as main/RVDir, and both find
  // the folder that Main wrote, so section and key names match regardless of case.
  EXPECT_EQ(appState().ProgramDir, m_dir + QLatin1Char('/'));
  // Outside debug mode the data folder is the install folder itself; in the debug test it moves.
  EXPECT_EQ(appState().DataDir, m_dir + QLatin1Char('/'));
  EXPECT_TRUE(testenv::logContains(QStringLiteral("Main"), startedLogLine()));
}

TEST_F(StartupTest, YesRunsTheDataManagerAndAsksAgainWhileTheFolderIsStillEmpty) {
  // The data manager here is a helper that records that it ran and sets
  // nothing, so the question comes back; the second No ends the start-up.
  const QString marker = m_dir + QStringLiteral("/deruz-ran");
  // The helper is copied under the data manager's file name, so Main starts it from the install
  // folder. It learns where to write its marker from RV_TEST_MARKER, which is unset right after
  // Main so that later tests do not inherit it.
  QFile::copy(testenv::helperProgram(QStringLiteral("touch_marker")), m_dir + QStringLiteral("/DeRuz.exe"));
  qputenv("RV_TEST_MARKER", marker.toUtf8());
  // Yes starts the data manager; the folder is still empty, so the question comes back and the No
  // ends the start-up. That gives two boxes.
  m_prompter.queue({MsgAnswer::Yes, MsgAnswer::No});
  EXPECT_EQ(Main({}, m_ui), StartupOutcome::Ended);
  qunsetenv("RV_TEST_MARKER");
  EXPECT_TRUE(QFileInfo::exists(marker));
  EXPECT_EQ(m_prompter.boxes().size(), 2);
  EXPECT_FALSE(appState().InStartupSetup);
  // While the data manager ran, the splash said so; afterwards the check is shown again.
  const QStringList statuses = m_prompter.statuses();
  // If the running text were missing, indexOf would give -1, and the next check would wrongly look
  // at index 0.
  const int running = statuses.indexOf(
      QStringLiteral("データ管理プログラム（DeRuz）を実行しています。\nしばらくお待ちください。"));
  // On failure, all status texts are printed joined by '|' to show what the splash said instead.
  ASSERT_GE(running, 0) << statuses.join(u'|').toStdString();
  // indexOf from running+1 returns the first match at or after that index, so equality means the
  // check text came straight after the running text.
  EXPECT_EQ(statuses.indexOf(QStringLiteral("D/B設定をチェックしています。"), running + 1), running + 1);
}

// DBDir names an empty folder, so the first check fails. The options callback then creates an
// empty voza_this.mdb, so the second check finds it. That gives two check statuses and one options
// dialog.
TEST_F(StartupTest, MissingDatabaseFileLeadsToOptionsDialogAndIsCheckedAgain) {
  const QString db = testenv::freshDir(QStringLiteral("voza"));
  writeVozaDbDir(db);
  bool inSetupDuringDialog = false;
  m_ui.onOptions = [&] {
    inSetupDuringDialog = appState().InStartupSetup;
    QFile f(db + QStringLiteral("/voza_this.mdb"));
    // This ASSERT only leaves the lambda; gtest still records the failure against the test.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  };
  m_prompter.queue(MsgAnswer::Yes);
  Main({}, m_ui);  // what the later steps make of the empty file is not the point here
  EXPECT_EQ(m_ui.optionsShown, 1);
  EXPECT_EQ(m_prompter.statuses().count(QStringLiteral("D/B設定をチェックしています。")), 2);
  EXPECT_TRUE(inSetupDuringDialog);
  EXPECT_FALSE(appState().InStartupSetup);
  ASSERT_GE(m_prompter.boxes().size(), 1);
  // The first box names the full path of the missing voza_this.mdb inside the parentheses,
  // followed by a line break.
  EXPECT_TRUE(m_prompter.boxes()[0].text.startsWith(
      QStringLiteral("データベースフォルダにVOZAデータベースが存在しません (") + db +
      QStringLiteral("/voza_this.mdb)\n")));
}

// The option is given in lower case. Debug mode moves the current folder and DataDir to "Iron
// Harvester" under the home folder. RVDir still names the install folder, and neither the splash
// nor any status text appears. SetUp sets the current folder again for the next test.
TEST_F(StartupTest, LowerCaseDebugOptionWorksInTheDebugFolderWithoutSplash) {
  m_prompter.queue(MsgAnswer::No);
  EXPECT_EQ(Main({QStringLiteral("/debug")}, m_ui), StartupOutcome::Ended);
  const QString debugDir = QDir::homePath() + QStringLiteral("/Iron Harvester");
  EXPECT_TRUE(appState().DebugMode);
  EXPECT_EQ(QDir::currentPath(), debugDir);
  EXPECT_EQ(appState().DataDir, debugDir + QLatin1Char('/'));
  // The programs stay where they are; RVDir names their folder.
  EXPECT_EQ(iniReadString(QStringLiteral("main"), QStringLiteral("RVDir"), QString(), vozaIniPath()),
            m_dir + QLatin1Char('/'));
  EXPECT_EQ(m_ui.splashShown, 0);
  EXPECT_TRUE(m_prompter.statuses().isEmpty());  // no status texts in debug mode
}

// The test holds the lock itself to stand for a running instance. Main must refuse with an
// information box before it writes the ini or shows the splash.
TEST_F(StartupTest, SecondInstanceIsRefusedBeforeAnythingIsWritten) {
  SingleInstanceLock other;  // another running instance
  ASSERT_TRUE(other.tryAcquire());
  EXPECT_EQ(Main({}, m_ui), StartupOutcome::Ended);
  ASSERT_EQ(m_prompter.boxes().size(), 1);
  EXPECT_EQ(m_prompter.lastBox().text, QStringLiteral("「アイアンハーベスター」は、既に起動されています。"));
  EXPECT_EQ(m_prompter.lastBox().icon, MsgIcon::Information);
  EXPECT_FALSE(QFileInfo::exists(vozaIniPath()));
  EXPECT_EQ(m_ui.splashShown, 0);
}

// The codes are checked exactly as listed: 3371 and 3376 are accepted, while 3078 and a
// default-built error are not.
TEST(StartupErrorRule, MissingTableErrorsAreIgnoredOthersAreNot) {
  EXPECT_TRUE(isIgnorableStartupError({3371, QString()}));
  EXPECT_TRUE(isIgnorableStartupError({3376, QString()}));
  EXPECT_FALSE(isIgnorableStartupError({3078, QString()}));
  EXPECT_FALSE(isIgnorableStartupError({}));
}

// The caption pads the build to four digits (883 becomes "0883", while 12345 keeps all five) and
// leaves the minor number unpadded (15, 1). The log line joins all three numbers with dots and no
// padding: 0.15.883.
TEST(StartupTexts, VersionCaptionAndLogLine) {
  EXPECT_EQ(splashCaption({0, 15, 883}), QStringLiteral("Ver 0.15 ( build 0883 )"));
  EXPECT_EQ(splashCaption({2, 1, 12345}), QStringLiteral("Ver 2.1 ( build 12345 )"));
  EXPECT_EQ(startedLogLine({0, 15, 883}), QStringLiteral("Version 0.15.883 起動しました"));
}

}  // namespace

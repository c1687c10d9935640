// Command lines this system builds, run as real processes from an install
// folder whose name has a blank: the data manager with and without
// arguments, and the start-up add-ins (started once, and a program that
// cannot be run).
#include "LogReader.h"
#include "TestEnvironment.h"

#include "jet/Database.h"
#include "platform/AppState.h"
#include "platform/Process.h"
#include "startup/AddinRegistry.h"
#include "suite/DeruzCommands.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QThread>

#include <csignal>

using namespace rv;

namespace {

// Reads the whole file as UTF-8. The open result is ignored, so a missing file reads as an empty
// string, and the comparisons then fail with visible text.
QString readText(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return QString::fromUtf8(f.readAll());
}

// Copies a helper program to `to` and makes it runnable by its owner. Any old file is removed
// first because QFile::copy does not overwrite an existing file.
bool copyProgram(const QString& helper, const QString& to) {
  QFile::remove(to);
  return QFile::copy(testenv::helperProgram(helper), to) &&
         QFile(to).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The install folder has blanks in both its parent and its own name, so any command line that
// splits on blanks would break. TearDown restores the saved folder and unsets the marker variable.
class BlankFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    m_install = testenv::freshDir(QStringLiteral("iron harvester")) + QStringLiteral("/Iron Harvester/");
    ASSERT_TRUE(QDir().mkpath(m_install));
    m_savedInstall = appState().ProgramDir;
    appState().setInstallFolder(m_install);
    // The log is cleared so a test checks only the entries its own run made.
    testenv::clearLog();
  }
  void TearDown() override {
    appState().setInstallFolder(m_savedInstall);
    qunsetenv("RV_TEST_MARKER");
  }
  QString m_install, m_savedInstall;
};

}  // namespace

// The argument recorder is installed under the data manager's name, and RV_TEST_MARKER tells it
// which file to write. The recorded text must match exactly, and nothing may be logged, for the
// arguments to count as reaching the program whole.
TEST_F(BlankFolder, TheDataManagerGetsItsArgumentsWhereverTheInstallFolderIs) {
  ASSERT_TRUE(copyProgram(QStringLiteral("args_recorder"), m_install + QStringLiteral("DeRuz.exe")));
  const QString marker = m_install + QStringLiteral("args.txt");
  qputenv("RV_TEST_MARKER", marker.toUtf8());
  DownloadVozaData(QStringLiteral("TYB"), QStringLiteral("20240106"));
  ExecDEruz(DeruzWait::UntilEnded);
  EXPECT_EQ(readText(marker), QStringLiteral("TYB|0|20240106\n\n"));
  EXPECT_TRUE(testenv::logEntries().isEmpty());
}

// Three add-ins are registered: one that runs, a file with run rights that is not a program, and a
// real program without run rights.
TEST_F(BlankFolder, AddinsStartOnceAndOneThatCannotRunIsLoggedUnderMain) {
  const QString running = m_install + QStringLiteral("Add In.exe");
  ASSERT_TRUE(copyProgram(QStringLiteral("rollover_addin"), running));
  const QString notRunnable = m_install + QStringLiteral("Broken.exe");
  {
    QFile f(notRunnable);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a program\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  const QString notExecutable = m_install + QStringLiteral("NoRight.exe");
  ASSERT_TRUE(QFile::copy(testenv::helperProgram(QStringLiteral("sleeper")), notExecutable));
  QFile(notExecutable).setPermissions(QFile::ReadOwner | QFile::WriteOwner);

  jet::Error err;
  // Builds the add-in table in RV.mdb. execute is expected to return false on each statement here,
  // the result that lets the test continue.
  auto db = jet::Database::create(m_install + QStringLiteral("RV.mdb"), err);
  ASSERT_TRUE(db) << err.text.toStdString();
  ASSERT_FALSE(db->execute(QStringLiteral(
      "CREATE TABLE Sアドイン管理 (ソフトID TEXT(20), 名称 TEXT(50), パス TEXT(255), 買い目出力 TEXT(1))")));
  const struct {
    const char* id;
    QString path;
  } rows[] = {{"BROKEN", notRunnable}, {"NORIGHT", notExecutable}, {"ADDIN", running}};
  for (const auto& r : rows)
    ASSERT_FALSE(db->execute(QStringLiteral("INSERT INTO Sアドイン管理 (ソフトID, 名称, パス, 買い目出力) VALUES ('%1', 'x', %2, '1')")
                                 .arg(QLatin1String(r.id), jet::sqlQuote(r.path))));

  // Every start-up starts the add-ins again: one that runs is not doubled.
  for (int round = 0; round < 2; ++round) {
    // Each round waits up to 100 × 20 ms = 2 s for the running add-in's ".started" file before
    // moving on.
    EXPECT_FALSE(StartMarkedAddins(*db)) << round;
    for (int i = 0; i < 100 && !QFile::exists(running + QStringLiteral(".started")); ++i) QThread::msleep(20);
  }
  // The extra 200 ms gives a second start, if there was one, time to append its pid.
  QThread::msleep(200);
  const QStringList pids = readText(running + QStringLiteral(".started")).split(u'\n', Qt::SkipEmptyParts);
  EXPECT_EQ(pids.size(), 1) << pids.join(u' ').toStdString();
  // Each recorded pid is killed so the add-in does not outlive the test.
  for (const QString& pid : pids) ::kill(static_cast<pid_t>(pid.toLongLong()), SIGKILL);

  QStringList mainEntries;
  for (const auto& e : testenv::logEntries())
    if (e.source == QStringLiteral("Main")) mainEntries << e.text;
  // Each add-in that cannot run must be logged under Main as "[id][path]" once per round, so twice
  // in all.
  for (const auto& r : {rows[0], rows[1]}) {
    const QString expected = QStringLiteral("[%1][%2]").arg(QLatin1String(r.id), r.path);
    EXPECT_EQ(mainEntries.filter(expected).size(), 2) << r.id << ": " << mainEntries.join(u'\n').toStdString();
  }
  db->close();
}

// Start and stop of the resident request process, and the stand-in's own
// life cycle on its standard input.
#include "suite/ResidentProcess.h"

#include "jet/Database.h"
#include "settings/AppSettings.h"
#include "platform/AppState.h"

#include "FakeClocks.h"
#include "LogReader.h"
#include "TestEnvironment.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <gtest/gtest.h>

namespace {

// A pid of zero or below is refused before kill, because kill with 0 or a negative id addresses a
// process group rather than one process; signal 0 sends nothing and only reports whether the
// process exists and may be signalled.
bool processExists(qint64 pid) { return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0; }

class ResidentProcess : public ::testing::Test {
 protected:
  // Each test gets fresh AppState and AppSettings pointed at a new install folder, and an RV.mdb
  // whose one T番組データ row is dated 20240512, the fake clock's day; moving the clock to 20240513 is
  // what makes the first test's day have no races.
  void SetUp() override {
    install = testenv::freshDir(QStringLiteral("install"));
    rv::appState() = rv::AppState{};
    rv::appState().setInstallFolder(install + QLatin1Char('/'));
    rv::settings() = rv::AppSettings{};
    rv::settings().RvMdbPath = install + QStringLiteral("/RV.mdb");
    testenv::clearLog();

    jet::Error err;
    auto db = jet::Database::create(rv::settings().RvMdbPath, err);
    ASSERT_FALSE(err) << err.text.toStdString();
    ASSERT_FALSE(db->execute(QStringLiteral("CREATE TABLE T番組データ (レースキー TEXT(8), 年月日 TEXT(8))")));
    ASSERT_FALSE(db->execute(QStringLiteral("INSERT INTO T番組データ (レースキー, 年月日) VALUES ('06241101', '20240512')")));
    db->close();
  }

  // SIGKILL ends any recorded process, even one a failed test left running, before the shared
  // globals are reset for the next test.
  void TearDown() override {
    const qint64 pid = rv::residentProcess().processId;
    if (pid > 0) ::kill(static_cast<pid_t>(pid), SIGKILL);
    rv::residentProcess() = {};
    rv::appState() = rv::AppState{};
    rv::settings() = rv::AppSettings{};
  }

  // The copy takes the name rv::kResidentProgram and is made executable for the owner only;
  // QFile::copy refuses an existing target, and an ASSERT failure here returns only from this
  // helper, so the calling test goes on.
  void installProgram(const QString& source) {
    const QString target = install + QLatin1Char('/') + rv::kResidentProgram;
    ASSERT_TRUE(QFile::copy(source, target));
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  QString install;
  // The scoped clock is declared after the clock it refers to, so it is built after it and
  // destroyed before it.
  testenv::FakeClock clock{QDateTime(QDate(2024, 5, 12), QTime(9, 30))};
  testenv::ScopedClock scopedClock{clock};
};

TEST_F(ResidentProcess, NotStartedOnADayWithoutRaces) {
  installProgram(testenv::builtProgram(QStringLiteral("ZUVeru.exe")));
  clock.set(QDateTime(QDate(2024, 5, 13), QTime(9, 30)));
  // StartResidentProcess returns false in every case these tests show, whether it started a
  // process or not, so whether one runs is read from processId.
  EXPECT_FALSE(rv::StartResidentProcess());
  EXPECT_EQ(rv::residentProcess().processId, 0);
  rv::StopResidentProcess();  // nothing runs: returns at once
}

TEST_F(ResidentProcess, StartedOnceAndStoppedByEnd) {
  installProgram(testenv::builtProgram(QStringLiteral("ZUVeru.exe")));
  EXPECT_FALSE(rv::StartResidentProcess());
  const qint64 pid = rv::residentProcess().processId;
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(processExists(pid));

  // While the recorded process lives, a second start keeps the same pid and launches nothing.
  EXPECT_FALSE(rv::StartResidentProcess());  // still running: no second process
  EXPECT_EQ(rv::residentProcess().processId, pid);

  QElapsedTimer t;
  t.start();
  rv::StopResidentProcess();
  // The program ends on its own when asked to stop, well inside 5000 ms, and that path writes no
  // StopResidentProcess log entry.
  EXPECT_LT(t.elapsed(), 5000);
  EXPECT_FALSE(processExists(pid));
  EXPECT_EQ(rv::residentProcess().processId, 0);
  EXPECT_FALSE(testenv::logContains(QStringLiteral("StopResidentProcess"), QString()));
}

TEST_F(ResidentProcess, AnIdNowHeldByAnotherProgramIsNotTheResidentProcess) {
  installProgram(testenv::builtProgram(QStringLiteral("ZUVeru.exe")));
  // The record of a resident process that has ended, whose id the system
  // has given to another program, started later.
  QProcess stranger;
  stranger.start(testenv::helperProgram(QStringLiteral("sleeper")), {QStringLiteral("20000")});
  ASSERT_TRUE(stranger.waitForStarted(5000));
  // The recorded start time is one below the stranger's, so the recorded identity has the right
  // program path but cannot match the process that now holds the id.
  const qint64 strangerStart = rv::processIdentityOf(stranger.processId()).startTime;
  ASSERT_GT(strangerStart, 0);
  const rv::ProcessIdentity ended{QFileInfo(install + QLatin1Char('/') + rv::kResidentProgram).canonicalFilePath(),
                                  strangerStart - 1};
  rv::residentProcess() = {stranger.processId(), 0, ended};

  // The start does not take the stranger for its own process and launches a new one under the same
  // program path.
  EXPECT_FALSE(rv::StartResidentProcess());
  const qint64 started = rv::residentProcess().processId;
  EXPECT_GT(started, 0);
  EXPECT_NE(started, stranger.processId());
  EXPECT_TRUE(processExists(started));
  EXPECT_EQ(rv::residentProcess().identity.exe, ended.exe);
  // Stopping ours leaves the stranger alone.
  rv::StopResidentProcess();
  EXPECT_FALSE(processExists(started));
  EXPECT_EQ(stranger.state(), QProcess::Running);
  EXPECT_FALSE(testenv::logContains(QStringLiteral("StopResidentProcess"), QString()));

  // A stop while the recorded id is held by another program sends it
  // nothing and ends nothing.
  rv::residentProcess() = {stranger.processId(), 0, ended};
  // 200 ms is enough as a bound, since nothing is signalled and nothing is waited for; the record
  // is still cleared to pid 0.
  rv::StopResidentProcess(std::chrono::milliseconds(200));
  EXPECT_EQ(stranger.state(), QProcess::Running);
  EXPECT_EQ(rv::residentProcess().processId, 0);
  EXPECT_FALSE(testenv::logContains(QStringLiteral("StopResidentProcess"), QString()));
  stranger.kill();
  stranger.waitForFinished(5000);
}

// The script never reads its input, so it does not end when asked; the stop has to wait out the
// 1200 ms bound and then end it itself, which takes at least 1000 ms and writes a
// StopResidentProcess log entry.
TEST_F(ResidentProcess, AProcessThatIgnoresEndIsTerminatedAfterTheBound) {
  {
    QFile script(install + QStringLiteral("/ignores-end.sh"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // exec replaces the shell, so the recorded pid belongs to sleep itself; the block closes the
    // file before installProgram copies it.
    script.write("#!/bin/sh\nexec sleep 60\n");
  }
  installProgram(install + QStringLiteral("/ignores-end.sh"));
  ASSERT_FALSE(rv::StartResidentProcess());
  const qint64 pid = rv::residentProcess().processId;
  ASSERT_GT(pid, 0);

  QElapsedTimer t;
  t.start();
  rv::StopResidentProcess(std::chrono::milliseconds(1200));
  EXPECT_GE(t.elapsed(), 1000);
  EXPECT_LT(t.elapsed(), 6000);
  EXPECT_FALSE(processExists(pid));
  EXPECT_TRUE(testenv::logContains(QStringLiteral("StopResidentProcess"), QString()));
}

TEST_F(ResidentProcess, AMissingProgramIsLoggedAndTheStartGoesOn) {
  // With no program in the install folder, the start logs under StartResidentProcess, naming the
  // program, records no process and still returns false.
  EXPECT_FALSE(rv::StartResidentProcess());
  EXPECT_EQ(rv::residentProcess().processId, 0);
  EXPECT_TRUE(testenv::logContains(QStringLiteral("StartResidentProcess"), rv::kResidentProgram));
}

// This test has no fixture: it runs the built program directly, with no settings or clock set.
TEST(ResidentStandIn, SaysItIsAStandInAndEndsAtEndOfInput) {
  QProcess help;
  help.start(testenv::builtProgram(QStringLiteral("ZUVeru.exe")), {QStringLiteral("--help")});
  ASSERT_TRUE(help.waitForFinished(5000));
  EXPECT_TRUE(help.readAllStandardOutput().contains("stand-in"));

  QProcess p;
  p.setWorkingDirectory(testenv::freshDir(QStringLiteral("standin")));
  p.start(testenv::builtProgram(QStringLiteral("ZUVeru.exe")), {QStringLiteral("--interval"), QStringLiteral("50")});
  ASSERT_TRUE(p.waitForStarted(5000));
  // Its fresh working folder has no RV.mdb, so it keeps running past 300 ms.
  EXPECT_FALSE(p.waitForFinished(300));  // no RV.mdb yet: it keeps polling
  // The two bytes arrive without the rest of the command and without a line end, so the program
  // must not treat them as a command and end.
  p.write("EN");
  EXPECT_FALSE(p.waitForFinished(300));  // half a command is no command
  // Closing standard input is the end of input; the program must then exit with code 0 within 3 s.
  p.closeWriteChannel();
  EXPECT_TRUE(p.waitForFinished(3000));
  EXPECT_EQ(p.exitCode(), 0);
}

}  // namespace

// The menu and toolbar commands against a recording host and shared
// services component, with real programs in a temporary install folder.
#include "mainscreen/MenuCommands.h"

#include "mainscreen/CommandTable.h"

#include "jet/Database.h"
#include "platform/AppState.h"
#include "platform/BusyGuard.h"
#include "platform/Process.h"
#include "platform/UserSettings.h"
#include "platform/Version.h"
#include "settings/AppSettings.h"
#include "suite/ResidentProcess.h"

#include "FakeClocks.h"
#include "LogReader.h"
#include "MenuFakes.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTimer>

#include <csignal>
#include <gtest/gtest.h>

namespace {

using menutest::FakeHost;
using menutest::FakeServices;
using menutest::RecordingPrompter;

// Removes every "events" entry from the recorded calls, so the checks do not depend on how often
// such an entry is recorded while a command runs.
QStringList withoutEventRuns(const QStringList& calls) {
  QStringList kept;
  for (const QString& c : calls)
    if (c != QLatin1String("events")) kept << c;
  return kept;
}

// Pids of running processes whose name is `name` (as ShellIfNotRunning sees it).
QList<qint64> processesNamed(const QString& name) {
  QList<qint64> pids;
  // Each numeric directory under /proc is a process id; entries such as "self" fail the toLongLong
  // check and are skipped.
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool isPid = false;
    const qint64 pid = entry.toLongLong(&isPid);
    // processNameOf gives the name without the .exe suffix, since the callers search for "RVToday"
    // after installing RVToday.exe.
    if (isPid && rv::processNameOf(pid) == name) pids << pid;
  }
  return pids;
}

class MenuCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets an empty install folder, and the global state and settings are reset before
    // the fixture fills them in.
    install = testenv::freshDir(QStringLiteral("install"));
    rv::appState() = rv::AppState{};
    rv::appState().setInstallFolder(install + QLatin1Char('/'));
    rv::settings() = rv::AppSettings{};
    rv::settings().RvMdbPath = install + QStringLiteral("/RV.mdb");
    testenv::clearLog();

    // The database file at RvMdbPath is created with one T番組データ row before the commands are
    // registered, and setup stops at the first failing step.
    jet::Error err;
    auto db = jet::Database::create(rv::settings().RvMdbPath, err);
    ASSERT_FALSE(err) << err.text.toStdString();
    ASSERT_FALSE(db->execute(QStringLiteral("CREATE TABLE T番組データ (レースキー TEXT(8), 年月日 TEXT(8))")));
    ASSERT_FALSE(db->execute(
        QStringLiteral("INSERT INTO T番組データ (レースキー, 年月日) VALUES ('05241101', '20240512')")));
    db->close();

    // registerCommands adds this component's rows to the fixture's table, and every test runs its
    // commands through that table.
    commands.registerCommands(table);
  }

  // A click on the control `name`, as the window's wiring runs it.
  rv::CommandOutcome run(const char* name) { return table.run(QString::fromUtf8(name)); }

  void TearDown() override {
    // Stops the resident process with a two-second limit before the globals are reset, then kills
    // each pid a test stored in started.
    rv::StopResidentProcess(std::chrono::seconds(2));
    for (qint64 pid : started) ::kill(static_cast<pid_t>(pid), SIGKILL);
    rv::residentProcess() = {};
    rv::appState() = rv::AppState{};
    rv::settings() = rv::AppSettings{};
  }

  void installAs(const QString& source, const QString& name) {
    const QString target = install + QLatin1Char('/') + name;
    ASSERT_TRUE(QFile::copy(source, target));
    // The owner gets read, write and execute bits so the copy can be started as a program.
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  void installResidentProcess() {
    // The built ZUVeru.exe is installed under kResidentProgram, the name the resident-process
    // functions work with.
    installAs(testenv::builtProgram(QStringLiteral("ZUVeru.exe")), rv::kResidentProgram);
  }

  QString install;
  QStringList calls;
  // All three fakes append to the same calls list, so a test can check the order of calls across
  // host, services and prompts.
  FakeHost host{calls};
  FakeServices services{calls};
  RecordingPrompter prompts{calls};
  testenv::ScopedPrompter scopedPrompter{prompts};
  // The fake clock is fixed at 09:30, the time the data-manager tests expect in their final panel
  // text.
  testenv::FakeClock clock{QDateTime(QDate(2024, 5, 12), QTime(9, 30))};
  testenv::ScopedClock scopedClock{clock};
  // Built from host and services, which are declared above it; members are initialized in
  // declaration order, so moving this line above them would hand it unconstructed objects.
  rv::MenuCommands commands{host, services};
  rv::CommandTable table;
  QList<qint64> started;
  // Names the row that returns EndProgram in the acquisition chain test; empty means no row ends
  // the program.
  QString endAt;
};

struct DispatchCase {
  const char* name;
  QStringList expected;
};

TEST_F(MenuCommandsTest, EachControlCallsItsOperationsInOrder) {
  // The expected strings are the calls recorded by the fakes; 20040509 differs from the clock's
  // 2024 date, so those dates come from the host's shown date.
  const DispatchCase cases[] = {
      {"mnuQuit", {"closeWindow"}},
      {"mnuReplace", {"ViewData"}},
      {"mnuDefault", {"restoreDefaultSize"}},
      {"mnuRaceName", {"op18 0"}},
      {"mnuUmeName", {"op17 0"}},
      {"mnuFindMenu", {"op14 0"}},
      {"mnuClock", {"op2", "events", "op1"}},
      {"mnuCheckUmaToday", {"op7 D", "op9 20040509", "op5 0"}},
      {"mnuCheckUmaAll", {"op6 0"}},
      {"tlbQuit", {"closeWindow"}},
      {"bmnuRaceName", {"op18 0"}},
      {"bmnuUmaName", {"op17 0"}},
      // Menu titles, the drop-down button itself and no name do nothing.
      {"mnuTools", {}},
      {"mnuRace", {}},
      {"tlbSearchMenu", {}},
      {"", {}},
  };
  for (const DispatchCase& c : cases) {
    calls.clear();
    // Every case here returns Done, including the names that have no row.
    EXPECT_EQ(run(c.name), rv::CommandOutcome::Done) << c.name;
    EXPECT_EQ(calls, c.expected) << c.name << ": " << calls.join(", ").toStdString();
  }
  EXPECT_TRUE(prompts.boxes().isEmpty());
}

TEST_F(MenuCommandsTest, DataButtonRunsTheSixAcquisitionRowsOfTheTableInOrder) {
  // The rows as a later feature registers them, in a table of their own.
  rv::CommandTable rows;
  QStringList reached;
  for (const char* name : {"mnuPack", "mnuCY", "mnuTY", "mnuHJ", "mnuSe", "mnuSK", "mnuOv"}) {
    const QString command = QString::fromUtf8(name);
    rows.add(command, rv::CommandHandler([&reached, command, this] {
               reached << command;
               return command == endAt ? rv::CommandOutcome::EndProgram : rv::CommandOutcome::Done;
             }));
  }
  commands.registerCommands(rows);

  EXPECT_EQ(rows.run(QStringLiteral("tlbVOZA")), rv::CommandOutcome::Done);
  // Seven rows are registered, but the chain runs six of them in order and does not reach mnuOv.
  EXPECT_EQ(reached, (QStringList{"mnuPack", "mnuCY", "mnuTY", "mnuHJ", "mnuSe", "mnuSK"}));

  // A step that ends the program ends the chain.
  reached.clear();
  // With mnuTY returning EndProgram, the chain stops after the third row and passes EndProgram on
  // as its own outcome.
  endAt = QStringLiteral("mnuTY");
  EXPECT_EQ(rows.run(QStringLiteral("tlbVOZA")), rv::CommandOutcome::EndProgram);
  EXPECT_EQ(reached, (QStringList{"mnuPack", "mnuCY", "mnuTY"}));
  // The chain touched only these rows; no host or services call was recorded.
  EXPECT_TRUE(calls.isEmpty());
}

TEST_F(MenuCommandsTest, FailedCompactionEndsTheProgramWithoutRestartingTheResidentProcess) {
  installResidentProcess();
  // StartResidentProcess returns false when it succeeds, as every test here assumes; the pid is
  // then checked to be set.
  ASSERT_FALSE(rv::StartResidentProcess());
  ASSERT_GT(rv::residentProcess().processId, 0);
  // A result of 0 makes the fake report a failed compaction.
  services.compactionResult = 0;

  EXPECT_EQ(run("mnuCompaction"), rv::CommandOutcome::EndProgram);
  // The resident process was stopped while compaction ran and stays stopped after the failure, and
  // mnuCompaction_Click leaves a log entry.
  EXPECT_EQ(services.residentAtCompaction, 0);
  EXPECT_EQ(rv::residentProcess().processId, 0);
  EXPECT_EQ(withoutEventRuns(calls), QStringList{"op4 0"});
  EXPECT_TRUE(testenv::logContains(QStringLiteral("mnuCompaction_Click"), QString()));
}

TEST_F(MenuCommandsTest, CompactionAndBackupRunWithTheResidentProcessStoppedAndRestartIt) {
  installResidentProcess();
  struct Case {
    const char* command;
    const char* call;
    // Points to the FakeServices member that records the resident pid seen during the operation,
    // so one loop checks both commands.
    qint64 FakeServices::*residentDuring;
  };
  const Case cases[] = {{"mnuCompaction", "op4 0", &FakeServices::residentAtCompaction},
                        {"mnuBackup", "op15 0", &FakeServices::residentAtBackup}};
  for (const Case& c : cases) {
    calls.clear();
    ASSERT_FALSE(rv::StartResidentProcess());
    const qint64 before = rv::residentProcess().processId;
    ASSERT_GT(before, 0);

    EXPECT_EQ(run(c.command), rv::CommandOutcome::Done);
    // 0 means no resident process was running while the operation ran.
    EXPECT_EQ(services.*(c.residentDuring), 0) << c.command;
    EXPECT_EQ(withoutEventRuns(calls), QStringList{QString::fromUtf8(c.call)});
    const qint64 after = rv::residentProcess().processId;
    EXPECT_GT(after, 0) << c.command;
    // A different pid shows the process was started again after the operation rather than left
    // running.
    EXPECT_NE(after, before) << c.command;
  }
}

TEST_F(MenuCommandsTest, TodayAnalysisStoresTheShownDateAndStartsTheProgramOnce) {
  installAs(testenv::helperProgram(QStringLiteral("sleeper")), QStringLiteral("RVToday.exe"));
  // No RVToday process may run beforehand, or the count below would include it.
  ASSERT_TRUE(processesNamed(QStringLiteral("RVToday")).isEmpty());

  run("mnuTodayAna");
  // The host's shown date is stored in RVToday's settings under Today/Date, in the slash form.
  EXPECT_EQ(rv::GetAppSetting(QStringLiteral("RVToday"), QStringLiteral("Today"), QStringLiteral("Date")),
            QStringLiteral("2004/05/09"));
  EXPECT_TRUE(QFile::exists(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/RVToday.ini")));
  // The found pids are kept in started so TearDown kills the sleeper.
  started = processesNamed(QStringLiteral("RVToday"));
  EXPECT_EQ(started.size(), 1);

  // Again while it runs (here from the toolbar): only the date changes.
  host.dateText = QStringLiteral("2004/05/15");
  // The second run, while the sleeper still runs, only rewrites the stored date; the process count
  // stays at one.
  run("tlbTodayAna");
  EXPECT_EQ(rv::GetAppSetting(QStringLiteral("RVToday"), QStringLiteral("Today"), QStringLiteral("Date")),
            QStringLiteral("2004/05/15"));
  started = processesNamed(QStringLiteral("RVToday"));
  EXPECT_EQ(started.size(), 1);
  EXPECT_TRUE(prompts.boxes().isEmpty());
}

TEST_F(MenuCommandsTest, MissingProgramOfTheSuiteIsNamedToTheUserAndLogged) {
  struct Case {
    const char* control;
    const char* program;
    const char* procedure;
  };
  // tlbTodayAna logs under tlbMain_ButtonClick, the toolbar's procedure, while each menu entry
  // logs under its own name.
  const Case cases[] = {
      {"mnuMapi", "RVMapi.exe", "mnuMapi_Click"},
      {"mnuTodayAna", "RVToday.exe", "mnuTodayAna_Click"},
      {"mnuRVA", "RVAnalyze.exe", "mnuRVA_Click"},
      {"mnuFavorites", "RVFavorites.exe", "mnuFavorites_Click"},
      {"mnuKakeibo", "RODidod.exe", "mnuKakeibo_Click"},
      {"mnuAddin", "RVAddin.exe", "mnuAddin_Click"},
      {"tlbTodayAna", "RVToday.exe", "tlbMain_ButtonClick"},
  };
  for (const Case& c : cases) {
    prompts.clear();
    calls.clear();
    testenv::clearLog();
    const rv::CommandOutcome outcome = run(c.control);
    EXPECT_EQ(outcome, rv::CommandOutcome::Done) << c.control;
    ASSERT_EQ(prompts.boxes().size(), 1) << c.control;
    EXPECT_TRUE(prompts.lastBox().text.contains(QString::fromUtf8(c.program))) << c.control;
    EXPECT_EQ(prompts.lastBox().icon, rv::MsgIcon::Warning);
    // The log line carries the program's full path in the install folder, while the warning box
    // names the program.
    EXPECT_TRUE(testenv::logContains(QString::fromUtf8(c.procedure),
                                     install + QLatin1Char('/') + QString::fromUtf8(c.program)))
        << c.control;
    // No op call shows the command stopped before doing any of its work.
    EXPECT_TRUE(withoutEventRuns(calls).filter(QStringLiteral("op")).isEmpty()) << c.control;
  }
}

TEST_F(MenuCommandsTest, HelpOpensTheInstalledDocumentOrNamesTheMissingOne) {
  QStringList opened;
  // The hook takes the place of opening the document and records the path it is given.
  commands.hooks().openDocument = [&](const QString& path) {
    opened << path;
    return true;
  };
  run("mnuHelp");
  // With the document missing, the hook is not called and one box names the document.
  EXPECT_TRUE(opened.isEmpty());
  ASSERT_EQ(prompts.boxes().size(), 1);
  EXPECT_TRUE(prompts.lastBox().text.contains(rv::kHelpDocument));

  prompts.clear();
  QFile doc(install + QLatin1Char('/') + rv::kHelpDocument);
  ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
  doc.close();
  run("mnuHelp");
  // Once the file exists, its full path is opened and no box appears.
  EXPECT_EQ(opened, QStringList{doc.fileName()});
  EXPECT_TRUE(prompts.boxes().isEmpty());
}

TEST_F(MenuCommandsTest, HelpThatNoBrowserOpensNamesTheFileAndWhy) {
  QFile doc(install + QLatin1Char('/') + rv::kHelpDocument);
  ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
  doc.close();
  // A hook that returns false makes the command report the file's path and the reason in a warning
  // box.
  commands.hooks().openDocument = [](const QString&) { return false; };
  run("mnuHelp");
  ASSERT_EQ(prompts.boxes().size(), 1);
  EXPECT_EQ(prompts.lastBox().icon, rv::MsgIcon::Warning);
  EXPECT_TRUE(prompts.lastBox().text.contains(doc.fileName()));
  EXPECT_TRUE(prompts.lastBox().text.contains(QStringLiteral("ブラウザが見つかりません")));
}

TEST_F(MenuCommandsTest, AboutBoxShowsTitleAndThreeVersionNumbers) {
  const rv::ProgramVersion v;
  run("mnuAbout");
  ASSERT_EQ(prompts.boxes().size(), 1);
  const QString text = prompts.lastBox().text;
  EXPECT_TRUE(text.contains(rv::kAppTitle));
  // The version is shown as major.minor.revision from ProgramVersion.
  EXPECT_TRUE(text.contains(QStringLiteral("%1.%2.%3").arg(v.major).arg(v.minor).arg(v.revision)));
}

TEST_F(MenuCommandsTest, DataManagerForTheUserThenClockDatesRecalculationAndFront) {
  installResidentProcess();
  // touch_marker, installed as DeRuz.exe, creates the file named by RV_TEST_MARKER, so the
  // marker's existence shows DeRuz ran.
  installAs(testenv::helperProgram(QStringLiteral("touch_marker")), QStringLiteral("DeRuz.exe"));
  const QString marker = install + QStringLiteral("/deruz-ran");
  qputenv("RV_TEST_MARKER", marker.toLocal8Bit());
  ASSERT_FALSE(rv::StartResidentProcess());
  const qint64 residentBefore = rv::residentProcess().processId;
  // With FavoGetAfter set, the favourites recalculation joins the sequence after the deviation
  // recalculation.
  rv::settings().FavoGetAfter = true;
  commands.hooks().recalcFavourites = [&] { calls << QStringLiteral("favourites"); };
  // Both hooks record into calls, so busy changes and the recalculation are checked in order with
  // the other calls.
  commands.hooks().setBusy = [&](bool busy) { calls << QStringLiteral("busy %1").arg(busy); };

  run("mnuDEruz");
  qunsetenv("RV_TEST_MARKER");

  EXPECT_TRUE(QFile::exists(marker));
  const qint64 residentAfter = rv::residentProcess().processId;
  EXPECT_GT(residentAfter, 0);
  // The resident process was stopped for DeRuz and started again afterwards under a new pid.
  EXPECT_NE(residentAfter, residentBefore);

  const QStringList expected{"busy 1",
                             "op2",
                             "op1",
                             "SetCombo",
                             "selectDate 20040509",
                             "status:偏差値の再計算をしています。しばらくお待ちください。",
                             "status:本日のお気に入り再計算をしています。しばらくお待ちください。",
                             "favourites",
                             "bringToFront",
                             "busy 0",
                             "panel:DeRuzが終了し、偏差値を再計算しました（09:30）"};
  QStringList seen;
  // Only the expected entries are kept from calls, so other calls between them do not fail the
  // check, but their order must match exactly.
  for (const QString& c : calls)
    if (expected.contains(c)) seen << c;
  EXPECT_EQ(seen, expected) << calls.join(", ").toStdString();
}

}  // namespace

namespace {

// The long commands while another command holds the busy mark: each is
// refused with the busy text in panel 1 and does none of its work.
TEST_F(MenuCommandsTest, LongCommandsAreRefusedWhileAnotherCommandRuns) {
  installResidentProcess();
  installAs(testenv::helperProgram(QStringLiteral("marker_sleeper")), QStringLiteral("DeRuz.exe"));
  const QString marker = install + QStringLiteral("/deruz-runs");
  qputenv("RV_TEST_MARKER", marker.toLocal8Bit());
  ASSERT_FALSE(rv::StartResidentProcess());
  const qint64 resident = rv::residentProcess().processId;
  ASSERT_GT(resident, 0);

  const struct {
    const char* command;
  } cases[] = {{"mnuDEruz"}, {"mnuCompaction"}, {"mnuBackup"}, {"mnuHensa"}, {"mnuHensaKako"}};
  {
    // A BusyGuard held under another name marks a command as running; while it lives, each long
    // command must be refused.
    const rv::BusyGuard timerTick(QStringLiteral("timAuto_Timer"));
    // The guard tests true when it took the mark.
    ASSERT_TRUE(timerTick);
    for (const auto& c : cases) {
      calls.clear();
      EXPECT_EQ(table.run(QLatin1String(c.command)), rv::CommandOutcome::Done);
      const QStringList seen = withoutEventRuns(calls);
      ASSERT_EQ(seen.size(), 1) << c.command << ": " << calls.join(", ").toStdString();
      // Depending on the command, the refusal text goes to the panel or to the status line.
      EXPECT_TRUE(seen.front() == "panel:" + rv::kBusyRefusedText || seen.front() == "status:" + rv::kBusyRefusedText)
          << c.command << ": " << seen.front().toStdString();
      EXPECT_TRUE(prompts.boxes().isEmpty()) << c.command;  // not even the question
      // A refused command leaves the holder's name in place.
      EXPECT_EQ(rv::BusyGuard::runningCommand(), "timAuto_Timer");
    }
  }
  qunsetenv("RV_TEST_MARKER");
  EXPECT_FALSE(QFile::exists(marker));                      // DeRuz never started
  EXPECT_EQ(rv::residentProcess().processId, resident);     // never stopped
  // Once the guard's scope has ended, the mark is free.
  EXPECT_FALSE(rv::BusyGuard::busy());
}

// A second data-manager command that arrives from a timer while the first
// waits for DeRuz is refused; the first runs to its end and frees the mark.
TEST_F(MenuCommandsTest, SecondCommandFromATimerDuringTheDataManagerRunIsRefused) {
  installResidentProcess();
  installAs(testenv::helperProgram(QStringLiteral("marker_sleeper")), QStringLiteral("DeRuz.exe"));
  const QString marker = install + QStringLiteral("/deruz-runs");
  qputenv("RV_TEST_MARKER", marker.toLocal8Bit());
  // The helper sleeps 30 seconds, so the first run returns early only if the timer kills DeRuz.
  qputenv("RV_TEST_SLEEP_MS", "30000");
  QStringList busyDuringRun;

  // Once DeRuz runs, the timer tries the command again and then ends DeRuz:
  // the first command can only return if the timer fired during its wait.
  QTimer timer;
  // Polls the marker file every 10 ms; the helper writes two words, and the second is the pid that
  // is killed at the end.
  QObject::connect(&timer, &QTimer::timeout, [&] {
    QFile f(marker);
    if (!f.open(QIODevice::ReadOnly)) return;
    const QList<QByteArray> words = f.readAll().trimmed().split(' ');
    // Any count other than two words means the helper has not finished writing, so the next tick
    // tries again.
    if (words.size() != 2) return;
    // Stopped first so the nested command and the kill happen only once.
    timer.stop();
    // During the wait, runningCommand is the first command's own procedure name.
    busyDuringRun << rv::BusyGuard::runningCommand();
    const qsizetype before = calls.size();
    // This nested run must be refused with the panel text and must not start a second DeRuz.
    table.run(QStringLiteral("mnuDEruz"));
    busyDuringRun << withoutEventRuns(calls.mid(before));
    ::kill(static_cast<pid_t>(words[1].toLong()), SIGKILL);
  });
  // The timer fires only while the first command's wait processes events, and its kill is what
  // lets that wait end.
  timer.start(10);

  table.run(QStringLiteral("mnuDEruz"));
  qunsetenv("RV_TEST_MARKER");
  qunsetenv("RV_TEST_SLEEP_MS");

  EXPECT_EQ(busyDuringRun, (QStringList{"mnuDEruz_Click", "panel:" + rv::kBusyRefusedText}));
  QFile f(marker);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // One "ran " in the marker file shows DeRuz started once despite the second attempt.
  EXPECT_EQ(f.readAll().count("ran "), 1);  // DeRuz ran once
  EXPECT_FALSE(rv::BusyGuard::busy());
  EXPECT_GT(rv::residentProcess().processId, 0);  // the first command went on to its end
  // The last recorded call is the first command's completion text, stamped with the clock's 09:30.
  EXPECT_EQ(calls.last(), "panel:DeRuzが終了し、偏差値を再計算しました（09:30）");
}

}  // namespace

/*
 * Builds a throwaway install folder for each data-command test and records what happens there.
 * SetUp resets the global app state and settings to that folder. It creates an RV.mdb with the
 * race-program and training-analysis tables, and routes the command hooks into `calls`. Tests then
 * fill the database with loadRaceProgram and install the recorder as DeRuz.exe. They run a command
 * and read back two things: the recorder's argument lines through deruzLines, and the host and
 * hook order through steps. TearDown stops any resident process, clears the test environment
 * variables and resets the globals.
 */
#include "AcquisitionFixture.h"

#include "jet/Database.h"
#include "platform/AppState.h"
#include "settings/AppSettings.h"
#include "suite/ResidentProcess.h"

#include "LogReader.h"
#include "TestEnvironment.h"

#include <QFile>

namespace acqtest {

void AcquisitionTest::SetUp() {
  calls.clear();
  install = testenv::freshDir(QStringLiteral("install"));
  // The recorder appends one line per run to this file, whose path it receives through
  // RV_TEST_MARKER; deruzLines reads it back.
  marker = install + QStringLiteral("/deruz-lines.txt");
  rv::appState() = rv::AppState{};
  rv::appState().setInstallFolder(install + QLatin1Char('/'));
  rv::settings() = rv::AppSettings{};
  rv::settings().RvMdbPath = install + QStringLiteral("/RV.mdb");
  rv::settings().FavoGetAfter = true;
  testenv::clearLog();
  qputenv("RV_TEST_MARKER", marker.toLocal8Bit());

  jet::Error err;
  auto db = jet::Database::create(rv::settings().RvMdbPath, err);
  ASSERT_FALSE(err) << err.text.toStdString();
  ASSERT_FALSE(db->execute(QStringLiteral("CREATE TABLE T番組データ (レースキー TEXT(8), 年月日 TEXT(8))")));
  ASSERT_FALSE(db->execute(QStringLiteral("CREATE TABLE T調教分析データ (レースキー TEXT(8), 馬番 TEXT(2))")));
  db->close();

  rv::DataCommandHooks& hooks = commands.hooks();
  // Each hook appends to `calls`, so its place in steps() sits between the host's own entries. The
  // flag is formatted as a number, giving "busy 1" or "busy 0".
  hooks.setBusy = [this](bool busy) { calls << QStringLiteral("busy %1").arg(busy); };
  hooks.clockCommand = [this] { calls << QStringLiteral("clock"); };
  hooks.recalcFavourites = [this] {
    calls << QStringLiteral("favourites");
    // 0 stands for success; a test that needs the failure text swaps in a hook returning 1.
    return 0;
  };
}

void AcquisitionTest::TearDown() {
  // Stopping the process before clearing its record keeps it from outliving the test; the stop
  // waits up to two seconds.
  rv::StopResidentProcess(std::chrono::seconds(2));
  rv::residentProcess() = {};
  for (const char* name : {"RV_TEST_MARKER", "RV_TEST_WATCH_PID", "RV_TEST_SLEEP_MS", "RV_TEST_EXIT_CODE",
                           "RV_TEST_FAIL_KIND"})
    qunsetenv(name);
  rv::appState() = rv::AppState{};
  rv::settings() = rv::AppSettings{};
}

void AcquisitionTest::loadRaceProgram(const QStringList& days, const QStringList& trained) {
  jet::Error err;
  auto db = jet::Database::open(rv::settings().RvMdbPath, err);
  ASSERT_FALSE(err) << err.text.toStdString();
  int race = 1;
  for (const QString& day : days) {
    // Races are numbered from 1 in the order of `days`, so the first day gets key "05241101" and
    // the second "05241102".
    const QString key = QStringLiteral("0524110%1").arg(race++);
    ASSERT_FALSE(db->execute(QStringLiteral("INSERT INTO T番組データ (レースキー, 年月日) VALUES ('%1', '%2')").arg(key, day)));
    // A trained day gets one training row under the same key, with horse number '01'.
    if (trained.contains(day))
      ASSERT_FALSE(db->execute(QStringLiteral("INSERT INTO T調教分析データ (レースキー, 馬番) VALUES ('%1', '01')").arg(key)));
  }
  db->close();
}

void AcquisitionTest::installRecorder() {
  testenv::installProgram(testenv::helperProgram(QStringLiteral("args_recorder")), install + QStringLiteral("/DeRuz.exe"));
}

qint64 AcquisitionTest::startResidentProcess() {
  testenv::installProgram(testenv::builtProgram(QStringLiteral("ZUVeru.exe")),
                          install + QLatin1Char('/') + rv::kResidentProgram);
  EXPECT_FALSE(rv::StartResidentProcess());
  return rv::residentProcess().processId;
}

QStringList AcquisitionTest::deruzLines() const {
  QFile f(marker);
  // A missing file means the recorder never ran, which gives an empty list.
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

QStringList AcquisitionTest::steps() const {
  QStringList kept;
  for (const QString& c : calls)
    if (c != QLatin1String("events")) kept << c;
  return kept;
}

}  // namespace acqtest

// The data commands on demo data, with the demo data manager as DeRuz.exe
// and the favourites component of this system: the last-minute command
// brings today's last-minute information, its deviation scores and the
// day's favourites; the data manager command recalculates the favourites.
#include "mainscreen/AcquisitionCommands.h"
#include "mainscreen/CommandTable.h"
#include "mainscreen/MenuCommands.h"

#include "db/AddinItemRows.h"
#include "db/DatabaseChecks.h"
#include "db/LinkTables.h"
#include "db/WorkingSchema.h"
#include "deviation/CalcHensa.h"
#include "deviation/HensaTables.h"
#include "jet/Database.h"
#include "platform/AppState.h"
#include "platform/IniFile.h"
#include "settings/AppSettings.h"
#include "suite/ResidentProcess.h"

#include "FakeClocks.h"
#include "LogReader.h"
#include "MenuFakes.h"
#include "DemoVoza.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QDir>

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh demo world. It has a demo voza for 20240512, an install folder seeded
// from the repository's RVAnalyze_init.mdb, and a fake clock fixed at 10:00 on 2024-05-12, the day
// every query below filters on.
class AcquisitionEndToEnd : public ::testing::Test {
 protected:
  // The steps run in a fixed sequence. The voza ini names DBDir before settings are pointed at it.
  // The analyze database is checked and the deviation tables are created before add-in items are
  // published from the VozaThisPath database. The link tables are then remade, and
  // CalcHensa("ALL") runs as at start-up.
  void SetUp() override {
    dir = testenv::freshDir(QStringLiteral("e2e"));
    const QString install = dir + QStringLiteral("/install/");
    const QString voza = dir + QStringLiteral("/voza");
    ASSERT_TRUE(QDir().mkpath(install));
    ASSERT_TRUE(testenv::makeDemoVoza(voza, QStringLiteral("20240512"), QStringLiteral("7")));
    ASSERT_TRUE(rv::iniWriteString(QStringLiteral("main"), QStringLiteral("DBDir"), voza, rv::vozaIniPath()));

    // App state and settings are reset here and again in TearDown, so one test's values do not
    // carry into the next.
    rv::appState() = rv::AppState{};
    rv::appState().setInstallFolder(install);
    rv::AppSettings& s = rv::settings();
    s = rv::AppSettings{};
    testenv::pointSettingsAtVoza(voza, dir + QStringLiteral("/install"));
    // With FavoGetAfter on, the first test expects favourite rows to appear after the last-minute
    // command.
    s.FavoGetAfter = true;
    ASSERT_TRUE(QFile::copy(QStringLiteral(RV_SOURCE_DIR "/data/RVAnalyze_init.mdb"),
                            install + QStringLiteral("RVAnalyze_init.mdb")));
    ASSERT_TRUE(rv::CheckDatabaseRVA());
    ASSERT_FALSE(rv::CreateHensaTables().error);
    rv::CheckDatabaseRV();
    jet::Error err;
    auto vozaThis = jet::Database::open(s.VozaThisPath, err);
    ASSERT_TRUE(vozaThis) << err.text.toStdString();
    ASSERT_FALSE(rv::PublishAddinItems(*vozaThis, s.HensaMdbPath));
    vozaThis->close();
    rv::RemakeLinkTables();
    ASSERT_FALSE(rv::LinkAddinItemTables());
    rv::CalcHensa(QStringLiteral("ALL"));  // as at start-up

    // Both command sets register into one table. The log is cleared last so that log checks see
    // only what the test's command wrote.
    menu.registerCommands(table);
    acquisition.registerCommands(table);
    testenv::clearLog();
  }
  void TearDown() override {
    // Any resident process is stopped within two seconds before its record and the globals are
    // reset.
    rv::StopResidentProcess(std::chrono::seconds(2));
    rv::residentProcess() = {};
    rv::appState() = rv::AppState{};
    rv::settings() = rv::AppSettings{};
  }

  void installAs(const QString& program, const QString& name) {
    testenv::installProgram(program, rv::appState().ProgramDir + name);
  }

  // Opens RvMdbPath anew for each query and returns the first column of the first row. It returns
  // -1 when the database or recordset fails to open (also recording a test failure) or when no row
  // comes back. A Count(*) with no matching rows gives 0, not -1.
  long long count(const QString& sql) {
    jet::Error err;
    auto db = jet::Database::open(rv::settings().RvMdbPath, err);
    EXPECT_TRUE(db) << err.text.toStdString();
    if (!db) return -1;
    auto rs = db->openRecordset(sql, jet::RecordsetType::Snapshot, err);
    EXPECT_TRUE(rs) << sql.toStdString() << ": " << err.text.toStdString();
    return rs && !rs->eof() ? rs->value(0, err).toLongLong() : -1;
  }
  // Counts last-minute deviation rows whose race key joins to a program row dated 20240512.
  long long sundayLastMinuteScores() {
    return count(QStringLiteral(
        "SELECT Count(*) FROM 偏差値（直前情報） INNER JOIN T番組データ "
        "ON 偏差値（直前情報）.レースキー = T番組データ.レースキー WHERE T番組データ.年月日 = '20240512'"));
  }

  // Members are built in declaration order. So calls exists before the fakes that record into it,
  // prompts and clock exist before their scoped installers, and host and services exist before the
  // command objects that take them.
  QString dir;
  QStringList calls;
  menutest::FakeHost host{calls};
  menutest::FakeServices services{calls};
  menutest::RecordingPrompter prompts{calls};
  testenv::ScopedPrompter scopedPrompter{prompts};
  testenv::FakeClock clock{QDateTime(QDate(2024, 5, 12), QTime(10, 0))};
  testenv::ScopedClock scopedClock{clock};
  rv::MenuCommands menu{host, services};
  rv::AcquisitionCommands acquisition{host, menu};
  rv::CommandTable table;
};

TEST_F(AcquisitionEndToEnd, LastMinuteCommandBringsTodaysLastMinuteScoresAndFavourites) {
  installAs(testenv::builtProgram(QStringLiteral("DeRuz.exe")), QStringLiteral("DeRuz.exe"));
  ASSERT_EQ(sundayLastMinuteScores(), 0);
  ASSERT_EQ(count(QStringLiteral("SELECT Count(*) FROM T本日のお気に入り")), 0);

  table.run(QStringLiteral("mnuTY"));

  const long long withValue = count(QStringLiteral(
      "SELECT Count(*) FROM T直前情報データ INNER JOIN T番組データ ON T直前情報データ.レースキー = T番組データ.レースキー "
      "WHERE T番組データ.年月日 = '20240512' AND T直前情報データ.直前総合指数 Is Not Null"));
  // withValue above zero shows the demo data has last-minute indices for the day. The equality
  // ties one score row to each of those rows.
  EXPECT_GT(withValue, 0);
  EXPECT_EQ(sundayLastMinuteScores(), withValue);
  // The last-minute command must not have written a DownloadVozaData log entry.
  EXPECT_FALSE(testenv::logContains(QStringLiteral("DownloadVozaData"), QString()));

  // One row per Sunday runner, one favourite per race.
  EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM T本日のお気に入り WHERE 年月日 = '20240512'")),
            count(QStringLiteral("SELECT Count(*) FROM T競走馬データ INNER JOIN T番組データ ON "
                                 "T競走馬データ.レースキー = T番組データ.レースキー WHERE T番組データ.年月日 = '20240512'")));
  // The ◎ count has no date filter. It can still equal the day's race count only because the
  // favourites table was asserted empty before the command.
  EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM T本日のお気に入り WHERE 印 = '◎'")),
            count(QStringLiteral("SELECT Count(*) FROM T番組データ WHERE 年月日 = '20240512'")));
  // The panel note carries the fake clock's 10:00.
  EXPECT_EQ(calls.last(), "panel:直前情報データを取得しました（10:00）");
}

// args_recorder is placed at the DeRuz.exe path. RV_TEST_MARKER names a file in the test folder
// and is unset right after, so it does not reach later tests.
TEST_F(AcquisitionEndToEnd, DataManagerCommandRecalculatesTheFavourites) {
  installAs(testenv::helperProgram(QStringLiteral("args_recorder")), QStringLiteral("DeRuz.exe"));
  qputenv("RV_TEST_MARKER", (dir + QStringLiteral("/deruz.txt")).toLocal8Bit());
  table.run(QStringLiteral("mnuDEruz"));
  qunsetenv("RV_TEST_MARKER");
  EXPECT_GT(count(QStringLiteral("SELECT Count(*) FROM T本日のお気に入り WHERE 年月日 = '20240512'")), 0);
}

}  // namespace

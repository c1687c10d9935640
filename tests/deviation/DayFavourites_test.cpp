// The day's favourites computed from the deviation scores of the newest
// race day and written into the analysis database through RV.mdb's link.
#include "deviation/DayFavourites.h"

#include "deviation/HensaIndices.h"
#include "jet/Database.h"
#include "settings/AppSettings.h"

#include "FakeClocks.h"
#include "LogReader.h"
#include "TestDatabases.h"
#include "TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// A runner's scores in table order: IDM, 激走, 前日, 直前 (invalid = none).
struct Scores {
  QVariant idm, gekiso, zenjitsu, chokuzen;
};

// Each test gets a fresh folder with an RV.mdb holding a race-program table, a runner table and
// one score table per deviation index. A copy of the initial analysis database is linked into
// RV.mdb under the favourites table's own name. The clock stays at 09:45 on 2024-05-12 unless a
// test moves it.
class DayFavouritesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testenv::freshDir(QStringLiteral("favourites"));
    // Settings are reset before the path is set, so no value from an earlier test reaches this
    // run; TearDown resets them again.
    rv::settings() = rv::AppSettings{};
    rv::settings().RvMdbPath = dir + QStringLiteral("/RV.mdb");
    analyze = dir + QStringLiteral("/RVAnalyze.mdb");
    // The analysis database starts from the template in the source tree; SetUp stops here if the
    // copy fails.
    ASSERT_TRUE(QFile::copy(QStringLiteral(RV_SOURCE_DIR "/data/RVAnalyze_init.mdb"), analyze));
    // QFile::copy gives the copy the template's permissions, so owner read and write are set for
    // the run to write favourites into it.
    QFile(analyze).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    testenv::clearLog();

    rv = testenv::openOrCreateDatabase(rv::settings().RvMdbPath);
    ASSERT_TRUE(rv);
    exec(QStringLiteral("CREATE TABLE T番組データ (レースキー TEXT(8), 年月日 TEXT(8))"));
    // Names longer than the favourites table takes, to make a write fail.
    exec(QStringLiteral("CREATE TABLE T競走馬データ (レースキー TEXT(8), 馬番 TEXT(2), 血統登録番号 TEXT(8), 馬名 TEXT(60))"));
    // One score table per index, in hensaIndicesTableOrder's order; Scores lists its fields in the
    // same order, and runner() pairs them by position.
    for (const rv::HensaIndex& ix : rv::hensaIndicesTableOrder())
      exec(QStringLiteral("CREATE TABLE ") + ix.scoreTable() + QStringLiteral(" (レースキー TEXT(8), 馬番 TEXT(2), ") +
           ix.scoreColumn + QStringLiteral(" SINGLE)"));
    // A jet::Error is true on failure, so ASSERT_FALSE demands success here, as exec() does for
    // every statement.
    ASSERT_FALSE(rv->createLink(QStringLiteral("T本日のお気に入り"), analyze, QStringLiteral("T本日のお気に入り")));
  }
  void TearDown() override {
    if (rv) rv->close();
    rv::settings() = rv::AppSettings{};
  }

  // A fatal failure here leaves only this helper, not the test; the failing SQL is printed with
  // it.
  void exec(const QString& sql) { ASSERT_FALSE(rv->execute(sql)) << sql.toStdString(); }

  void race(const QString& key, const QString& day) {
    exec(QStringLiteral("INSERT INTO T番組データ VALUES ('%1', '%2')").arg(key, day));
  }
  void runner(const QString& key, const QString& number, const Scores& s, const QString& name = QString()) {
    // Default names are built from the key's last two characters and the number, e.g. key 05241201
    // and number 03 give 馬0103 and registration number 120103, as the expected rows show.
    const QString horse = name.isEmpty() ? QStringLiteral("馬") + key.right(2) + number : name;
    exec(QStringLiteral("INSERT INTO T競走馬データ VALUES ('%1', '%2', '%3', '%4')")
             .arg(key, number, key.right(4) + number, horse));
    const QVariant values[] = {s.idm, s.gekiso, s.zenjitsu, s.chokuzen};
    int i = 0;
    for (const rv::HensaIndex& ix : rv::hensaIndicesTableOrder()) {
      const QVariant v = values[i++];
      // A missing score writes no row at all, so the runner lacks that index rather than holding a
      // NULL in it.
      if (!v.isValid()) continue;
      exec(QStringLiteral("INSERT INTO ") + ix.scoreTable() + QStringLiteral(" VALUES ('%1', '%2', %3)").arg(key, number, testenv::sqlNumber(v)));
    }
  }
  // A stale row with fixed points 50 and rank 1. Its registration number, name and update time
  // stay Null and read back as "-".
  void favourite(const QString& day, const QString& key, const QString& number, const QString& mark) {
    exec(QStringLiteral("INSERT INTO T本日のお気に入り (年月日, レースキー, 馬番, 評価点, 順位, 印) VALUES ('%1', '%2', '%3', 50, 1, '%4')")
             .arg(day, key, number, mark));
  }

  // The favourites rows as "day key number horse name points rank mark time",
  // ordered by key and number; points with one decimal, Null as "-".
  QStringList favourites() {
    QStringList out;
    jet::Error err;
    auto rs = rv->openRecordset(QStringLiteral("SELECT 年月日, レースキー, 馬番, 血統登録番号, 馬名, 評価点, 順位, 印, 更新日時 "
                                               "FROM T本日のお気に入り ORDER BY レースキー, 馬番"),
                                jet::RecordsetType::Snapshot, err);
    EXPECT_TRUE(rs) << err.text.toStdString();
    while (rs && !rs->eof()) {
      QStringList cells;
      // The nine selected columns; column 5 holds the points and column 8 the update time.
      for (int i = 0; i < 9; ++i) {
        const QVariant v = rs->value(i, err);
        if (!v.isValid() || v.isNull())
          cells << QStringLiteral("-");
        else if (i == 5)
          cells << QString::number(v.toDouble(), 'f', 1);
        else if (i == 8)
          cells << v.toDateTime().toString(QStringLiteral("hh:mm"));
        else
          cells << v.toString();
      }
      out << cells.join(u' ');
      rs->moveNext();
    }
    return out;
  }

  QString dir, analyze;
  std::unique_ptr<jet::Database> rv;
  // ScopedClock is declared after the clock it installs, so it is built after it and destroyed
  // before it.
  testenv::FakeClock clock{QDateTime(QDate(2024, 5, 12), QTime(9, 45))};
  testenv::ScopedClock scopedClock{clock};
};


TEST_F(DayFavouritesTest, NewestDayIsRankedByTheMeanOfTheScoresItHas) {
  race(QStringLiteral("05241101"), QStringLiteral("20240511"));
  race(QStringLiteral("05241201"), QStringLiteral("20240512"));
  race(QStringLiteral("05241202"), QStringLiteral("20240512"));
  // A race on the day before, which must not be recalculated.
  runner(QStringLiteral("05241101"), QStringLiteral("01"), {80, {}, {}, {}});
  const QString a = QStringLiteral("05241201");
  runner(a, QStringLiteral("01"), {60, 50, {}, {}});        // 55.0
  runner(a, QStringLiteral("02"), {54.5, {}, 55.5, {}});    // 55.0, after 01 by number
  runner(a, QStringLiteral("03"), {{}, {}, {}, 70});        // 70.0
  runner(a, QStringLiteral("04"), {});                      // no score
  runner(a, QStringLiteral("05"), {40.25, {}, {}, {}});     // 40.3 (half away from zero)
  runner(a, QStringLiteral("06"), {45, 45, 45, 45});        // 45.0
  runner(a, QStringLiteral("07"), {30, {}, {}, {}});        // 30.0
  runner(QStringLiteral("05241202"), QStringLiteral("01"), {{}, 48, {}, {}});
  favourite(QStringLiteral("20240511"), QStringLiteral("05241101"), QStringLiteral("01"), QStringLiteral("◎"));
  // The rows expected below hold no runner 09 for this day, so the run replaces the day's rows
  // instead of adding to them.
  favourite(QStringLiteral("20240512"), a, QStringLiteral("09"), QStringLiteral("◎"));  // a runner no longer there

  // An empty argument is passed, and 0 means success.
  ASSERT_EQ(rv::RecalcDayFavourites(QString()), 0);

  // Ranks go by mean, highest first: 70.0 is 1, the two 55.0 are 2 and 3, 45.0 is 4, 40.3 is 5 and
  // 30.0 is 6. Ranks 1 to 3 get ◎ ○ ▲, 4 and 5 get △, and 6 gets no mark. Runner 04 keeps a row
  // with Null points, rank and mark. The second race is ranked on its own.
  const QStringList expected{
      "20240511 05241101 01 - - 50.0 1 ◎ -",  // the day before: left alone
      "20240512 05241201 01 120101 馬0101 55.0 2 ○ 09:45",
      "20240512 05241201 02 120102 馬0102 55.0 3 ▲ 09:45",
      "20240512 05241201 03 120103 馬0103 70.0 1 ◎ 09:45",
      "20240512 05241201 04 120104 馬0104 - - - 09:45",
      "20240512 05241201 05 120105 馬0105 40.3 5 △ 09:45",
      "20240512 05241201 06 120106 馬0106 45.0 4 △ 09:45",
      "20240512 05241201 07 120107 馬0107 30.0 6 - 09:45",
      "20240512 05241202 01 120201 馬0201 48.0 1 ◎ 09:45",
  };
  EXPECT_EQ(favourites(), expected) << favourites().join(u'\n').toStdString();

  // Same data, same rows.
  ASSERT_EQ(rv::RecalcDayFavourites(QString()), 0);
  EXPECT_EQ(favourites(), expected) << favourites().join(u'\n').toStdString();
}

TEST_F(DayFavouritesTest, TheDayIsTodayElseTheNextRaceDayElseTheLastOne) {
  race(QStringLiteral("05241101"), QStringLiteral("20240511"));  // Saturday
  race(QStringLiteral("05241201"), QStringLiteral("20240512"));  // Sunday
  runner(QStringLiteral("05241101"), QStringLiteral("01"), {60, {}, {}, {}});
  runner(QStringLiteral("05241201"), QStringLiteral("01"), {60, {}, {}, {}});
  const struct {
    QDate today;
    const char* day;
  } cases[] = {
      {QDate(2024, 5, 11), "20240511"},  // Saturday: Saturday's races, not Sunday's
      {QDate(2024, 5, 10), "20240511"},  // Friday: the next race day
      {QDate(2024, 5, 12), "20240512"},
      {QDate(2024, 5, 13), "20240512"},  // Monday: the week's last race day
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
    // The table is emptied on each pass, so the one row read back is the one this pass wrote.
    exec(QStringLiteral("DELETE * FROM T本日のお気に入り"));
    clock.set(QDateTime(c.today, QTime(9, 45)));
    ASSERT_EQ(rv::RecalcDayFavourites(QString()), 0);
    const QStringList rows = favourites();
    // Each day has one runner, so a single row shows that exactly one day was written.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows.front().startsWith(QLatin1String(c.day))) << rows.front().toStdString();
  }
}

TEST_F(DayFavouritesTest, AFailedWriteLeavesTheTableAsItWas) {
  race(QStringLiteral("05241201"), QStringLiteral("20240512"));
  runner(QStringLiteral("05241201"), QStringLiteral("01"), {60, {}, {}, {}});
  runner(QStringLiteral("05241201"), QStringLiteral("02"), {50, {}, {}, {}}, QString(40, QChar(u'馬')));  // too long a name
  favourite(QStringLiteral("20240512"), QStringLiteral("05241201"), QStringLiteral("09"), QStringLiteral("◎"));
  // Holds the stale runner-09 row before the run.
  const QStringList before = favourites();

  EXPECT_NE(rv::RecalcDayFavourites(QString()), 0);
  // The stale row survives, so the delete and the inserts take effect together or not at all.
  EXPECT_EQ(favourites(), before);
  EXPECT_TRUE(testenv::logContains(QStringLiteral("RecalcDayFavourites"), QString()));
}

// With no races there is no day to pick; the run returns 0 and the other day's row stays.
TEST_F(DayFavouritesTest, AnEmptyRaceProgramChangesNothing) {
  favourite(QStringLiteral("20240511"), QStringLiteral("05241101"), QStringLiteral("01"), QStringLiteral("◎"));
  const QStringList before = favourites();
  EXPECT_EQ(rv::RecalcDayFavourites(QString()), 0);
  EXPECT_EQ(favourites(), before);
}

}  // namespace

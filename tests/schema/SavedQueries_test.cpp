// The saved queries of RV.mdb run on demo VOZA data linked into a freshly
// built RV.mdb, and their scores agree with the raw values.
#include "SchemaFixture.h"

#include "db/LinkTables.h"
#include "db/SavedQueries.h"
#include "db/WorkingSchema.h"
#include "deviation/HensaTables.h"
#include "settings/AppSettings.h"

#include <QDate>
#include <QMap>

#include <cmath>

using namespace schematest;

namespace {

// Fixture with demo VOZA data linked into a freshly rebuilt RV.mdb. It keeps one open connection
// for the test and closes it in TearDown.
class SavedQueriesTest : public SchemaTest {
 protected:
  void SetUp() override {
    SchemaTest::SetUp();
    useFreshInstallation(copyOfDemoData());
    // Builds the deviation tables and RV.mdb, then links the source tables into RV.mdb before
    // opening the connection the tests use.
    ASSERT_FALSE(rv::CreateHensaTables().error);
    rv::CheckDatabaseRV();
    rv::RemakeLinkTables();
    db = openDb(rv::settings().RvMdbPath);
    ASSERT_TRUE(db);
  }
  void TearDown() override {
    if (db) db->close();
    SchemaTest::TearDown();
  }

  // Fills the stored statistics tables from the past statistics queries, as
  // the past deviation run does before it computes past scores.
  void storePastStatistics() {
    // For each of the four kinds, appends every row of the past statistics query into its stored
    // table. For example, ＩＤＭ copies Q標準偏差（ＩＤＭ・過去分） into レース単位情報（ＩＤＭ）.
    for (const QString& kind : {"ＩＤＭ", "激走指数", "前日情報", "直前情報"}) {
      exec(*db, QString("INSERT INTO レース単位情報（%1） SELECT Q標準偏差（%1・過去分）.* FROM Q標準偏差（%1・過去分）")
                    .arg(kind));
    }
  }

  // One race key of the current week's runner table.
  QString someRaceKey(const QString& table) {
    // Returns the smallest key, so the choice is the same on each run. An empty table gives an
    // empty string, which callers assert against.
    const auto keys = column(*db, "SELECT レースキー FROM " + table + " ORDER BY レースキー", "レースキー");
    return keys.isEmpty() ? QString() : keys.first().toString();
  }

  std::unique_ptr<jet::Database> db;
};

TEST_F(SavedQueriesTest, EveryQueryRunsAndYieldsRows) {
  storePastStatistics();
  const QString key = someRaceKey("T番組データ");
  ASSERT_FALSE(key.isEmpty());
  // Adds one betting request so that the queries reading the work table have a row to return.
  exec(*db, "INSERT INTO PAT通信tblWK (ID, MODE, レースキー, 式別, 馬枠, 金額) VALUES (1, 5, '" + key +
                "', '単勝', '01', 100)");

  // Each saved query must open without error and return at least one row.
  for (const rv::SavedQuery& q : rv::workingDatabaseQueries()) {
    SCOPED_TRACE(q.name.toStdString());
    jet::Error err;
    auto rs = db->openRecordset(q.name, jet::RecordsetType::Snapshot, err);
    ASSERT_FALSE(err) << err.text.toStdString();
    ASSERT_TRUE(rs);
    EXPECT_FALSE(rs->eof());
    rs->close();
  }
}

TEST_F(SavedQueriesTest, IdmScoreIsTheRunnersDistanceFromTheRaceMeanInSampleDeviations) {
  // Raw values per race, computed here independently of the queries.
  QMap<QString, QVector<double>> values;
  QMap<QString, double> valueOf;  // race key + horse number -> value
  for (const QVariantMap& r : rows(*db, "SELECT レースキー, 馬番, ＩＤＭ FROM T競走馬データ")) {
    // Runners without an IDM value are left out of both maps and so out of the mean.
    if (!r.value("ＩＤＭ").isValid() || r.value("ＩＤＭ").isNull()) continue;
    const double v = r.value("ＩＤＭ").toDouble();
    values[r.value("レースキー").toString()].append(v);
    valueOf[r.value("レースキー").toString() + r.value("馬番").toString()] = v;
  }
  ASSERT_FALSE(values.isEmpty());

  int checked = 0;
  for (const QVariantMap& r : rows(*db, "Q偏差値（ＩＤＭ）")) {
    const QString key = r.value("レースキー").toString();
    const QVector<double>& race = values[key];
    // Races with fewer than two valued runners are skipped, because the sample deviation divides
    // by n - 1. Races with zero spread are skipped too, because the score divides by sd.
    if (race.size() < 2) continue;
    double mean = 0;
    for (double v : race) mean += v;
    mean /= race.size();
    double ss = 0;
    for (double v : race) ss += (v - mean) * (v - mean);
    const double sd = std::sqrt(ss / (race.size() - 1));
    if (sd == 0) continue;
    // The score is (value - mean) * 10 / sd + 50. For values 40, 50 and 60, the mean is 50 and sd
    // = sqrt(200 / 2) = 10, so the runner at 60 scores 60.
    const double expected = ((valueOf[key + r.value("馬番").toString()] - mean) * 10 / sd) + 50;
    ASSERT_NEAR(r.value("ＩＤＭ偏差値").toDouble(), expected, 1e-6) << key.toStdString();
    EXPECT_FALSE(r.value("競走成績キー").toString().isEmpty());
    ++checked;
  }
  // More than 20 checked runners keep the test from passing on almost empty data.
  EXPECT_GT(checked, 20);
}

TEST_F(SavedQueriesTest, LastMinuteScoresLeaveOutRunnersWithoutTheIndexAndRacesWithStoredMeanZero) {
  const QString key = someRaceKey("T直前情報データ");
  ASSERT_FALSE(key.isEmpty());
  // Clears the index of horse numbers '01' to '03' in one race. The comparison is on text.
  exec(*db, "UPDATE T直前情報データ SET 直前総合指数 = Null WHERE レースキー = '" + key + "' AND 馬番 <= '03'");
  const int withIndex =
      rows(*db, "SELECT * FROM T直前情報データ WHERE 直前総合指数 Is Not Null").size();

  const auto scored = rows(*db, "Q偏差値（直前情報）");
  // The current-week query scores exactly the runners that still have an index, and none of the
  // cleared ones in that race.
  EXPECT_EQ(scored.size(), withIndex);
  for (const QVariantMap& r : scored) {
    if (r.value("レースキー").toString() == key) EXPECT_GT(r.value("馬番").toString(), QString("03"));
  }

  storePastStatistics();
  const QString pastKey =
      column(*db, "SELECT レースキー FROM レース単位情報（直前情報） ORDER BY レースキー", "レースキー").value(0).toString();
  ASSERT_FALSE(pastKey.isEmpty());
  EXPECT_FALSE(rows(*db, "SELECT * FROM Q偏差値（直前情報・過去分） WHERE レースキー = '" + pastKey + "'").isEmpty());
  // A stored mean of 0 for a past race must remove that race from the past query altogether.
  exec(*db, "UPDATE レース単位情報（直前情報） SET 直前平均 = 0 WHERE レースキー = '" + pastKey + "'");
  EXPECT_TRUE(rows(*db, "SELECT * FROM Q偏差値（直前情報・過去分） WHERE レースキー = '" + pastKey + "'").isEmpty());
}

TEST_F(SavedQueriesTest, RaceWithOneRunnerHasNoDeviationAndNoScore) {
  const QString key = someRaceKey("T競走馬データ");
  // Leaves only runner 01 in the chosen race.
  exec(*db, "DELETE * FROM T競走馬データ WHERE レースキー = '" + key + "' AND 馬番 <> '01'");

  const auto stats = rows(*db, "SELECT * FROM Q標準偏差（ＩＤＭ） WHERE レースキー = '" + key + "'");
  ASSERT_EQ(stats.size(), 1);
  // With one runner, deviation and variance are Null and max equals min. The score row still
  // exists, with a Null score.
  EXPECT_TRUE(stats[0].value("ＩＤＭ標準偏差").isNull());
  EXPECT_TRUE(stats[0].value("ＩＤＭ分散").isNull());
  EXPECT_EQ(stats[0].value("ＩＤＭ最大"), stats[0].value("ＩＤＭ最小"));

  const auto scores = rows(*db, "SELECT * FROM Q偏差値（ＩＤＭ） WHERE レースキー = '" + key + "'");
  ASSERT_EQ(scores.size(), 1);
  EXPECT_TRUE(scores[0].value("ＩＤＭ偏差値").isNull());
}

TEST_F(SavedQueriesTest, BetRequestsListOnlyBettingRowsWithTicketCounts) {
  const QString key = someRaceKey("T番組データ");
  const QString date = rows(*db, "SELECT 年月日 FROM T番組データ WHERE レースキー = '" + key + "'")
                           .value(0).value("年月日").toString();
  ASSERT_EQ(date.size(), 8);
  // Three requests: ID 2 is a 馬連 on two horses, ID 1 is a 単勝, and ID 3 has MODE 4 and no bet type.
  exec(*db, "INSERT INTO PAT通信tblWK (ID, MODE, レースキー, 式別, 馬枠, 金額) VALUES (2, 5, '" + key +
                "', '馬連', '01-02', 250)");
  exec(*db, "INSERT INTO PAT通信tblWK (ID, MODE, レースキー, 式別, 馬枠, 金額) VALUES (1, 5, '" + key +
                "', '単勝', '03', 100)");
  exec(*db, "INSERT INTO PAT通信tblWK (ID, MODE, レースキー, 金額) VALUES (3, 4, '" + key + "', 900)");

  const auto r = rows(*db, "IPAT投票抽出");
  // Only the two MODE 5 rows come back, the 単勝 first, with ticket counts 1 and 2.
  ASSERT_EQ(r.size(), 2);
  EXPECT_EQ(r[0].value("式別").toString(), "単勝");
  EXPECT_EQ(r[0].value("枚数").toInt(), 1);
  EXPECT_EQ(r[1].value("枚数").toInt(), 2);
  // The venue code is the key's first two characters and the race number is its seventh and
  // eighth. For '05261101' that gives '05' and 1.
  EXPECT_EQ(r[0].value("場コード").toString(), key.left(2));
  EXPECT_EQ(r[0].value("レース番号").toInt(), key.mid(6, 2).toInt());
  const QDate day = QDate::fromString(date, "yyyyMMdd");
  const QString weekdays = "月火水木金土日";
  // dayOfWeek runs from 1 for Monday to 7 for Sunday, so subtracting 1 indexes the seven-character
  // weekday string.
  EXPECT_EQ(r[0].value("曜日").toString(), QString(weekdays[day.dayOfWeek() - 1]));
}

}  // namespace

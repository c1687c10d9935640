// CalcHensa on the small world: which tables each mode fills, the scores
// against the formula, and that stored scores are never changed.
#include "DeviationFixture.h"

#include "LogReader.h"
#include "deviation/CalcHensa.h"
#include "deviation/HensaIndices.h"
#include "jet/Database.h"

#include <cmath>

namespace devtest {
namespace {

// Fixture with a four-runner race and a one-runner race; last-minute data exists for three
// runners, and runner 03's value is NULL.
class CalcHensaTest : public DeviationWorld {
 protected:
  void SetUp() override {
    DeviationWorld::SetUp();
    buildWorld();
    addCurrentRace(QStringLiteral("01241101"), QStringLiteral("20240512"));
    addCurrentRace(QStringLiteral("01241102"), QStringLiteral("20240512"));
    const double idm[] = {50, 62, 71, 80};
    const double geki[] = {10, 35, 20, 5};
    const double sogo[] = {40, 44, 61, 52};
    for (int i = 0; i < 4; ++i)
      addCurrentRunner({QStringLiteral("01241101"), QStringLiteral("0%1").arg(i + 1), idm[i], geki[i], sogo[i]});
    // A race with one runner: no standard deviation, so NULL scores.
    addCurrentRunner({QStringLiteral("01241102"), QStringLiteral("01"), 55.0, 30.0, 45.0});
    addCurrentLastMinute(QStringLiteral("01241101"), QStringLiteral("01"), 30.0);
    addCurrentLastMinute(QStringLiteral("01241101"), QStringLiteral("02"), 36.0);
    // A NULL value: runner 03 must not receive a 直前 score.
    addCurrentLastMinute(QStringLiteral("01241101"), QStringLiteral("03"), QVariant());
  }

  // Which of the eight current tables hold rows, in table order.
  QString filled() {
    QString out;
    for (const rv::HensaIndex& ix : rv::hensaIndicesTableOrder())
      out += QStringLiteral("%1%2 ").arg(count(m_hensa, ix.statsTable()) > 0 ? "S" : "-").arg(count(m_hensa, ix.scoreTable()) > 0 ? "R" : "-");
    return out.trimmed();
  }
  // Clears every current table so that each mode case starts from empty.
  void emptyAll() {
    for (const rv::HensaIndex& ix : rv::hensaIndicesTableOrder()) {
      exec(m_hensa, QStringLiteral("DELETE * FROM ") + ix.statsTable());
      exec(m_hensa, QStringLiteral("DELETE * FROM ") + ix.scoreTable());
    }
  }
  // Orders rows by key so that two snapshots compare equal only if their contents match.
  QList<QStringList> snapshot() {
    QList<QStringList> out;
    for (const rv::HensaIndex& ix : rv::hensaIndicesTableOrder()) {
      out += rows(m_hensa, QStringLiteral("SELECT * FROM ") + ix.statsTable() + QStringLiteral(" ORDER BY レースキー"));
      out += rows(m_hensa, QStringLiteral("SELECT * FROM ") + ix.scoreTable() + QStringLiteral(" ORDER BY レースキー, 馬番"));
    }
    return out;
  }
};

TEST_F(CalcHensaTest, EachModeFillsItsOwnTables) {
  // Order of the columns: IDM, 激走指数, 前日情報, 直前情報 (statistics, scores).
  const struct { const char* mode; const char* filled; } cases[] = {
      {"IDM", "SR -- -- --"}, {"GE", "-- SR -- --"}, {"ZE", "-- -- SR --"},
      {"TY", "-- -- -- SR"},  {"ALL", "SR SR SR SR"}, {"XY", "-- -- -- --"},
      {"idm", "-- -- -- --"},
  };
  for (const auto& c : cases) {
    emptyAll();
    rv::CalcHensa(QString::fromUtf8(c.mode));
    EXPECT_EQ(filled(), QString::fromUtf8(c.filled)) << c.mode;
  }
  // Unknown modes leave no failure entry in the log.
  EXPECT_FALSE(testenv::logContains(QString(), QStringLiteral("CalcHensa(")));
}

TEST_F(CalcHensaTest, ScoresAndStatisticsFollowTheFormula) {
  rv::CalcHensa(QStringLiteral("ALL"));
  const QMap<QString, double> idm = scores(QStringLiteral("偏差値（ＩＤＭ）"), QStringLiteral("ＩＤＭ偏差値"));
  const QList<double> values = {50, 62, 71, 80};
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(idm.value(QStringLiteral("01241101/0%1").arg(i + 1)), expectedScore(values[i], values), 1e-3);
  // With one runner there is no standard deviation, so the score is kNullScore.
  EXPECT_EQ(idm.value(QStringLiteral("01241102/01")), kNullScore);

  const QMap<QString, double> geki = scores(QStringLiteral("偏差値（激走指数）"), QStringLiteral("激走偏差値"));
  EXPECT_NEAR(geki.value(QStringLiteral("01241101/02")), expectedScore(35, {10, 35, 20, 5}), 1e-3);
  const QMap<QString, double> zen = scores(QStringLiteral("偏差値（前日情報）"), QStringLiteral("前日偏差値"));
  EXPECT_NEAR(zen.value(QStringLiteral("01241101/03")), expectedScore(61, {40, 44, 61, 52}), 1e-3);
  // 直前: only runners with a value are scored.
  const QMap<QString, double> ty = scores(QStringLiteral("偏差値（直前情報）"), QStringLiteral("直前偏差値"));
  // Runner 03's NULL value leaves it out of the 直前 scores entirely.
  EXPECT_EQ(ty.keys(), (QStringList{QStringLiteral("01241101/01"), QStringLiteral("01241101/02")}));
  EXPECT_NEAR(ty.value(QStringLiteral("01241101/01")), expectedScore(30, {30, 36}), 1e-3);

  // The expected result key is the race key, then horse 03, then six zeros.
  EXPECT_EQ(rows(m_hensa, QStringLiteral("SELECT 競走成績キー FROM 偏差値（ＩＤＭ） WHERE 馬番 = '03' AND レースキー = '01241101'")),
            (QList<QStringList>{{"0124110103000000"}}));
  const QList<QStringList> stats = rows(
      m_hensa, QStringLiteral("SELECT ＩＤＭ平均, ＩＤＭ標準偏差, ＩＤＭ分散, ＩＤＭ最大, ＩＤＭ最小 FROM レース単位情報（ＩＤＭ） WHERE レースキー = '01241101'"));
  ASSERT_EQ(stats.size(), 1);
  // (50 + 62 + 71 + 80) / 4 = 65.75.
  EXPECT_NEAR(stats[0][0].toDouble(), 65.75, 1e-4);
  // The squared deviations sum to 492.75; dividing by n − 1 = 3 gives 164.25, a sample variance.
  EXPECT_NEAR(stats[0][2].toDouble(), 164.25, 1e-3);
  EXPECT_NEAR(stats[0][1].toDouble(), std::sqrt(164.25), 1e-4);
  EXPECT_EQ(stats[0][3].toDouble(), 80);
  EXPECT_EQ(stats[0][4].toDouble(), 50);
}

// Shows that a second run never overwrites stored statistics or scores, even after the source
// values change.
TEST_F(CalcHensaTest, AllTwiceChangesNothingEvenAfterValuesChanged) {
  rv::CalcHensa(QStringLiteral("ALL"));
  const QList<QStringList> first = snapshot();
  ASSERT_FALSE(first.isEmpty());
  exec(m_this, QStringLiteral("UPDATE T競走馬データ SET ＩＤＭ = 99, 激走指数 = 1 WHERE 馬番 = '01'"));
  exec(m_this, QStringLiteral("UPDATE T直前情報データ SET 直前総合指数 = 77 WHERE 馬番 = '02'"));
  rv::CalcHensa(QStringLiteral("ALL"));
  EXPECT_EQ(snapshot(), first);
}

TEST_F(CalcHensaTest, LastMinuteModeAddsOnlyUnscoredRunners) {
  rv::CalcHensa(QStringLiteral("TY"));
  const QMap<QString, double> before = scores(QStringLiteral("偏差値（直前情報）"), QStringLiteral("直前偏差値"));
  ASSERT_EQ(before.size(), 2);
  // The race receives the rest of its last-minute information.
  exec(m_this, QStringLiteral("UPDATE T直前情報データ SET 直前総合指数 = 50 WHERE 馬番 = '03'"));
  addCurrentLastMinute(QStringLiteral("01241101"), QStringLiteral("04"), 20.0);
  addCurrentLastMinute(QStringLiteral("01241102"), QStringLiteral("01"), 40.0);
  rv::CalcHensa(QStringLiteral("TY"));
  const QMap<QString, double> after = scores(QStringLiteral("偏差値（直前情報）"), QStringLiteral("直前偏差値"));
  const QList<double> all = {30, 36, 50, 20};
  // Existing scores keep their old values even though the race's statistics now cover four values.
  EXPECT_EQ(after.value(QStringLiteral("01241101/01")), before.value(QStringLiteral("01241101/01")));
  EXPECT_EQ(after.value(QStringLiteral("01241101/02")), before.value(QStringLiteral("01241101/02")));
  // The new runners are scored against all four values {30, 36, 50, 20}.
  EXPECT_NEAR(after.value(QStringLiteral("01241101/03")), expectedScore(50, all), 1e-3);
  EXPECT_NEAR(after.value(QStringLiteral("01241101/04")), expectedScore(20, all), 1e-3);
  // Race 01241102 still has only one last-minute value, so its score is null.
  EXPECT_EQ(after.value(QStringLiteral("01241102/01"), 0), kNullScore);
  // The other indices were not touched.
  EXPECT_EQ(count(m_hensa, QStringLiteral("偏差値（ＩＤＭ）")), 0);
}

TEST_F(CalcHensaTest, FailureIsLoggedUnderTheModeAndStopsTheCall) {
  testenv::clearLog();
  {
    jet::Error err;
    auto rv = jet::Database::open(m_rv, err);
    ASSERT_TRUE(rv);
    // Drops the current last-minute source table, so the fourth statement of the ALL run fails.
    ASSERT_FALSE(rv->deleteObject(QStringLiteral("T直前情報データ")));
    rv->close();
  }
  rv::CalcHensa(QStringLiteral("ALL"));
  // The failure is logged under the mode-qualified source name.
  EXPECT_TRUE(testenv::logContains(QStringLiteral("CalcHensa(ALL)"), QString()));
  // The three statistics statements before the failing one ran; no score statement did.
  EXPECT_EQ(filled(), QStringLiteral("S- S- S- --"));
}

}  // namespace
}  // namespace devtest

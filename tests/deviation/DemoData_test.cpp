// The deviation runs on demo data made by the demo data manager, wired as
// the start-up wires them: past scores against the formula, and the weekly
// switch made by the data manager moving the scores.
#include <gtest/gtest.h>

#include "FakeClocks.h"
#include "ScriptedPrompter.h"
#include "DemoVoza.h"
#include "TestEnvironment.h"
#include "db/AddinItemRows.h"
#include "db/LinkTables.h"
#include "db/WorkingSchema.h"
#include "deviation/CalcHensaKako.h"
#include "deviation/CheckDatabaseHensaD.h"
#include "deviation/ClearHensa.h"
#include "deviation/HensaTables.h"
#include "jet/Database.h"
#include "platform/IniFile.h"
#include "settings/AppSettings.h"
#include "platform/AppState.h"
#include "startup/StartupSteps.h"

#include <QHash>
#include <QSet>

#include <cmath>

namespace {

// The IDM values of one race, accumulated to give its mean and sample standard deviation.
struct RaceStats {
  double sum = 0, sumSq = 0;
  int n = 0;
};

class DemoDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = testenv::freshDir(QStringLiteral("demo"));
    m_voza = m_dir + QStringLiteral("/voza");
    // A demo VOZA folder is built for race day 20240512, and the DBDir entry of the VOZA ini file
    // points at it.
    ASSERT_TRUE(testenv::makeDemoVoza(m_voza, QStringLiteral("20240512"), QStringLiteral("11")));
    ASSERT_TRUE(rv::iniWriteString(QStringLiteral("main"), QStringLiteral("DBDir"), m_voza, rv::vozaIniPath()));
    testenv::pointSettingsAtVoza(m_voza, m_dir);
    // Debug mode skips the deviation runs, so it is switched off.
    rv::appState().DebugMode = false;
    // The prompter is installed before prepareLikeStartUp, so any box shown during it is scripted;
    // TearDown removes it.
    m_scoped = std::make_unique<testenv::ScopedPrompter>(m_prompter);
    prepareLikeStartUp();
  }
  void TearDown() override { m_scoped.reset(); }

  // Start-up steps 10 to 12 as far as the deviation runs need them.
  void prepareLikeStartUp() {
    // Runs in this order: deviation tables, RV check, add-in items published from VozaThis into
    // the deviation database, links remade, then the add-in item tables linked.
    ASSERT_FALSE(rv::CreateHensaTables().error);
    rv::CheckDatabaseRV();
    jet::Error err;
    auto vozaThis = jet::Database::open(rv::settings().VozaThisPath, err);
    ASSERT_TRUE(vozaThis) << err.text.toStdString();
    ASSERT_FALSE(rv::PublishAddinItems(*vozaThis, rv::settings().HensaMdbPath));
    vozaThis->close();
    rv::RemakeLinkTables();
    ASSERT_FALSE(rv::LinkAddinItemTables());
  }

  // Rows of a SELECT on a file as value lists.
  QList<QVariantList> rows(const QString& path, const QString& sql) {
    QList<QVariantList> out;
    jet::Error err;
    auto db = jet::Database::open(path, err);
    EXPECT_TRUE(db) << err.text.toStdString();
    // If the file cannot be opened, the failure is recorded and an empty list is returned.
    if (!db) return out;
    auto rs = db->openRecordset(sql, jet::RecordsetType::Snapshot, err);
    EXPECT_TRUE(rs) << sql.toStdString() << ": " << err.text.toStdString();
    while (rs && !rs->eof()) {
      QVariantList row;
      for (int i = 0; i < rs->fieldCount(); ++i) row << rs->value(i, err);
      out << row;
      rs->moveNext();
    }
    return out;
  }
  // This takes the first cell of the first row; an empty result gives 0 through value()'s
  // defaults.
  long long count(const QString& path, const QString& sql) { return rows(path, sql).value(0).value(0).toLongLong(); }

  QString m_dir, m_voza;
  testenv::ScriptedPrompter m_prompter;
  std::unique_ptr<testenv::ScopedPrompter> m_scoped;
};

TEST_F(DemoDataTest, PastScoresFollowTheFormula) {
  const QString data = rv::settings().VozaDataPath;
  const QString hensa = rv::settings().HensaMdbPath;
  // Nothing computed yet: the check finds missing days (first question answered Yes).
  m_prompter.queue(rv::MsgAnswer::Yes);
  ASSERT_FALSE(rv::CheckDatabaseHensaD());
  ASSERT_EQ(m_prompter.boxes().size(), 2);

  ASSERT_EQ(rv::CalcHensaKako(), rv::HensaKakoOutcome::Done);

  // Expected IDM scores, computed here from the runners' values.
  QHash<QString, RaceStats> stats;
  const QList<QVariantList> runners = rows(data, QStringLiteral("SELECT レースキー, 馬番, ＩＤＭ FROM D競走馬データ"));
  ASSERT_GT(runners.size(), 1000);
  for (const QVariantList& r : runners) {
    if (r[2].isNull() || !r[2].isValid()) continue;
    RaceStats& st = stats[r[0].toString()];
    st.sum += r[2].toDouble();
    st.sumSq += r[2].toDouble() * r[2].toDouble();
    ++st.n;
  }
  QHash<QString, double> stored;
  for (const QVariantList& r : rows(hensa, QStringLiteral("SELECT レースキー, 馬番, ＩＤＭ偏差値 FROM 偏差値（ＩＤＭ・過去分）")))
    stored.insert(r[0].toString() + QLatin1Char('/') + r[1].toString(), r[2].isNull() ? std::nan("") : r[2].toDouble());
  // There is one stored row per runner, including runners whose IDM is Null.
  EXPECT_EQ(stored.size(), runners.size());

  int checked = 0;
  for (const QVariantList& r : runners) {
    const RaceStats& st = stats.value(r[0].toString());
    // Null values are skipped, and so are races with fewer than two values, where the n−1 standard
    // deviation is undefined.
    if (r[2].isNull() || st.n < 2) continue;
    const double mean = st.sum / st.n;
    // Sample SD computed as (sumSq − n·mean²)/(n−1). For 40 and 60: mean 50, 5200 − 5000 = 200, so
    // sd ≈ 14.14 and 60 scores about 57.07.
    const double sd = std::sqrt((st.sumSq - st.n * mean * mean) / (st.n - 1));
    // A race whose values are all equal has no spread, and its scores are not checked.
    if (sd < 1e-6) continue;
    const double expected = ((r[2].toDouble() - mean) * 10 / sd) + 50;
    const QString key = r[0].toString() + QLatin1Char('/') + r[1].toString();
    ASSERT_TRUE(stored.contains(key)) << key.toStdString();
    // The tolerance allows for rounding in the stored value.
    ASSERT_NEAR(stored.value(key), expected, 2e-3) << key.toStdString();
    ++checked;
  }
  EXPECT_GT(checked, 1000);

  // Every past race has its statistics now, and no current-week race does.
  EXPECT_EQ(count(hensa, QStringLiteral("SELECT Count(*) FROM レース単位情報（ＩＤＭ）")),
            count(data, QStringLiteral("SELECT Count(*) FROM D番組データ")));
  // Once the past scores are done, a second check shows no box.
  m_prompter.clear();
  ASSERT_FALSE(rv::CheckDatabaseHensaD());
  EXPECT_TRUE(m_prompter.boxes().isEmpty());
}

TEST_F(DemoDataTest, WeeklySwitchMovesTheScores) {
  const QString hensa = rv::settings().HensaMdbPath;
  rv::RolloverState state;
  // The current-week run comes first; with no new week loaded, detection finds no switch.
  ASSERT_FALSE(rv::CurrentDeviationStep().error);
  ASSERT_FALSE(rv::RolloverDetectionStep(state).error);
  EXPECT_FALSE(state.WeekChanged);
  const QList<QVariantList> before =
      rows(hensa, QStringLiteral("SELECT レースキー, 馬番, 競走成績キー, ＩＤＭ偏差値 FROM 偏差値（ＩＤＭ） ORDER BY レースキー, 馬番"));
  ASSERT_GT(before.size(), 100);
  // Counted now, so that after the switch the previous-day table is known not to have grown.
  const long long zenBefore = count(hensa, QStringLiteral("SELECT Count(*) FROM 偏差値（前日情報）"));

  // The data manager loads the next week.
  ASSERT_TRUE(testenv::runDemoDataManager({QStringLiteral("VOZA"), QStringLiteral("0"), QStringLiteral("20240518")}));
  QSet<QString> newWeek;
  for (const QVariantList& r : rows(rv::settings().VozaThisPath, QStringLiteral("SELECT レースキー FROM T番組データ")))
    newWeek.insert(r[0].toString());
  ASSERT_FALSE(newWeek.isEmpty());

  ASSERT_FALSE(rv::RolloverDetectionStep(state).error);
  EXPECT_TRUE(state.WeekChanged);
  const QList<QVariantList> moved =
      rows(hensa, QStringLiteral("SELECT レースキー, 馬番, 競走成績キー, ＩＤＭ偏差値 FROM 偏差値（ＩＤＭ・過去分） ORDER BY レースキー, 馬番"));
  // The old rows whose race is not in the new week must be exactly what the past table holds, in
  // the same order.
  QList<QVariantList> gone;
  for (const QVariantList& r : before)
    if (!newWeek.contains(r[0].toString())) gone << r;
  ASSERT_FALSE(gone.isEmpty());
  EXPECT_EQ(moved, gone);
  // Every current row left belongs to a race of the new week.
  for (const QVariantList& r : rows(hensa, QStringLiteral("SELECT レースキー FROM 偏差値（ＩＤＭ）")))
    EXPECT_TRUE(newWeek.contains(r[0].toString())) << r[0].toString().toStdString();
  EXPECT_GT(count(hensa, QStringLiteral("SELECT Count(*) FROM 偏差値（前日情報・過去分）")), 0);
  EXPECT_LE(count(hensa, QStringLiteral("SELECT Count(*) FROM 偏差値（前日情報）")), zenBefore);

  // The new week's races are scored by the next run; nothing more moves.
  ASSERT_FALSE(rv::CurrentDeviationStep().error);
  // ClearHensa reports no error after the run.
  EXPECT_FALSE(rv::ClearHensa());
}

}  // namespace

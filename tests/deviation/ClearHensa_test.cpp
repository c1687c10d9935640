// ClearHensa: the IDM table alone decides; finished races' scores move into
// the past tables, where stored rows keep their values.
#include "DeviationFixture.h"

#include "LogReader.h"
#include "deviation/ClearHensa.h"
#include "deviation/HensaIndices.h"
#include "settings/AppSettings.h"

namespace devtest {
namespace {

class ClearHensaTest : public DeviationWorld {
 protected:
  void SetUp() override {
    DeviationWorld::SetUp();
    buildWorld();
    addCurrentRace(QStringLiteral("01241101"), QStringLiteral("20240512"));
  }
  void score(const rv::HensaIndex& ix, const QString& table, const QString& race, const QString& uma, double v) {
    exec(m_hensa, QStringLiteral("INSERT INTO %1 (レースキー, 馬番, 競走成績キー, %2) VALUES ('%3', '%4', '%3%4', %5)")
                      .arg(table, ix.scoreColumn, race, uma)
                      .arg(v));
  }
  const rv::HensaIndex& index(int i) { return rv::hensaIndicesTableOrder()[i]; }
};

TEST_F(ClearHensaTest, NothingGoneInIdmTableTouchesNothing) {
  for (const rv::HensaIndex& ix : rv::hensaIndicesTableOrder())
    score(ix, ix.scoreTable(), QStringLiteral("01241101"), QStringLiteral("01"), 50);
  // A race that left the program, but only in the surge table.
  score(index(1), index(1).scoreTable(), QStringLiteral("01240808"), QStringLiteral("01"), 61);
  EXPECT_FALSE(rv::ClearHensa());
  EXPECT_EQ(count(m_hensa, index(1).scoreTable()), 2);
  for (const rv::HensaIndex& ix : rv::hensaIndicesTableOrder()) EXPECT_EQ(count(m_hensa, ix.pastScoreTable()), 0);
}

TEST_F(ClearHensaTest, GoneRacesMoveToThePastTablesAndStoredRowsKeepTheirValues) {
  for (const rv::HensaIndex& ix : rv::hensaIndicesTableOrder()) {
    score(ix, ix.scoreTable(), QStringLiteral("01241101"), QStringLiteral("01"), 50);
    score(ix, ix.scoreTable(), QStringLiteral("01240808"), QStringLiteral("01"), 61);
    score(ix, ix.scoreTable(), QStringLiteral("01240808"), QStringLiteral("02"), 39);
  }
  // A row already stored in the past keeps its value.
  score(index(0), index(0).pastScoreTable(), QStringLiteral("01240808"), QStringLiteral("02"), 45);

  EXPECT_TRUE(rv::ClearHensa());
  for (const rv::HensaIndex& ix : rv::hensaIndicesTableOrder()) {
    EXPECT_EQ(rows(m_hensa, QStringLiteral("SELECT レースキー, 馬番 FROM ") + ix.scoreTable()),
              (QList<QStringList>{{"01241101", "01"}}))
        << ix.scoreTable().toStdString();
    const QMap<QString, double> past = scores(ix.pastScoreTable(), ix.scoreColumn);
    EXPECT_EQ(past.value(QStringLiteral("01240808/01")), 61) << ix.pastScoreTable().toStdString();
    EXPECT_EQ(past.value(QStringLiteral("01240808/02")), ix.mode == QStringLiteral("IDM") ? 45 : 39);
    EXPECT_EQ(past.size(), 2);
  }
  EXPECT_EQ(rows(m_hensa, QStringLiteral("SELECT 競走成績キー FROM 偏差値（前日情報・過去分） WHERE 馬番 = '01'")),
            (QList<QStringList>{{"0124080801"}}));
  // Nothing left to move.
  EXPECT_FALSE(rv::ClearHensa());
}

TEST_F(ClearHensaTest, FailureReturnsFalseAndIsLogged) {
  testenv::clearLog();
  rv::settings().RvMdbPath = m_dir + QStringLiteral("/missing/RV.mdb");
  EXPECT_FALSE(rv::ClearHensa());
  EXPECT_TRUE(testenv::logContains(QStringLiteral("ClearHensa"), QString()));
}

}  // namespace
}  // namespace devtest

// ClearHensa: the IDM table alone decides; finished races' scores move into
// the past tables, where stored rows keep their values.
#include "DeviationFixture.h"

#include "LogReader.h"
#include "deviation/ClearHensa.h"
#include "deviation/HensaIndices.h"
#include "settings/AppSettings.h"

#include <QFile>

#include <functional>

#include <sqlite3.h>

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

// The move is one transaction: whatever stops it half-way, the eight tables
// are as they were, never last week's rows in both places or in neither.
TEST_F(ClearHensaTest, AFailureHalfWayLeavesEveryTableAsBefore) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::function<bool()> beforeCommit;
    QString logged;  // what the log says stopped the move
  };
  const Case cases[] = {
      {"the last deletion fails",
       [this] {
         // A rule of the file that refuses the deletion of the last table's rows.
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(QFile::encodeName(m_hensa).constData(), &db), SQLITE_OK);
         ASSERT_EQ(sqlite3_exec(db,
                                "CREATE TRIGGER refuse BEFORE DELETE ON \"偏差値（直前情報）\" "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                                nullptr, nullptr, nullptr),
                   SQLITE_OK);
         sqlite3_close(db);
       },
       {},
       QStringLiteral("refused")},
      {"the commit is refused by the caller", [] {}, [] { return false; }, QStringLiteral("not committed")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    for (const rv::HensaIndex& ix : rv::hensaIndicesTableOrder()) {
      score(ix, ix.scoreTable(), QStringLiteral("01241101"), QStringLiteral("01"), 50);
      score(ix, ix.scoreTable(), QStringLiteral("01240808"), QStringLiteral("01"), 61);
    }
    c.arrange();
    testenv::clearLog();

    EXPECT_FALSE(rv::ClearHensa(c.beforeCommit));
    EXPECT_TRUE(testenv::logContains(QStringLiteral("ClearHensa"), c.logged));
    for (const rv::HensaIndex& ix : rv::hensaIndicesTableOrder()) {
      EXPECT_EQ(count(m_hensa, ix.scoreTable()), 2) << ix.scoreTable().toStdString();
      EXPECT_EQ(count(m_hensa, ix.pastScoreTable()), 0) << ix.pastScoreTable().toStdString();
    }
  }
}

TEST_F(ClearHensaTest, FailureReturnsFalseAndIsLogged) {
  testenv::clearLog();
  rv::settings().RvMdbPath = m_dir + QStringLiteral("/missing/RV.mdb");
  EXPECT_FALSE(rv::ClearHensa());
  EXPECT_TRUE(testenv::logContains(QStringLiteral("ClearHensa"), QString()));
}

}  // namespace
}  // namespace devtest

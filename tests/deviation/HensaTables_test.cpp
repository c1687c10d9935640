// CreateHensaTables: fresh creation, a second run, and the upgrade of score
// tables of the older layout.
#include "DeviationFixture.h"

#include "deviation/HensaIndices.h"
#include "settings/AppSettings.h"
#include "deviation/HensaTables.h"

namespace devtest {
namespace {

// Adds nothing to DeviationWorld; the tests use its hensa database handle `m_hensa` and its
// `exec`, `count`, `rows`, `columns` and `indexedColumns` helpers.
class HensaTablesTest : public DeviationWorld {};

// Starting from no tables, each index in `hensaIndicesTableOrder()` must get a statistics table
// and two score tables (current and past), and the run must not report a restructuring.
TEST_F(HensaTablesTest, FreshFileGetsTwelveTablesWithResultKeyIndexes) {
  const rv::HensaTablesResult r = rv::CreateHensaTables();
  ASSERT_FALSE(r.error) << r.error.text.toStdString();
  EXPECT_FALSE(r.pastRestructured);
  for (const rv::HensaIndex& ix : rv::hensaIndicesTableOrder()) {
    const QString p = ix.statPrefix;
    // The statistics table starts with the race key, followed by five columns named by the index's
    // `statPrefix` plus 平均, 標準偏差, 分散, 最大 and 最小, in that order.
    EXPECT_EQ(columns(m_hensa, ix.statsTable()),
              (QStringList{QStringLiteral("レースキー"), p + QStringLiteral("平均"), p + QStringLiteral("標準偏差"),
                           p + QStringLiteral("分散"), p + QStringLiteral("最大"), p + QStringLiteral("最小")}));
    // The current and past score tables share one layout, and in both of them 競走成績キー is the one
    // indexed column.
    for (const QString& t : {ix.scoreTable(), ix.pastScoreTable()}) {
      EXPECT_EQ(columns(m_hensa, t), (QStringList{QStringLiteral("レースキー"), QStringLiteral("馬番"),
                                                  QStringLiteral("競走成績キー"), ix.scoreColumn}))
          << t.toStdString();
      EXPECT_EQ(indexedColumns(m_hensa, t), QStringList{QStringLiteral("競走成績キー")}) << t.toStdString();
    }
  }
  // The primary key holds: a second row with the same race and horse is left out.
  exec(m_hensa, QStringLiteral("INSERT INTO 偏差値（ＩＤＭ） (レースキー, 馬番, 競走成績キー, ＩＤＭ偏差値) VALUES ('01241101', '01', 'k', 55)"));
  // This row repeats the race and horse of the row above with a different score. A count of 1
  // afterwards shows that the (レースキー, 馬番) key kept the second row out.
  exec(m_hensa, QStringLiteral("INSERT INTO 偏差値（ＩＤＭ） (レースキー, 馬番, 競走成績キー, ＩＤＭ偏差値) VALUES ('01241101', '01', 'k', 60)"));
  EXPECT_EQ(count(m_hensa, QStringLiteral("偏差値（ＩＤＭ）")), 1);
}

// A second run on tables that already have the current layout must leave the rows of the score and
// statistics tables in place.
TEST_F(HensaTablesTest, SecondRunKeepsRowsAndReportsNoRestructuring) {
  ASSERT_FALSE(rv::CreateHensaTables().error);
  exec(m_hensa, QStringLiteral("INSERT INTO 偏差値（直前情報） (レースキー, 馬番, 競走成績キー, 直前偏差値) VALUES ('01241101', '01', 'k', 55)"));
  exec(m_hensa, QStringLiteral("INSERT INTO レース単位情報（ＩＤＭ） (レースキー, ＩＤＭ平均) VALUES ('01241101', 50)"));
  const rv::HensaTablesResult r = rv::CreateHensaTables();
  ASSERT_FALSE(r.error);
  EXPECT_FALSE(r.pastRestructured);
  // The module-wide flag read by `pastHensaTablesRestructured()` must agree with the
  // `pastRestructured` field of the result.
  EXPECT_FALSE(rv::pastHensaTablesRestructured());
  EXPECT_EQ(count(m_hensa, QStringLiteral("偏差値（直前情報）")), 1);
  EXPECT_EQ(count(m_hensa, QStringLiteral("レース単位情報（ＩＤＭ）")), 1);
}

// The score tables are built without 競走成績キー, one row in the current table and two in the past
// table. The statistics table is given an unrelated column.
TEST_F(HensaTablesTest, OlderLayoutCurrentTableEmptiedPastTableKeepsRows) {
  // The older layout: no result key column; a statistics table with other columns.
  exec(m_hensa, QStringLiteral("CREATE TABLE 偏差値（ＩＤＭ） (レースキー TEXT(8), 馬番 TEXT(2), ＩＤＭ偏差値 SINGLE, "
                               "CONSTRAINT PrimaryKey PRIMARY KEY (レースキー, 馬番))"));
  exec(m_hensa, QStringLiteral("CREATE TABLE 偏差値（ＩＤＭ・過去分） (レースキー TEXT(8), 馬番 TEXT(2), ＩＤＭ偏差値 SINGLE, "
                               "CONSTRAINT PrimaryKey PRIMARY KEY (レースキー, 馬番))"));
  // The statistics table has a different layout from the new one, yet it must come through
  // unchanged.
  exec(m_hensa, QStringLiteral("CREATE TABLE レース単位情報（激走指数） (レースキー TEXT(8), 古い列 SINGLE)"));
  exec(m_hensa, QStringLiteral("INSERT INTO 偏差値（ＩＤＭ） (レースキー, 馬番, ＩＤＭ偏差値) VALUES ('01241101', '01', 61.5)"));
  exec(m_hensa, QStringLiteral("INSERT INTO 偏差値（ＩＤＭ・過去分） (レースキー, 馬番, ＩＤＭ偏差値) VALUES ('01231101', '01', 42.25)"));
  exec(m_hensa, QStringLiteral("INSERT INTO 偏差値（ＩＤＭ・過去分） (レースキー, 馬番, ＩＤＭ偏差値) VALUES ('01231101', '02', 57.75)"));

  // Upgrading the older layout must be reported both in the result and in the flag.
  const rv::HensaTablesResult r = rv::CreateHensaTables();
  ASSERT_FALSE(r.error) << r.error.text.toStdString();
  EXPECT_TRUE(r.pastRestructured);
  EXPECT_TRUE(rv::pastHensaTablesRestructured());

  // The current table ends up empty. The past table keeps its two rows with their scores (42.25,
  // 57.75), and the added key reads as Null.
  EXPECT_EQ(count(m_hensa, QStringLiteral("偏差値（ＩＤＭ）")), 0);
  EXPECT_EQ(rows(m_hensa, QStringLiteral("SELECT レースキー, 馬番, ＩＤＭ偏差値, 競走成績キー FROM 偏差値（ＩＤＭ・過去分） ORDER BY 馬番")),
            (QList<QStringList>{{"01231101", "01", "42.25", "<null>"}, {"01231101", "02", "57.75", "<null>"}}));
  for (const QString& t : {QStringLiteral("偏差値（ＩＤＭ）"), QStringLiteral("偏差値（ＩＤＭ・過去分）")}) {
    // The key column is added last, after the old columns, and it is indexed.
    EXPECT_EQ(columns(m_hensa, t).last(), QStringLiteral("競走成績キー")) << t.toStdString();
    EXPECT_EQ(indexedColumns(m_hensa, t), QStringList{QStringLiteral("競走成績キー")}) << t.toStdString();
  }
  // Only the score tables are upgraded: the statistics table keeps 古い列 and gains no columns.
  EXPECT_EQ(columns(m_hensa, QStringLiteral("レース単位情報（激走指数）")),
            (QStringList{QStringLiteral("レースキー"), QStringLiteral("古い列")}));

  // Rows written by column name land in the right columns of the upgraded table.
  exec(m_hensa, QStringLiteral("INSERT INTO 偏差値（ＩＤＭ） (レースキー, 馬番, 競走成績キー, ＩＤＭ偏差値) VALUES ('01241101', '02', 'key', 48)"));
  // An insert that names its columns shows the upgraded columns are mapped correctly, even though
  // the key comes last here and third in a fresh table.
  EXPECT_EQ(rows(m_hensa, QStringLiteral("SELECT 競走成績キー, ＩＤＭ偏差値 FROM 偏差値（ＩＤＭ）")),
            (QList<QStringList>{{"key", "48"}}));

  // Upgraded once: the next start finds the column and restructures nothing.
  rv::resetPastHensaTablesRestructured();
  // After the flag is reset, the next run finds 競走成績キー and restructures nothing, so the row
  // inserted above survives.
  EXPECT_FALSE(rv::CreateHensaTables().pastRestructured);
  EXPECT_EQ(count(m_hensa, QStringLiteral("偏差値（ＩＤＭ）")), 1);
}

TEST_F(HensaTablesTest, UnopenableFileIsReportedToTheCaller) {
  // The path runs through folders that do not exist, so the file cannot be opened. The failure
  // must appear as a set `error` rather than being swallowed.
  rv::settings().HensaMdbPath = m_dir + QStringLiteral("/no/such/folder/RVHensaD.mdb");
  EXPECT_TRUE(rv::CreateHensaTables().error);
}

}  // namespace
}  // namespace devtest

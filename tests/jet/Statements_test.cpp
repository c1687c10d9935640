// Every kind of statement the system runs, on a small seeded pair of
// files: a race-data file whose tables reach the working file through
// links, and the working file with its code tables, request tables and
// saved queries. Each case names the rows it must return or the number of
// records it must change.
#include "jet/Database.h"
#include "jet/Format.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

using namespace jet;

namespace {

// Runs one statement and fails the test with the SQL, error number and error text if the returned
// Error is not ok. A fatal gtest assertion inside a helper only leaves the helper, so the calling
// test keeps going after a failed statement.
void exec(Database& db, const QString& sql) {
  const Error err = db.execute(sql);
  ASSERT_TRUE(err.ok()) << sql.toStdString() << "\n -> " << err.number << " " << err.text.toStdString();
}

// Rows of a recordset as texts ("NULL" for a null), fields joined by "|".
QStringList rowsOf(Database& db, const QString& sql, Error& err) {
  // If the recordset cannot be opened, the result is one row reading "ERROR <number> <text>". The
  // comparison in expectRows then fails and shows the error, instead of stopping the test.
  auto rs = db.openRecordset(sql, RecordsetType::Snapshot, err);
  if (!rs) return {QStringLiteral("ERROR %1 %2").arg(err.number).arg(err.text)};
  QStringList rows;
  while (!rs->eof()) {
    QStringList fields;
    for (int i = 0; i < rs->fieldCount(); ++i) {
      const QVariant v = rs->value(i, err);
      // Only an invalid QVariant becomes "NULL". Every other value, including a valid one that is
      // null, is formatted by textOf. So a field prints as "NULL" only when the recordset hands
      // back an invalid QVariant for it.
      fields << (v.isValid() ? textOf(v) : QStringLiteral("NULL"));
    }
    rows << fields.join(u'|');
    // The loop reads fields before moving on and stops at eof. An empty result gives an empty
    // list, which matches an expected {}.
    rs->moveNext();
  }
  return rows;
}

// The column list is appended after the table name. The fixture uses it for both the T and the D
// race tables, so the two have the same layout with レースキー as the sole primary key.
const char* kRaceTable =
    "(レースキー TEXT(8), 年月日 TEXT(8), 開催区分 TEXT(1), 発走時間 TEXT(4), 芝ダ障害コード TEXT(1), "
    "種別 TEXT(2), 条件 TEXT(2), 重量 TEXT(1), 距離 INTEGER, レース名 TEXT(50), レース名短縮 TEXT(20), "
    "グレード TEXT(1), チェック TEXT(4), ユーザ短評 TEXT(50), ユーザメモ MEMO, "
    "CONSTRAINT PrimaryKey PRIMARY KEY (レースキー))";
// The primary key is (レースキー, 馬番), so the same 馬番 may appear once per race. The SINGLE columns ＩＤＭ,
// 激走指数 and 総合指数 feed the statistics and deviation queries.
const char* kRunnerTable =
    "(レースキー TEXT(8), 馬番 TEXT(2), 競走成績キー TEXT(16), 血統登録番号 TEXT(8), ＩＤＭ SINGLE, "
    "激走指数 SINGLE, 総合指数 SINGLE, CONSTRAINT PrimaryKey PRIMARY KEY (レースキー, 馬番))";

// Each test starts from two files. voza_this.mdb holds the seeded tables and is closed once
// filled. RV.mdb is the working file, reached through m_db, into which every seeded table is
// linked under its own name.
class Statements : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = testenv::freshDir(QStringLiteral("stmt"));
    Error err;
    auto voza = Database::create(m_dir + "/voza_this.mdb", err);
    ASSERT_TRUE(voza) << err.text.toStdString();
    // The same two layouts are created once with prefix T and once with prefix D, giving the T and
    // D tables the tests query side by side.
    for (const char* prefix : {"T", "D"}) {
      exec(*voza, QStringLiteral("CREATE TABLE %1番組データ %2").arg(QLatin1String(prefix), QString::fromUtf8(kRaceTable)));
      exec(*voza, QStringLiteral("CREATE TABLE %1競走馬データ %2").arg(QLatin1String(prefix), QString::fromUtf8(kRunnerTable)));
    }
    exec(*voza, "CREATE TABLE C場 (場コード TEXT(2), 場 TEXT(4))");
    exec(*voza, "CREATE TABLE T馬基本データ (血統登録番号 TEXT(8), チェック TEXT(4))");
    exec(*voza, "CREATE TABLE C競走種別 (競走種別コード TEXT(2), 競走種別 TEXT(20))");
    exec(*voza, "CREATE TABLE C競走条件 (競走条件コード TEXT(2), 競走条件 TEXT(20), 競走条件短縮 TEXT(10))");
    exec(*voza, "CREATE TABLE C重量 (重量コード TEXT(1), 重量 TEXT(10))");
    exec(*voza, "INSERT INTO C場 (場コード, 場) VALUES ('05', '東京')");
    exec(*voza, "INSERT INTO C場 (場コード, 場) VALUES ('08', '京都')");
    exec(*voza, "INSERT INTO C競走種別 VALUES ('11', 'サラ系２歳')");
    exec(*voza, "INSERT INTO C競走条件 VALUES ('A3', '未勝利', 'ﾐｼｮｳﾘ')");
    exec(*voza, "INSERT INTO C競走条件 VALUES ('OP', 'オープン', 'OP')");
    exec(*voza, "INSERT INTO C重量 VALUES ('1', 'ハンデ')");
    // Current week: 2004-05-09, Tokyo races 1 and 11; past: 2004-05-02.
    exec(*voza, "INSERT INTO T番組データ (レースキー, 年月日, 開催区分, 発走時間, 芝ダ障害コード, 種別, 条件, 重量, 距離, "
                "レース名, グレード) VALUES ('05042801', '20040509', '1', '1000', '1', '11', 'A3', '1', 1600, '', ' ')");
    // The two T races differ in 発走時間 ('1000' against '1540'), 条件 ('A3' against 'OP') and グレード (' '
    // against '1'). Those differences are what later WHERE, join and grade filters select on. The
    // single D race sits on the earlier date 20040502.
    exec(*voza, "INSERT INTO T番組データ (レースキー, 年月日, 開催区分, 発走時間, 芝ダ障害コード, 種別, 条件, 重量, 距離, "
                "レース名, グレード) VALUES ('05042811', '20040509', '1', '1540', '1', '11', 'OP', '1', 1600, 'ＮＨＫマイルＣ', '1')");
    exec(*voza, "INSERT INTO D番組データ (レースキー, 年月日, 開催区分, 発走時間, 芝ダ障害コード, 種別, 条件, 重量, 距離, "
                "レース名, グレード) VALUES ('08042611', '20040502', '2', '1540', '1', '11', 'OP', '1', 3200, '天皇賞', '1')");
    // Race 05042801 gets three runners with ＩＤＭ 50, 60 and 70: mean 60, sample variance 100,
    // deviation 10. Race 05042811 gets a single runner with 55, so its deviation and variance come
    // out Null.
    exec(*voza, "INSERT INTO T競走馬データ VALUES ('05042801', '01', '0504280101', 'H1', 50, 10, 40)");
    exec(*voza, "INSERT INTO T競走馬データ VALUES ('05042801', '02', '0504280102', 'H2', 60, 20, 50)");
    exec(*voza, "INSERT INTO T競走馬データ VALUES ('05042801', '03', '0504280103', 'H3', 70, 30, 60)");
    exec(*voza, "INSERT INTO T競走馬データ VALUES ('05042811', '01', '0504281101', 'H4', 55, 10, 40)");
    // Only H2 carries a non-empty チェック. H3 has an empty one, and H1 and H4 have no row. The
    // watched-horse count for race 05042801 is therefore 1.
    exec(*voza, "INSERT INTO T馬基本データ VALUES ('H2', '◎')");
    exec(*voza, "INSERT INTO T馬基本データ VALUES ('H3', '')");
    // The seeding handle is closed before RV.mdb links these tables. Tests that add more tables
    // reopen the file with Database::open and close it again before linking.
    voza->close();

    m_db = Database::create(m_dir + "/RV.mdb", err);
    ASSERT_TRUE(m_db) << err.text.toStdString();
    // Each link keeps the source table's name, so the statements under test name the linked tables
    // exactly as they appear in voza_this.mdb.
    for (const char* t : {"T番組データ", "D番組データ", "T競走馬データ", "D競走馬データ", "C場", "T馬基本データ",
                          "C競走種別", "C競走条件", "C重量"})
      ASSERT_TRUE(m_db->createLink(QString::fromUtf8(t), m_dir + "/voza_this.mdb", QString::fromUtf8(t)).ok()) << t;
  }

  // Both sides are joined with " / ", so a failure prints every row. An expected empty list only
  // matches a query that returns no rows and no error.
  void expectRows(const QString& sql, const QStringList& expected) {
    Error err;
    EXPECT_EQ(rowsOf(*m_db, sql, err).join(" / ").toStdString(), expected.join(" / ").toStdString()) << sql.toStdString();
  }

  QString m_dir;
  std::unique_ptr<Database> m_db;
};

}  // namespace

// Builds working-file tables directly in RV.mdb and checks the collision count, the counter
// numbering and a saved query over a linked table.
TEST_F(Statements, WorkingDatabaseSchemaAndRequestQueries) {
  // Code table, its primary index and rows, as the working database is built.
  exec(*m_db, "CREATE TABLE C芝ダ障害 (芝ダ障害コード TEXT(1), 芝ダート TEXT(4)); ");
  // The WITH PRIMARY index makes the repeated insert two lines down collide. The statement still
  // succeeds (exec asserts ok), but the row is left out and recordsAffected reads 0.
  exec(*m_db, "CREATE INDEX PrimaryKey ON C芝ダ障害 (芝ダ障害コード ASC) WITH PRIMARY");
  exec(*m_db, "INSERT INTO C芝ダ障害 (芝ダ障害コード, 芝ダート ) VALUES ('1', '芝' )");
  EXPECT_EQ(m_db->recordsAffected(), 1);
  exec(*m_db, "INSERT INTO C芝ダ障害 (芝ダ障害コード, 芝ダート ) VALUES ('1', '芝' )");  // collides: left out
  EXPECT_EQ(m_db->recordsAffected(), 0);
  // ID is a COUNTER starting at 1. The two inserts that name only MODE get IDs 1 and 2, as the
  // ORDER BY ID check shows.
  exec(*m_db, "CREATE TABLE PAT通信tbl (ID COUNTER , MODE INTEGER, 年月日 TEXT(8), レースキー TEXT(8), 式別 TEXT(50), "
              "馬枠 TEXT(50), 金額 INTEGER, 処理日時 DATETIME ); ");
  exec(*m_db, "CREATE INDEX ID ON PAT通信tbl (ID ASC)");
  exec(*m_db, "CREATE TABLE PAT通信tblWK (ID INTEGER, MODE INTEGER, 年月日 TEXT(8), レースキー TEXT(8), 式別 TEXT(50), "
              "馬枠 TEXT(50), 金額 INTEGER, 処理日時 DATETIME ); ");
  // The second CREATE INDEX must succeed, so an index name is expected to be reusable on a
  // different table.
  exec(*m_db, "CREATE INDEX ID ON PAT通信tblWK (ID ASC)");  // same index name on another table
  exec(*m_db, "INSERT INTO PAT通信tbl (MODE, レースキー) VALUES (4, '05042811')");
  exec(*m_db, "INSERT INTO PAT通信tbl (MODE, レースキー) VALUES (6, '05042811')");
  expectRows("SELECT ID, MODE FROM PAT通信tbl ORDER BY ID", {"1|4", "2|6"});

  exec(*m_db, "INSERT INTO PAT通信tblWK (ID, MODE, レースキー, 式別, 馬枠, 金額) VALUES (1, 5, '05042811', '単勝', '01', 100)");
  exec(*m_db, "INSERT INTO PAT通信tblWK (ID, MODE, レースキー, 式別, 馬枠, 金額) VALUES (2, 5, '05042811', '馬連', '01-02', 250)");
  exec(*m_db, "INSERT INTO PAT通信tblWK (ID, MODE, レースキー, 式別, 馬枠, 金額) VALUES (3, 4, '05042811', '', '', 0)");
  // Trace for WK rows 1 and 2. Mid('05042811',1,2) gives '05'. 年月日 '20040509' is formatted with
  // '@@@@\/@@\/@@' into '2004/05/09', and DateValue then Format 'aaa' gives the day name '日'.
  // CLng(Mid(key,7,2)) gives 11. [金額]\100 is integer division, so 100 gives 1 and 250 gives 2. Row
  // 3 has MODE 4 and is filtered out.
  ASSERT_TRUE(m_db->createQuery(
                     "IPAT投票抽出",
                     "SELECT Mid([PAT通信tblWK].[レースキー],1,2) AS 場コード, "
                     "Format(DateValue(Format([T番組データ].[年月日],'@@@@\\/@@\\/@@')),'aaa') AS 曜日, "
                     "CLng(Mid([PAT通信tblWK].[レースキー],7,2)) AS レース番号, PAT通信tblWK.式別, PAT通信tblWK.馬枠, "
                     "[金額]\\100 AS 枚数 FROM PAT通信tblWK INNER JOIN T番組データ ON PAT通信tblWK.レースキー = "
                     "T番組データ.レースキー Where (((PAT通信tblWK.MODE) = 5)) ORDER BY PAT通信tblWK.ID")
                  .ok());
  // The saved query's name alone is passed as the statement, and it runs like a SELECT.
  expectRows("IPAT投票抽出", {"05|日|11|単勝|01|1", "05|日|11|馬連|01-02|2"});
}

TEST_F(Statements, StatisticsAndDeviationQueriesFillTablesByColumnName) {
  Error err;
  // A third file is created and linked, standing for the deviation data file. Its score tables are
  // filled from queries run in RV.mdb.
  auto hensa = Database::create(m_dir + "/RVHensaD.mdb", err);
  ASSERT_TRUE(hensa);
  exec(*hensa, "CREATE TABLE レース単位情報（ＩＤＭ） (レースキー TEXT(8), ＩＤＭ平均 SINGLE, ＩＤＭ標準偏差 SINGLE, "
               "ＩＤＭ分散 SINGLE, ＩＤＭ最大 SINGLE, ＩＤＭ最小 SINGLE, CONSTRAINT PrimaryKey PRIMARY KEY (レースキー));");
  // A score table of the older layout: 競走成績キー comes last.
  exec(*hensa, "CREATE TABLE 偏差値（ＩＤＭ） (レースキー TEXT(8), 馬番 TEXT(2), ＩＤＭ偏差値 SINGLE, "
               "CONSTRAINT PrimaryKey PRIMARY KEY (レースキー, 馬番));");
  // Adding 競走成績キー afterwards puts it last, after ＩＤＭ偏差値, while Q偏差値 yields it third. The read-back
  // below only shows the right keys in the right column if INSERT ... SELECT .* matches columns by
  // name rather than by position.
  exec(*hensa, "ALTER TABLE 偏差値（ＩＤＭ） ADD COLUMN 競走成績キー TEXT(16)");
  exec(*hensa, "CREATE INDEX 競走成績キー ON 偏差値（ＩＤＭ） (競走成績キー ASC)");
  exec(*hensa, "CREATE TABLE 偏差値（ＩＤＭ・過去分） (レースキー TEXT(8), 馬番 TEXT(2), 競走成績キー TEXT(16), "
               "ＩＤＭ偏差値 SINGLE, CONSTRAINT PrimaryKey PRIMARY KEY (レースキー, 馬番));");
  hensa->close();
  for (const char* t : {"レース単位情報（ＩＤＭ）", "偏差値（ＩＤＭ）", "偏差値（ＩＤＭ・過去分）"})
    ASSERT_TRUE(m_db->createLink(QString::fromUtf8(t), m_dir + "/RVHensaD.mdb", QString::fromUtf8(t)).ok());

  // Grouping by race gives, for 05042801 (50, 60, 70), Avg 60, Var ((−10)²+0+10²)/2 = 100, StDev
  // 10, Max 70 and Min 50. The single-runner race 05042811 has no sample deviation or variance, so
  // both are Null.
  ASSERT_TRUE(m_db->createQuery("Q標準偏差（ＩＤＭ）",
                                "SELECT T競走馬データ.レースキー, Avg(T競走馬データ.ＩＤＭ) AS ＩＤＭ平均, "
                                "StDev(T競走馬データ.ＩＤＭ) AS ＩＤＭ標準偏差, Var(T競走馬データ.ＩＤＭ) AS ＩＤＭ分散, "
                                "Max(T競走馬データ.ＩＤＭ) AS ＩＤＭ最大, Min(T競走馬データ.ＩＤＭ) AS ＩＤＭ最小 "
                                "From T競走馬データ GROUP BY T競走馬データ.レースキー")
                  .ok());
  // The score is (ＩＤＭ − mean) × 10 / deviation + 50. For race 05042801 this gives 50 → 40, 60 → 50
  // and 70 → 60. For 05042811 the deviation is Null, so the score is Null.
  ASSERT_TRUE(m_db->createQuery("Q偏差値（ＩＤＭ）",
                                "SELECT T競走馬データ.レースキー, T競走馬データ.馬番, T競走馬データ.競走成績キー, "
                                "(([T競走馬データ]![ＩＤＭ]-[Q標準偏差（ＩＤＭ）]![ＩＤＭ平均])*10/"
                                "[Q標準偏差（ＩＤＭ）]![ＩＤＭ標準偏差])+50 AS ＩＤＭ偏差値 FROM T競走馬データ INNER JOIN "
                                "Q標準偏差（ＩＤＭ） ON T競走馬データ.レースキー = Q標準偏差（ＩＤＭ）.レースキー")
                  .ok());
  // A single runner: no deviation and no variance.
  expectRows("SELECT * FROM Q標準偏差（ＩＤＭ） ORDER BY レースキー",
             {"05042801|60|10|100|70|50", "05042811|55|NULL|NULL|55|55"});
  // Q標準偏差（ＩＤＭ） returns exactly the six columns of the target table, one row per race, hence 2
  // records.
  exec(*m_db, "INSERT INTO レース単位情報（ＩＤＭ） SELECT Q標準偏差（ＩＤＭ）.* FROM Q標準偏差（ＩＤＭ）");
  EXPECT_EQ(m_db->recordsAffected(), 2);
  exec(*m_db, "INSERT INTO 偏差値（ＩＤＭ） SELECT Q偏差値（ＩＤＭ）.* FROM Q偏差値（ＩＤＭ）");
  EXPECT_EQ(m_db->recordsAffected(), 4);
  expectRows("SELECT レースキー, 馬番, 競走成績キー, ＩＤＭ偏差値 FROM 偏差値（ＩＤＭ） ORDER BY レースキー, 馬番",
             {"05042801|01|0504280101|40", "05042801|02|0504280102|50", "05042801|03|0504280103|60",
              "05042811|01|0504281101|NULL"});
  // A second run adds nothing and keeps the values.
  exec(*m_db, "INSERT INTO 偏差値（ＩＤＭ） SELECT Q偏差値（ＩＤＭ）.* FROM Q偏差値（ＩＤＭ）");
  // Every row of the second run repeats a (レースキー, 馬番) key already present. All four are left out,
  // the statement still succeeds, and the stored values are unchanged.
  EXPECT_EQ(m_db->recordsAffected(), 0);

  // Race 05042811 leaves the current week: its scores move to the past table.
  exec(*m_db, "DELETE * FROM T番組データ WHERE レースキー = '05042811'");
  // After the race row is deleted, score row 05042811|01 has no partner in the left join. All
  // unmatched rows fall into one Null group, whose count is 1.
  expectRows("SELECT Count(偏差値（ＩＤＭ）.レースキー) AS レースキーのカウント FROM 偏差値（ＩＤＭ） LEFT JOIN T番組データ "
             "ON 偏差値（ＩＤＭ）.レースキー = T番組データ.レースキー GROUP BY T番組データ.レースキー "
             "HAVING (((T番組データ.レースキー) Is Null))",
             {"1"});
  // Only the score row whose race left the current week is copied, so the past table receives
  // exactly one row, 0504281101.
  exec(*m_db, "INSERT INTO 偏差値（ＩＤＭ・過去分） SELECT 偏差値（ＩＤＭ）.* FROM 偏差値（ＩＤＭ） LEFT JOIN T番組データ "
              "ON 偏差値（ＩＤＭ）.レースキー = T番組データ.レースキー WHERE T番組データ.レースキー IS NULL");
  EXPECT_EQ(m_db->recordsAffected(), 1);
  exec(*m_db, "DELETE 偏差値（ＩＤＭ）.*, T番組データ.レースキー, * FROM 偏差値（ＩＤＭ） LEFT JOIN T番組データ "
              "ON 偏差値（ＩＤＭ）.レースキー = T番組データ.レースキー WHERE T番組データ.レースキー IS NULL");
  EXPECT_EQ(m_db->recordsAffected(), 1);
  expectRows("SELECT Count(*) FROM 偏差値（ＩＤＭ）", {"3"});
  expectRows("SELECT Count(*) FROM T番組データ", {"1"});  // the joined table keeps its rows
  expectRows("SELECT 競走成績キー FROM 偏差値（ＩＤＭ・過去分）", {"0504281101"});

  // Deleting the current week's statistics rows through an inner join.
  exec(*m_db, "DELETE レース単位情報（ＩＤＭ）.* FROM レース単位情報（ＩＤＭ） INNER JOIN T番組データ ON "
              "レース単位情報（ＩＤＭ）.レースキー = T番組データ.レースキー");
  // Only 05042801 still has a race row, so the inner join removes that statistics row and leaves
  // 05042811, whose race is gone.
  EXPECT_EQ(m_db->recordsAffected(), 1);
  expectRows("SELECT レースキー FROM レース単位情報（ＩＤＭ）", {"05042811"});
  // The single D race 08042611 has no statistics row, so the Is Null filter counts 1.
  expectRows("SELECT Count(D番組データ.レースキー) AS 欠落数 FROM D番組データ LEFT JOIN レース単位情報（ＩＤＭ） ON "
             "D番組データ.レースキー = レース単位情報（ＩＤＭ）.レースキー WHERE レース単位情報（ＩＤＭ）.レースキー Is Null ",
             {"1"});
  // Grouping by date together with the Null statistics key yields the dates that still lack
  // statistics, here only 20040502.
  expectRows("SELECT D番組データ.年月日 FROM D番組データ LEFT JOIN レース単位情報（ＩＤＭ） ON D番組データ.レースキー = "
             "レース単位情報（ＩＤＭ）.レースキー GROUP BY D番組データ.年月日, レース単位情報（ＩＤＭ）.レースキー "
             "HAVING (((レース単位情報（ＩＤＭ）.レースキー) Is Null)); ",
             {"20040502"});
}

TEST_F(Statements, RaceCardQueries) {
  exec(*m_db, "CREATE TABLE C芝ダ障害 (芝ダ障害コード TEXT(1), 芝ダート TEXT(4)); ");
  exec(*m_db, "INSERT INTO C芝ダ障害 (芝ダ障害コード, 芝ダート ) VALUES ('1', '芝' )");
  // UNION drops duplicate dates. The descending text order puts '20040509' before '20040502'.
  expectRows("SELECT 年月日 FROM T番組データ GROUP BY 年月日 UNION SELECT 年月日 FROM D番組データ GROUP BY 年月日 "
             "ORDER BY 年月日 DESC ",
             {"20040509", "20040502"});
  // The race-table prefix is spliced into the statement text, so the same join runs against the T
  // tables here. C芝ダ障害 lives in RV.mdb itself, while the other code tables are links. Race 01's
  // condition A3 maps to its short form ﾐｼｮｳﾘ, and race 11's OP maps to OP.
  const QString P = "T";
  expectRows("SELECT " + P + "番組データ.レースキー, " + P + "番組データ.開催区分, C競走種別.競走種別, C競走条件.競走条件短縮, "
             "C芝ダ障害.芝ダート, " + P + "番組データ.距離 FROM (((" + P + "番組データ INNER JOIN C芝ダ障害 ON " + P +
             "番組データ.芝ダ障害コード = C芝ダ障害.芝ダ障害コード) INNER JOIN C競走種別 ON " + P +
             "番組データ.種別 = C競走種別.競走種別コード) INNER JOIN C競走条件 ON " + P +
             "番組データ.条件 = C競走条件.競走条件コード) INNER JOIN C重量 ON " + P + "番組データ.重量 = C重量.重量コード "
             "WHERE " + P + "番組データ.年月日 = '20040509' ORDER BY " + P + "番組データ.開催区分, " + P + "番組データ.レースキー ",
             {"05042801|1|サラ系２歳|ﾐｼｮｳﾘ|芝|1600", "05042811|1|サラ系２歳|OP|芝|1600"});
  // Watched horses: a horse whose check mark is empty does not count.
  expectRows("SELECT Count(T競走馬データ.レースキー) AS 注目馬数 FROM T競走馬データ INNER JOIN T馬基本データ ON "
             "T競走馬データ.血統登録番号 = T馬基本データ.血統登録番号 WHERE T馬基本データ.チェック <> '' "
             "GROUP BY T競走馬データ.レースキー HAVING T競走馬データ.レースキー = '05042801' ",
             {"1"});
  // GetRaceKey: "*" stands for the meeting and day characters.
  expectRows("SELECT * FROM C場 WHERE 場 = '東京';", {"05|東京"});
  // '*' acts as a LIKE wildcard. '0504*11' matches '05042811', while '0504*12' matches no key, so
  // the next check expects no rows.
  expectRows("SELECT レースキー FROM T番組データ WHERE レースキー LIKE '0504*11' AND 年月日 = '20040509';", {"05042811"});
  expectRows("SELECT レースキー FROM T番組データ WHERE レースキー LIKE '0504*12' AND 年月日 = '20040509';", {});
  expectRows("SELECT 開催区分 FROM T番組データ WHERE レースキー = '05042801' ", {"1"});
  // COUNT(0) counts rows rather than a column, giving both races of 20040509.
  expectRows("SELECT COUNT(0) AS KENSU FROM T番組データ WHERE 年月日 = '20040509' ", {"2"});
  expectRows("SELECT DISTINCT 年月日 FROM T番組データ  ", {"20040509"});
  // Only race 11 starts at '1540', so the date and time together single it out.
  expectRows("SELECT レースキー From T番組データ WHERE 年月日= '20040509' AND 発走時間 = '1540';", {"05042811"});
}

TEST_F(Statements, PastGradeRaceListAndCheckMarks) {
  exec(*m_db, "UPDATE T番組データ SET チェック = '◎' , ユーザ短評 = NULL , ユーザメモ = '<FC=255>It''s' WHERE "
              "レースキー = '05042811' ");
  EXPECT_EQ(m_db->recordsAffected(), 1);
  expectRows("SELECT チェック, ユーザ短評, ユーザメモ FROM T番組データ WHERE レースキー = '05042811' ", {"◎|NULL|<FC=255>It's"});
  // The D race and race 05042801 have a Null チェック. A comparison with Null is not true, so HAVING
  // <> '' drops those groups along with empty marks, leaving only '◎'.
  expectRows("SELECT チェック FROM T番組データ GROUP BY チェック HAVING チェック <> '' UNION SELECT チェック FROM D番組データ "
             "GROUP BY チェック HAVING チェック <> '' ORDER BY チェック",
             {"◎"});
  // %1 appears in both the correlated 場 subquery and the FROM clause, and arg fills every
  // occurrence. Mid splits '08042611' into 場コード '08', 年 '04', 回 '2', 日 '6' and R '11'. グレード<>' '
  // drops race 05042801, whose grade is a single space.
  const QString select =
      "SELECT 年月日, Mid([レースキー],1,2) AS 場コード, (SELECT 場 FROM C場 WHERE 場コード = Mid(%1番組データ.レースキー,1,2)) "
      "AS 場, 開催区分, Mid([レースキー],3,2) AS 年, Mid([レースキー],5,1) AS 回, Mid([レースキー],6,1) AS 日, グレード, "
      "レース名, Mid([レースキー],7,2) AS R FROM %1番組データ WHERE グレード<>' ' GROUP BY 年月日, Mid([レースキー],1,2), "
      "開催区分, Mid([レースキー],3,2), Mid([レースキー],5,1), Mid([レースキー],6,1), グレード, レース名, Mid([レースキー],7,2) ";
  // ORDER BY uses select-list positions. Position 1 is 年月日, so the D race of 20040502 comes first.
  expectRows(select.arg("D") + "UNION " + select.arg("T") + "ORDER BY 1, 4, 8, 10 DESC ",
             {"20040502|08|京都|2|04|2|6|1|天皇賞|11", "20040509|05|東京|1|04|2|8|1|ＮＨＫマイルＣ|11"});
  // Both T races have runners, so the left join finds no race without runners and the result is
  // empty.
  expectRows("SELECT T番組データ.年月日 FROM T番組データ LEFT JOIN T競走馬データ ON T番組データ.レースキー = "
             "T競走馬データ.レースキー WHERE T競走馬データ.レースキー IS NULL GROUP BY T番組データ.年月日 ",
             {});
}

// Reopens the seeded file to add the previous-race tables and their code tables, then closes it
// before linking them into RV.mdb.
TEST_F(Statements, PreviousRaceQueryExpressions) {
  Error err;
  auto voza = Database::open(m_dir + "/voza_this.mdb", err);
  ASSERT_TRUE(voza);
  exec(*voza, "CREATE TABLE T前走データ (レースキー TEXT(8), 馬番 TEXT(2), 競走成績キー TEXT(16), 年月日 TEXT(8), 備考 TEXT(20), "
              "条件 TEXT(2), グレード TEXT(1), レース名略称 TEXT(20), 斤量 INTEGER, [1(2)着タイム差] TEXT(4), 前３Ｆ TEXT(3), "
              "コーナー順位1 TEXT(2), 特記1 TEXT(3), 芝ダ障害コード TEXT(1))");
  exec(*voza, "CREATE TABLE T前走拡張データ (競走成績キー TEXT(16), 馬具1 TEXT(3), 馬具2 TEXT(3))");
  exec(*voza, "CREATE TABLE D直前情報データ (競走成績キー TEXT(16), 直前パドック指数 SINGLE)");
  exec(*voza, "CREATE TABLE Cグレード (グレードコード TEXT(1), グレード TEXT(4))");
  exec(*voza, "CREATE TABLE C特記 (特記コード TEXT(3), 特記短縮 TEXT(4))");
  exec(*voza, "CREATE TABLE C馬具 (馬具コード TEXT(3), 馬具短縮 TEXT(4))");
  exec(*voza, "INSERT INTO Cグレード VALUES ('1', 'G1')");
  exec(*voza, "INSERT INTO C特記 VALUES ('001', '出遅')");
  exec(*voza, "INSERT INTO C馬具 VALUES ('001', 'ブ')");
  exec(*voza, "INSERT INTO C馬具 VALUES ('002', 'メ')");
  exec(*voza, "INSERT INTO T前走データ VALUES ('05042811', '01', 'K1', '20040509', '', 'OP', '1', 'ＮＨＫマイル', 570, "
              "'15', '345', '03', '001', '1')");
  // The second row has an empty レースキー, 備考 '海外', グレード ' ', 特記1 Null, and no matching extension or
  // paddock row. It exercises the fallback branch of each IIf below.
  exec(*voza, "INSERT INTO T前走データ VALUES ('', '02', 'K2', '20040101', '海外', 'A3', ' ', '', 550, ' ', '', '00', NULL, '1')");
  exec(*voza, "INSERT INTO T前走拡張データ VALUES ('K1', '001', '002')");
  exec(*voza, "INSERT INTO D直前情報データ VALUES ('K1', 36)");
  voza->close();
  for (const char* t : {"T前走データ", "T前走拡張データ", "D直前情報データ", "Cグレード", "C特記", "C馬具"})
    ASSERT_TRUE(m_db->createLink(QString::fromUtf8(t), m_dir + "/voza_this.mdb", QString::fromUtf8(t)).ok());
  exec(*m_db, "CREATE TABLE C芝ダ障害 (芝ダ障害コード TEXT(1), 芝ダート TEXT(4)); ");
  exec(*m_db, "INSERT INTO C芝ダ障害 (芝ダ障害コード, 芝ダート ) VALUES ('1', '芝' )");

  // Row K1: key '05042811' gives 場 東京 and R '11R'. OP with グレード '1' <= '3' appends ' G1' to the
  // name. 570/10 gives 57, paddock 36 formats as '36.0', '15'/10 gives 1.5, 345/10 gives '34.5',
  // '03' gives '3', code 001 gives 出遅, and the two gear codes give 'ブ メ'. Row K2: the empty key
  // falls back to 備考, and the blank name falls back to 未勝利. The Null paddock, ' ', '' and '00'
  // each give ''. The Null 特記 stays NULL, and two Null gear names joined by & leave ' '.
  const QString sql =
      "SELECT IIf(Mid([T前走データ].[レースキー],1,2)<>'',(select 場 from C場 where 場コード = mid(T前走データ.レースキー,1,2)),[備考]) AS 場, "
      "IIf(IsNull(Mid([T前走データ].[レースキー],7,2))=True Or Mid([T前走データ].[レースキー],7,2)='','',CInt(Mid([T前走データ].[レースキー],7,2)) & 'R') AS R, "
      "Format([T前走データ].[年月日],'@@@@\\/@@\\/@@') AS 年月日, Format(Mid([T前走データ].[年月日],5),'@@\\/@@') AS 月日, "
      "(SELECT C芝ダ障害.芝ダート FROM C芝ダ障害 WHERE C芝ダ障害.芝ダ障害コード=T前走データ.芝ダ障害コード) AS 芝ダート, "
      "IIf(Trim([T前走データ].[レース名略称])='',[C競走条件].[競走条件],[T前走データ].[レース名略称] & "
      "IIf([T前走データ].[条件]='OP',IIf([T前走データ].[グレード]<='3',' ' & [Cグレード].[グレード],''),[C競走条件].[競走条件短縮])) AS レース名, "
      "[T前走データ]![斤量]/10 AS 斤量, "
      "IIf([D直前情報データ].[直前パドック指数]>0,Format([D直前情報データ].[直前パドック指数],'0.0'),'') AS 直前パドック指数, "
      "IIf(Trim([T前走データ].[1(2)着タイム差])<>'',[T前走データ].[1(2)着タイム差]/10,'') AS [1(2)着タイム差], "
      "IIf(Trim([T前走データ].[前３Ｆ])<>'',Format([T前走データ].[前３Ｆ]/10,'0.0'),'') AS 前３Ｆ, "
      "IIf([T前走データ]![コーナー順位1]='00','',Format([T前走データ]![コーナー順位1],'0')) AS コーナー順位1, "
      "(SELECT 特記短縮 FROM C特記 WHERE 特記コード = 特記1) AS 特記1, "
      "(SELECT C馬具.馬具短縮 FROM C馬具 WHERE C馬具.馬具コード=T前走拡張データ.馬具1) & ' ' & "
      "(SELECT C馬具.馬具短縮 FROM C馬具 WHERE C馬具.馬具コード=T前走拡張データ.馬具2) AS 馬具 "
      "FROM (((T前走データ LEFT JOIN C競走条件 ON T前走データ.条件 = C競走条件.競走条件コード) "
      "LEFT JOIN Cグレード ON T前走データ.グレード = Cグレード.グレードコード) "
      "LEFT JOIN T前走拡張データ ON T前走データ.競走成績キー = T前走拡張データ.競走成績キー) "
      "LEFT JOIN D直前情報データ ON T前走データ.競走成績キー = D直前情報データ.競走成績キー ";
  ASSERT_TRUE(m_db->createQuery("前走データ", sql).ok());
  // R sorts '11R' above the empty text, so row K1 comes first.
  expectRows("SELECT * FROM 前走データ ORDER BY R DESC",
             {"東京|11R|2004/05/09|05/09|芝|ＮＨＫマイル G1|57|36.0|1.5|34.5|3|出遅|ブ メ",
              "海外||2004/01/01|01/01|芝|未勝利|55|||||NULL| "});
}

TEST_F(Statements, InsertThatCollidesWritesTheOtherRowsAndCountsThem) {
  exec(*m_db, "CREATE TABLE 印 (レースキー TEXT(8), 馬番 TEXT(2), CONSTRAINT PrimaryKey PRIMARY KEY (レースキー, 馬番))");
  // The pre-inserted key (05042801, 02) makes one of the four runner rows collide. The other three
  // are written and counted, giving 4 rows in all.
  exec(*m_db, "INSERT INTO 印 (レースキー, 馬番) VALUES ('05042801', '02')");
  exec(*m_db, "INSERT INTO 印 SELECT T競走馬データ.レースキー, T競走馬データ.馬番 FROM T競走馬データ");
  EXPECT_EQ(m_db->recordsAffected(), 3);
  expectRows("SELECT Count(*) FROM 印", {"4"});
  // An UPDATE that would duplicate a key leaves that row and changes the others.
  exec(*m_db, "UPDATE 印 SET 馬番 = '01' WHERE 馬番 IN ('02', '03')");
  // Both rows with 馬番 02 or 03 belong to 05042801 and would become (05042801, 01), which already
  // exists. Both are left, so nothing is counted.
  EXPECT_EQ(m_db->recordsAffected(), 0);
  // The matched rows (05042801, 03) and (05042811, 01) become distinct new keys ending in 09, so
  // both change.
  exec(*m_db, "UPDATE 印 SET 馬番 = '09' WHERE 馬番 = '03' OR レースキー = '05042811'");
  EXPECT_EQ(m_db->recordsAffected(), 2);
}

// A DELETE without a condition empties the table in one step; it still
// reports every removed row, on linked tables and on tables whose inserts
// run triggers (counters, indexes WITH PRIMARY), and a counter goes on
// from its last number afterwards.
TEST_F(Statements, DeleteWithoutConditionCountsEveryRow) {
  // The three tables cover a counter, a WITH PRIMARY index and an empty table, alongside the
  // linked runner table in the cases below.
  exec(*m_db, "CREATE TABLE 連番 (ID COUNTER, 馬番 TEXT(2))");
  exec(*m_db, "CREATE TABLE 主キー (馬番 TEXT(2), 名前 TEXT(10))");
  exec(*m_db, "CREATE INDEX PrimaryKey ON 主キー (馬番) WITH PRIMARY");
  exec(*m_db, "CREATE TABLE 空 (馬番 TEXT(2))");
  exec(*m_db, "INSERT INTO 連番 (馬番) SELECT 馬番 FROM T競走馬データ");
  // DISTINCT yields 馬番 01, 02 and 03, so 主キー holds 3 rows while 連番 holds all 4 runners with IDs 1
  // to 4.
  exec(*m_db, "INSERT INTO 主キー (馬番) SELECT DISTINCT 馬番 FROM T競走馬データ");
  const struct {
    const char* table;
    long long rows;
  } cases[] = {{"T競走馬データ", 4}, {"連番", 4}, {"主キー", 3}, {"空", 0}};
  for (const auto& c : cases) {
    const QString table = QString::fromUtf8(c.table);
    exec(*m_db, "DELETE * FROM " + table);
    EXPECT_EQ(m_db->recordsAffected(), c.rows) << c.table;
    expectRows("SELECT Count(*) FROM " + table, {"0"});
  }
  exec(*m_db, "INSERT INTO 連番 (馬番) VALUES ('01')");
  // The counter continues after the highest number it gave before the DELETE, so the new row gets
  // 5, not 1.
  expectRows("SELECT ID FROM 連番", {"5"});
}

// The remaining statements of the system, each with the rows it returns
// (SELECT) or the number of records it changes (action), in order.
TEST_F(Statements, EveryOtherStatementOfTheSystem) {
  Error err;
  auto voza = Database::open(m_dir + "/voza_this.mdb", err);
  ASSERT_TRUE(voza);
  exec(*voza, "CREATE TABLE Sアドイン管理 (ソフトID TEXT(20), 名称 TEXT(50), パス TEXT(255), 買い目出力 TEXT(1))");
  exec(*voza, "CREATE TABLE Sアドイン項目管理 (ソフトID TEXT(20), 区分 TEXT(1), MDB名 TEXT(255), テーブル名 TEXT(50), "
              "項目名 TEXT(50), 説明 TEXT(50))");
  // Race 05042801 gets direct scores 30, Null and 50. Avg and StDev skip the Null, giving mean 40
  // and deviation √200 ≈ 14.142.
  exec(*voza, "CREATE TABLE T直前情報データ (レースキー TEXT(8), 馬番 TEXT(2), 競走成績キー TEXT(16), 直前総合指数 SINGLE)");
  exec(*voza, "INSERT INTO T直前情報データ VALUES ('05042801', '01', 'K1', 30)");
  exec(*voza, "INSERT INTO T直前情報データ VALUES ('05042801', '02', 'K2', NULL)");
  exec(*voza, "INSERT INTO T直前情報データ VALUES ('05042801', '03', 'K3', 50)");
  voza->close();
  for (const char* t : {"Sアドイン管理", "Sアドイン項目管理", "T直前情報データ"})
    ASSERT_TRUE(m_db->createLink(QString::fromUtf8(t), m_dir + "/voza_this.mdb", QString::fromUtf8(t)).ok());

  // rows is used only for statements starting with "SELECT", and affected only for the rest. The
  // startsWith check is case-sensitive, so a lowercase select would be run as an action.
  struct Step {
    const char* sql;
    QStringList rows;   // SELECT: expected rows
    long long affected; // action: records affected
  };
  const QString hensa = "/opt/iron/RVHensaD.mdb";
  // Steps run in order against shared state. The DELETEs on still-empty tables count 0, and the
  // CREATE, INDEX and DROP statements also report 0. The lookup by 'rodidod' must find 'RODidod',
  // so text comparison is expected to ignore letter case.
  const Step steps[] = {
      {"DELETE * FROM Sアドイン項目管理 WHERE ソフトID = 'RVMain';", {}, 0},
      {"INSERT INTO Sアドイン項目管理 (ソフトID , 区分 , MDB名,テーブル名 , 項目名 , 説明) VALUES ('RVMain' , 'B' , "
       "'/opt/iron/RVHensaD.mdb' , '偏差値（ＩＤＭ）' , 'ＩＤＭ偏差値' , 'IDMの偏差値')", {}, 1},
      {"INSERT INTO Sアドイン項目管理 (ソフトID , 区分 , MDB名,テーブル名 , 項目名 , 説明) VALUES ('RVMain' , 'B' , "
       "'/opt/iron/RVHensaD.mdb' , '偏差値（激走指数）' , '激走偏差値' , '激走指数の偏差値')", {}, 1},
      {"SELECT MDB名 , テーブル名 FROM Sアドイン項目管理 GROUP BY MDB名 , テーブル名 ORDER BY MDB名 , テーブル名;",
       {"/opt/iron/RVHensaD.mdb|偏差値（激走指数）", "/opt/iron/RVHensaD.mdb|偏差値（ＩＤＭ）"}, 0},
      {"DELETE * FROM Sアドイン管理 WHERE ソフトID = 'RVView' ; ", {}, 0},
      {"INSERT INTO Sアドイン管理 ( ソフトID , 名称 , パス , 買い目出力 ) VALUES ( 'RVView' , 'RVデータビューワ' , "
       "'/opt/iron/RVView.exe' , '0' );", {}, 1},
      {"INSERT INTO Sアドイン管理 ( ソフトID , 名称 , パス , 買い目出力 ) VALUES ( 'RODidod' , '馬券家計簿' , "
       "'/opt/iron/RODidod.exe' , '1' );", {}, 1},
      {"DELETE * FROM Sアドイン管理 WHERE ソフトID = 'RVHensa' ; ", {}, 0},
      {"SELECT ソフトID FROM Sアドイン管理 WHERE 買い目出力 = '1' ; ", {"RODidod"}, 0},
      {"SELECT ソフトID, 名称 FROM Sアドイン管理 ORDER BY 名称", {"RVView|RVデータビューワ", "RODidod|馬券家計簿"}, 0},
      {"SELECT パス FROM Sアドイン管理 WHERE ソフトID = 'rodidod'", {"/opt/iron/RODidod.exe"}, 0},
      {"SELECT COUNT(レースキー) AS FLG_UMU FROM T番組データ WHERE レースキー = '05042811' ", {"1"}, 0},
      {"SELECT COUNT(レースキー) AS FLG_UMU FROM T番組データ WHERE レースキー = '99999999' ", {"0"}, 0},
      {"SELECT レースキー, 年月日 FROM T番組データ WHERE 年月日 = '20040509' ORDER BY レースキー",
       {"05042801|20040509", "05042811|20040509"}, 0},
      {"SELECT レースキー, チェック, ユーザ短評, ユーザメモ FROM T番組データ WHERE 年月日 = '20040509' "
       "ORDER BY 開催区分, レースキー ", {"05042801|NULL|NULL|NULL", "05042811|NULL|NULL|NULL"}, 0},
      {"CREATE TABLE 表示項目設定 (設定名 TEXT(50), 表示順 INTEGER, テーブル名 TEXT(50), 項目名 TEXT(50), "
       "CONSTRAINT PrimaryKey PRIMARY KEY (設定名, 表示順));", {}, 0},
      {"CREATE INDEX テーブル名 ON 表示項目設定 (テーブル名 ASC)", {}, 0},
      {"CREATE INDEX 項目名 ON 表示項目設定 (項目名 ASC)", {}, 0},
      {"SELECT T直前情報データ.レースキー, T直前情報データ.馬番, T直前情報データ.競走成績キー, "
       "(([T直前情報データ]![直前総合指数]-[Q標準偏差（直前情報）]![直前平均])*10/[Q標準偏差（直前情報）]![直前標準偏差])+50 "
       "AS 直前偏差値 FROM Q標準偏差（直前情報） INNER JOIN T直前情報データ ON Q標準偏差（直前情報）.レースキー = "
       "T直前情報データ.レースキー WHERE (((T直前情報データ.直前総合指数) Is Not Null))",
       {"05042801|01|K1|42.9289321881345", "05042801|03|K3|57.0710678118655"}, 0},
      {"DROP TABLE 表示項目設定", {}, 0},
  };
  // The saved query must exist before the deviation step, which joins it. Trace with mean 40 and
  // deviation 14.142: 30 gives (30 − 40) × 10 / 14.142 + 50 ≈ 42.929, and 50 gives ≈ 57.071. The
  // Null score is excluded by Is Not Null.
  ASSERT_TRUE(m_db->createQuery("Q標準偏差（直前情報）",
                                "SELECT T直前情報データ.レースキー, Avg(T直前情報データ.直前総合指数) AS 直前平均, "
                                "StDev(T直前情報データ.直前総合指数) AS 直前標準偏差, Var(T直前情報データ.直前総合指数) AS 直前分散, "
                                "Max(T直前情報データ.直前総合指数) AS 直前最大, Min(T直前情報データ.直前総合指数) AS 直前最小 "
                                "From T直前情報データ GROUP BY T直前情報データ.レースキー")
                  .ok());
  // SELECT steps compare their rows; every other step must succeed and report the expected
  // recordsAffected.
  for (const Step& step : steps) {
    const QString sql = QString::fromUtf8(step.sql);
    if (sql.startsWith("SELECT")) {
      expectRows(sql, step.rows);
    } else {
      exec(*m_db, sql);
      EXPECT_EQ(m_db->recordsAffected(), step.affected) << step.sql;
    }
  }
  Q_UNUSED(hensa);
}

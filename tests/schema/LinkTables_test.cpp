// Linked tables of RV.mdb: the fixed list of 77 links, a link whose source
// table is missing, and the links of registered add-in items.
#include "SchemaFixture.h"

#include "LogReader.h"
#include "TestEnvironment.h"
#include "db/DatabaseChecks.h"
#include "db/LinkTables.h"
#include "db/WorkingSchema.h"
#include "deviation/HensaTables.h"
#include "settings/AppSettings.h"

#include <QFile>
#include <QSet>

using namespace schematest;

namespace {

// Fixture that builds a full working set: a demo VOZA copy, the analyze template copied straight
// to AnalyzeMdbPath, the display item table, the deviation tables and a rebuilt RV.mdb. Links are
// left for each test to make.
class LinkTablesTest : public SchemaTest {
 protected:
  void SetUp() override {
    SchemaTest::SetUp();
    voza = copyOfDemoData();
    install = useFreshInstallation(voza);
    ASSERT_TRUE(QFile::copy(analyzeTemplateSource(), rv::settings().AnalyzeMdbPath));
    // Both calls report failure as a true error value, so false here means success.
    ASSERT_FALSE(rv::CheckDisplayItemTable());
    ASSERT_FALSE(rv::CreateHensaTables().error);
    rv::CheckDatabaseRV();
  }
  QString voza, install;
};

// The list order is fixed: entries 0, 38 and 76 are checked by name and source. A set of 77 names
// proves that no name repeats.
TEST_F(LinkTablesTest, FixedListHas77DistinctTablesInSixSourceFiles) {
  const auto& links = rv::fixedLinkedTables();
  ASSERT_EQ(links.size(), 77);
  QSet<QString> names;
  for (const auto& l : links) names.insert(l.name);
  EXPECT_EQ(names.size(), 77);
  EXPECT_EQ(links[0].name, "CJRAコード変換");
  EXPECT_EQ(links[38].name, "Sアドイン管理");
  EXPECT_EQ(links[38].source, rv::LinkSource::VozaThis);
  EXPECT_EQ(links[76].name, "T本日のお気に入り");
  EXPECT_EQ(links[76].source, rv::LinkSource::Analyze);
}

TEST_F(LinkTablesTest, EveryLinkReachesItsSourceTable) {
  // A full remake on intact sources must write no log entry.
  rv::RemakeLinkTables();
  EXPECT_TRUE(testenv::logEntries().isEmpty());

  auto db = openDb(rv::settings().RvMdbPath);
  for (const rv::LinkedTable& link : rv::fixedLinkedTables()) {
    SCOPED_TRACE(link.name.toStdString());
    ASSERT_TRUE(db->tableExists(link.name));
    jet::Error err;
    // Opening each link as a snapshot shows its source table is reachable, not only that the link
    // object exists.
    auto rs = db->openRecordset(link.name, jet::RecordsetType::Snapshot, err);
    EXPECT_FALSE(err) << err.text.toStdString();
  }
  EXPECT_FALSE(rows(*db, "SELECT * FROM T番組データ").isEmpty());
  EXPECT_FALSE(rows(*db, "SELECT * FROM D番組データ").isEmpty());
  EXPECT_FALSE(rows(*db, "SELECT * FROM C場").isEmpty());
  // There is one status per linked table: 77 in all, the last one naming the final list entry.
  EXPECT_EQ(prompter.statuses().size(), 77);
  EXPECT_EQ(prompter.statuses().last(), "リンク再作成中です\nT本日のお気に入り");
}

TEST_F(LinkTablesTest, LinkWithMissingSourceTableIsLoggedAndTheOthersAreMade) {
  {
    auto vozaThis = openDb(rv::settings().VozaThisPath);
    // Dropping this source table from the VozaThis file leaves exactly one link that cannot be
    // made.
    exec(*vozaThis, "DROP TABLE T分析結果テーブル");
    vozaThis->close();
  }
  rv::RemakeLinkTables();

  const auto entries = testenv::logEntries();
  // The one failure yields two log lines: one from RemakeLinkTableRVEx, and one with an empty
  // source naming the table and its file. The other 76 links are still made.
  ASSERT_EQ(entries.size(), 2);
  EXPECT_EQ(entries[0].source, "RemakeLinkTableRVEx");
  EXPECT_EQ(entries[1].source, "");
  EXPECT_EQ(entries[1].text, "リンク失敗[T分析結果テーブル][" + rv::settings().VozaThisPath + "]");

  auto db = openDb(rv::settings().RvMdbPath);
  EXPECT_FALSE(db->tableExists("T分析結果テーブル"));
  int made = 0;
  for (const rv::LinkedTable& link : rv::fixedLinkedTables()) made += db->tableExists(link.name) ? 1 : 0;
  EXPECT_EQ(made, 76);
}

TEST_F(LinkTablesTest, RemakingALinkReplacesTheOldOne) {
  const QString other = testenv::freshDir("other") + "/other.mdb";
  {
    jet::Error err;
    auto db = jet::Database::create(other, err);
    exec(*db, "CREATE TABLE C場 (場コード TEXT(2), 場 TEXT(4))");
    exec(*db, "INSERT INTO C場 (場コード, 場) VALUES ('99', '試験')");
    db->close();
  }
  // Links C場 first to the code file and then to a one-row file of its own. The second call must
  // replace the first link, so C場 in RV.mdb reads only the test row.
  rv::RemakeLinkTableRVEx(rv::settings().VozaCodePath, "C場");
  rv::RemakeLinkTableRVEx(other, "C場");
  auto db = openDb(rv::settings().RvMdbPath);
  const auto venues = column(*db, "C場", "場");
  ASSERT_EQ(venues.size(), 1);
  EXPECT_EQ(venues[0].toString(), "試験");
  EXPECT_TRUE(testenv::logEntries().isEmpty());
}

TEST_F(LinkTablesTest, RegisteredAddinItemTablesAreLinkedOncePerTable) {
  rv::RemakeLinkTables();
  const QString extra = install + "/extra.mdb";
  {
    jet::Error err;
    auto db = jet::Database::create(extra, err);
    exec(*db, "CREATE TABLE 追加項目 (レースキー TEXT(8), 値 SINGLE)");
    db->close();
    auto vozaThis = openDb(rv::settings().VozaThisPath);
    const QString insert = "INSERT INTO Sアドイン項目管理 (ソフトID, 区分, MDB名, テーブル名, 項目名, 説明) VALUES ";
    // X and Y register the same table from the same file, Z names a file that does not exist, and
    // W has an empty file name.
    exec(*vozaThis, insert + "('X', 'B', " + jet::sqlQuote(extra) + ", '追加項目', '値', 'a')");
    exec(*vozaThis, insert + "('Y', 'B', " + jet::sqlQuote(extra) + ", '追加項目', 'レースキー', 'b')");
    exec(*vozaThis, insert + "('Z', 'B', " + jet::sqlQuote(install + "/none.mdb") + ", '無い項目', '値', 'c')");
    exec(*vozaThis, insert + "('W', 'B', '', '空の項目', '値', 'd')");
    vozaThis->close();
  }
  // Clears the statuses of the full remake, so the count below sees only LinkAddinItemTables.
  prompter.clear();

  // No error is returned even though Z and W cannot be linked, and neither of them leaves a log
  // entry.
  EXPECT_FALSE(rv::LinkAddinItemTables());

  auto db = openDb(rv::settings().RvMdbPath);
  EXPECT_TRUE(db->tableExists("追加項目"));
  EXPECT_FALSE(db->tableExists("無い項目"));
  EXPECT_FALSE(db->tableExists("空の項目"));
  // The table shared by X and Y is linked and reported once.
  EXPECT_EQ(prompter.statuses().count("リンク再作成中です\n追加項目"), 1);
  EXPECT_TRUE(testenv::logEntries().isEmpty());
}

TEST_F(LinkTablesTest, AddinItemTablesOfManyFilesAreAllLinked) {
  rv::RemakeLinkTables();
  // More source files than the engine keeps attached at once.
  QStringList tables;
  {
    auto vozaThis = openDb(rv::settings().VozaThisPath);
    // Creates thirteen files, each holding one table with one row. The numbers are padded to two
    // digits, so i = 3 gives 項目表03 in addin03.mdb.
    for (int i = 1; i <= 13; ++i) {
      const QString table = QString("項目表%1").arg(i, 2, 10, QChar('0'));
      const QString file = install + QString("/addin%1.mdb").arg(i, 2, 10, QChar('0'));
      jet::Error err;
      auto db = jet::Database::create(file, err);
      ASSERT_FALSE(err);
      exec(*db, "CREATE TABLE " + table + " (レースキー TEXT(8))");
      exec(*db, "INSERT INTO " + table + " (レースキー) VALUES ('0526110" + QString::number(i % 10) + "')");
      db->close();
      exec(*vozaThis, "INSERT INTO Sアドイン項目管理 (ソフトID, 区分, MDB名, テーブル名, 項目名, 説明) VALUES ('M', 'B', " +
                          jet::sqlQuote(file) + ", '" + table + "', 'レースキー', 'x')");
      tables << table;
    }
    vozaThis->close();
  }

  // All thirteen must link with no error and no log entry, and each table must then read back its
  // one row through RV.mdb.
  const jet::Error err = rv::LinkAddinItemTables();
  EXPECT_FALSE(err) << err.text.toStdString();

  EXPECT_TRUE(testenv::logEntries().isEmpty()) << testenv::logLines().join("\n").toStdString();
  auto db = openDb(rv::settings().RvMdbPath);
  for (const QString& table : tables) {
    SCOPED_TRACE(table.toStdString());
    EXPECT_EQ(rows(*db, table).size(), 1);
  }
}

}  // namespace

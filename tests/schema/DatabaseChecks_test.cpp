// Version marks of the VOZA files, the display-item table and the analysis
// database's restore and compaction.
#include "SchemaFixture.h"

#include "LogReader.h"
#include "TestEnvironment.h"
#include "db/DatabaseChecks.h"
#include "settings/AppSettings.h"
#include "platform/AppState.h"

#include <QDir>
#include <QFile>

using namespace schematest;

namespace {

// Creates voza_this.mdb in the folder; a null mark leaves the Subject property unset, any other
// mark is written to it.
QString makeMarkedFile(const QString& folder, const QString& mark) {
  const QString path = folder + "/voza_this.mdb";
  jet::Error err;
  auto db = jet::Database::create(path, err);
  EXPECT_FALSE(err) << err.text.toStdString();
  if (!mark.isNull()) EXPECT_FALSE(db->setProperty("Subject", mark));
  db->close();
  return path;
}

class DatabaseChecksTest : public SchemaTest {};

// Marks are compared as text, not as numbers: "Ver10.0" is refused because its '1' sorts before
// the '7' of "Ver7.2", while "Ver8.0" is accepted.
TEST_F(DatabaseChecksTest, VersionMarkIsComparedAsText) {
  struct Case {
    const char* mark;
    bool accepted;
  };
  const Case cases[] = {{"Ver7.2", true}, {"Ver7.3", true}, {"Ver8.0", true},
                        {"Ver7.1", false}, {"Ver10.0", false}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mark);
    prompter.clear();
    testenv::clearLog();
    // A fresh folder for each case, so no file of an earlier case is reused.
    const QString path = makeMarkedFile(testenv::freshDir("mark"), c.mark);

    jet::Error raised;
    // A refused mark is not an engine error: raised stays clear, and instead there is an error box
    // and a log entry naming path and mark.
    EXPECT_EQ(rv::CheckDatabaseVersion(path, raised), c.accepted);
    EXPECT_FALSE(raised);
    // Exactly one status line per check, in every case.
    EXPECT_EQ(prompter.statuses(), QStringList{"D/Bのバージョンをチェックしています（" + path + "）。"});
    if (c.accepted) {
      EXPECT_TRUE(prompter.boxes().isEmpty());
      EXPECT_TRUE(testenv::logEntries().isEmpty());
    } else {
      ASSERT_EQ(prompter.boxes().size(), 1);
      EXPECT_TRUE(prompter.lastBox().text.startsWith(QString("VOZAデータベースが古いです(%1)。\n").arg(c.mark)));
      EXPECT_EQ(prompter.lastBox().icon, rv::MsgIcon::Error);
      EXPECT_TRUE(testenv::logContains("CheckDatabaseVersion",
                                       QString("VOZAデータベースが古いためRVを終了(%1/%2)").arg(path, c.mark)));
    }
  }
}

// A file without a Subject mark is an engine error, with no box shown.
TEST_F(DatabaseChecksTest, FileWithoutMarkOrMissingFileRaisesAnEngineError) {
  const QString folder = testenv::freshDir("nomark");
  const QString unmarked = makeMarkedFile(folder, QString());
  jet::Error raised;
  EXPECT_FALSE(rv::CheckDatabaseVersion(unmarked, raised));
  EXPECT_TRUE(raised);
  EXPECT_TRUE(prompter.boxes().isEmpty());

  // A missing VOZA file is reported, not created as an empty database.
  const QString missing = folder + "/voza_data.mdb";
  EXPECT_FALSE(rv::CheckDatabaseVersion(missing, raised));
  EXPECT_TRUE(raised);
  EXPECT_FALSE(QFile::exists(missing));
}

// Debug mode shows no status line, and the check still accepts the mark.
TEST_F(DatabaseChecksTest, DebugModeShowsNoStatus) {
  rv::appState().DebugMode = true;
  const QString path = makeMarkedFile(testenv::freshDir("mark"), "Ver7.2");
  jet::Error raised;
  EXPECT_TRUE(rv::CheckDatabaseVersion(path, raised));
  EXPECT_TRUE(prompter.statuses().isEmpty());
}

TEST_F(DatabaseChecksTest, DisplayItemTableIsCreatedOnlyWhenMissing) {
  useFreshInstallation(testenv::freshDir("voza"));
  const QString view = rv::settings().ViewMdbPath;

  // The check gives a false result on success, here for a file that has no display-item table yet.
  ASSERT_FALSE(rv::CheckDisplayItemTable());
  {
    auto db = openDb(view);
    exec(*db, "INSERT INTO 表示項目設定 (設定名, 表示順, テーブル名, 項目名) VALUES ('A', 1, 'T', 'x')");
    exec(*db, "INSERT INTO 表示項目設定 (設定名, 表示順, テーブル名, 項目名) VALUES ('A', 1, 'T', 'y')");
    EXPECT_EQ(db->recordsAffected(), 0);  // (設定名, 表示順) is the key
    exec(*db, "INSERT INTO 表示項目設定 (設定名, 表示順, テーブル名, 項目名) VALUES ('A', 2, 'T', 'y')");
    db->close();
  }
  // The second check must keep the two rows already there.
  ASSERT_FALSE(rv::CheckDisplayItemTable());
  {
    auto db = openDb(view);
    EXPECT_EQ(rows(*db, "表示項目設定").size(), 2);
    // A table of that name is never replaced, even an empty one of other columns.
    exec(*db, "DROP TABLE 表示項目設定");
    exec(*db, "CREATE TABLE 表示項目設定 (メモ TEXT(10))");
    db->close();
  }
  ASSERT_FALSE(rv::CheckDisplayItemTable());
  auto db = openDb(view);
  jet::Error err;
  auto rs = db->openRecordset("表示項目設定", jet::RecordsetType::Snapshot, err);
  ASSERT_TRUE(rs);
  // The table of other columns is left as it was, with its one column.
  EXPECT_EQ(rs->fieldCount(), 1);
}

class AnalyzeDatabaseTest : public SchemaTest {
 protected:
  // install is the folder given back by useFreshInstallation, and path is the analysis database
  // set in the settings.
  void SetUp() override {
    SchemaTest::SetUp();
    install = useFreshInstallation(testenv::freshDir("voza"));
    path = rv::settings().AnalyzeMdbPath;
  }
  // A database with one table named `marker`, standing for a backup.
  void makeDatabase(const QString& file, const QString& marker) {
    jet::Error err;
    auto db = jet::Database::create(file, err);
    ASSERT_FALSE(err);
    // The marker goes into the SQL unquoted, so it must be a valid table name.
    exec(*db, "CREATE TABLE " + marker + " (x TEXT(1))");
    db->close();
  }
  QString install, path;
};

TEST_F(AnalyzeDatabaseTest, MissingDatabaseIsRestoredFromTheNewestBackupThenCompacted) {
  // With both a .001 backup and the template present, the backup is chosen; three statuses follow,
  // and the work file RVAnalyzeWK.MDB is gone after compaction.
  makeDatabase(path + ".001", "バックアップ");
  QFile::copy(analyzeTemplateSource(), install + "/RVAnalyze_init.mdb");

  EXPECT_TRUE(rv::CheckDatabaseRVA());
  EXPECT_TRUE(prompter.boxes().isEmpty());
  EXPECT_EQ(prompter.statuses(),
            (QStringList{"RVAnalyze.mdbの設定中です。", "RVAnalyze.mdbが存在しないのでバックアップから復元します",
                         "データベースの最適化中です（" + path + "）。"}));
  auto db = openDb(path);
  EXPECT_TRUE(db->tableExists("バックアップ"));
  EXPECT_FALSE(QFile::exists(install + "/RVAnalyzeWK.MDB"));
}

TEST_F(AnalyzeDatabaseTest, WithoutBackupTheInstalledTemplateGivesAnEmptyFavouritesTable) {
  ASSERT_TRUE(QFile::exists(analyzeTemplateSource()));
  // Without a backup, the installed template is copied, and its T本日のお気に入り table arrives empty.
  ASSERT_TRUE(QFile::copy(analyzeTemplateSource(), install + "/RVAnalyze_init.mdb"));

  EXPECT_TRUE(rv::CheckDatabaseRVA());
  EXPECT_TRUE(prompter.containsStatus("RVAnalyze.mdbが存在しないので初期化します"));
  auto db = openDb(path);
  ASSERT_TRUE(db->tableExists("T本日のお気に入り"));
  EXPECT_TRUE(rows(*db, "T本日のお気に入り").isEmpty());
  // The template itself stays as installed.
  auto tmpl = openDb(install + "/RVAnalyze_init.mdb");
  EXPECT_TRUE(tmpl->tableExists("T本日のお気に入り"));
}

TEST_F(AnalyzeDatabaseTest, ExistingDatabaseIsOnlyCompacted) {
  // An existing file is only compacted: two statuses, and the backup is never read.
  makeDatabase(path, "分析");
  makeDatabase(path + ".001", "バックアップ");
  EXPECT_TRUE(rv::CheckDatabaseRVA());
  EXPECT_EQ(prompter.statuses().size(), 2);
  auto db = openDb(path);
  EXPECT_TRUE(db->tableExists("分析"));
  EXPECT_FALSE(db->tableExists("バックアップ"));
}

TEST_F(AnalyzeDatabaseTest, WithNeitherBackupNorTemplateTheStartUpEnds) {
  // With neither source, three boxes follow in order, the last one ending the start-up, and no
  // analysis file is created.
  EXPECT_FALSE(rv::CheckDatabaseRVA());
  ASSERT_EQ(prompter.boxes().size(), 3);
  EXPECT_EQ(prompter.boxes()[0].text, "初期化用データベースが存在しません。再セットアップを行って下さい");
  EXPECT_EQ(prompter.boxes()[0].icon, rv::MsgIcon::None);
  EXPECT_TRUE(prompter.boxes()[1].text.contains("存在しません"));
  EXPECT_EQ(prompter.boxes()[2].text, "起動時にエラーが発生しました。(RVAnalyze.mdb)\nシステムを終了します。");
  EXPECT_EQ(prompter.boxes()[2].title, rv::kAppTitle + " - データベース最適化（" + path + "）");
  EXPECT_TRUE(testenv::logContains("Main", "データベース最適化失敗（RVAnalyze.mdb）のため異常終了しました。"));
  EXPECT_FALSE(QFile::exists(path));
}

TEST_F(AnalyzeDatabaseTest, BackupThatCannotBeCopiedEndsTheStartUp) {
  // A folder where the backup should be cannot be copied as a file.
  QDir().mkpath(path + ".001");
  EXPECT_FALSE(rv::CheckDatabaseRVA());
  ASSERT_EQ(prompter.boxes().size(), 1);
  EXPECT_EQ(prompter.boxes()[0].text, "バックアップからのリカバリーに失敗しました。ＲＶＡを再起動後に再度行って下さい ");
}

}  // namespace

// Start-up steps 9 to 12 on demo data: their status texts and log lines,
// the add-in item rows they publish and the end of the start-up on an old
// VOZA file.
#include "SchemaFixture.h"

#include "LogReader.h"
#include "TestEnvironment.h"
#include "db/AddinItemRows.h"
#include "settings/AppSettings.h"
#include "platform/AppState.h"
#include "startup/StartupSteps.h"

#include <QDir>
#include <QFile>

using namespace schematest;

namespace {

// Fixture that gives each test its own copy of the demo VOZA files and a fresh install folder
// whose settings paths point into it.
class DatabaseStepsTest : public SchemaTest {
 protected:
  void SetUp() override {
    SchemaTest::SetUp();
    voza = copyOfDemoData();
    install = useFreshInstallation(voza);
    // The analyze template is copied only under the name RVAnalyze_init.mdb, not to the settings
    // AnalyzeMdbPath, which is install + "/RVAnalyze.mdb".
    QFile::copy(analyzeTemplateSource(), install + "/RVAnalyze_init.mdb");
  }

  // Runs steps 9 to 12 in start-up order, and each step must ask to continue with no error. An
  // ASSERT here returns only from this helper, so the calling test goes on to its next line.
  void runSteps9To12() {
    for (auto step : {rv::CheckVersionsStep, rv::OwnDatabasesStep, rv::AddinItemsStep, rv::LinksStep}) {
      const rv::StepResult r = step();
      ASSERT_EQ(r.next, rv::StepResult::Next::Continue);
      ASSERT_FALSE(r.error) << r.error.text.toStdString();
    }
  }

  // The WHERE fragment is pasted into the SQL as it is, so callers quote their own literals.
  // Ordering by table name keeps the results stable.
  QVector<QVariantMap> addinItems(const QString& where) {
    auto db = openDb(rv::settings().VozaThisPath);
    return rows(*db, "SELECT * FROM Sアドイン項目管理 WHERE " + where + " ORDER BY テーブル名");
  }

  QString voza, install;
};

TEST_F(DatabaseStepsTest, StepsRunWithTheirStatusTextsAndLogLines) {
  runSteps9To12();

  const QStringList& st = prompter.statuses();
  const QStringList expectedOrder = {
      "D/Bのバージョンをチェックしています（" + rv::settings().VozaThisPath + "）。",
      "D/Bのバージョンをチェックしています（" + rv::settings().VozaDataPath + "）。",
      "D/Bのバージョンをチェックしています（" + rv::settings().VozaCodePath + "）。",
      "RVAnalyze.mdbの設定中です。",
      "RVAnalyze.mdbが存在しないので初期化します",
      "データベースの最適化中です（" + rv::settings().AnalyzeMdbPath + "）。",
      "アドインの設定中です。",
      "リンク再作成中です",
      "リンク再作成中です\nCJRAコード変換",
      "リンク再作成中です\nT本日のお気に入り",
      "リンク再作成中です\n偏差値（ＩＤＭ）",
      "リンク再作成を終了しました",
  };
  // `from` moves one past each match, so each expected status must come after the previous one,
  // while other statuses may sit between them. For example, statuses [A, X, B] with expected [A,
  // B] find A at 0 and B at 2.
  int from = 0;
  for (const QString& s : expectedOrder) {
    const int at = st.indexOf(s, from);
    ASSERT_GE(at, 0) << "missing or out of order: " << s.toStdString();
    from = at + 1;
  }

  QStringList mainLines;
  // Every log entry of this run must come from the source "Main", and the texts must equal exactly
  // these four lines in this order.
  for (const auto& e : testenv::logEntries()) {
    EXPECT_EQ(e.source, "Main") << e.text.toStdString();
    mainLines << e.text;
  }
  EXPECT_EQ(mainLines, (QStringList{"ThisMDB [" + rv::settings().VozaThisPath + "]", "dbsVozaT.RecordsAffected [1]",
                                    "リンク再作成を開始しました", "リンク再作成を終了しました"}));

  // The current-week score tables reach RV.mdb through the published items.
  auto db = openDb(rv::settings().RvMdbPath);
  // Each table of the published items must exist in RV.mdb once step 12 has run.
  for (const rv::AddinItemRow& item : rv::mainAddinItemRows()) EXPECT_TRUE(db->tableExists(item.table));
}

TEST_F(DatabaseStepsTest, AddinItemRowsAreReplacedAndOtherProgramsRowsKept) {
  {
    auto db = openDb(rv::settings().VozaThisPath);
    const QString insert = "INSERT INTO Sアドイン項目管理 (ソフトID, 区分, MDB名, テーブル名, 項目名, 説明) VALUES ";
    // Seeds a stale RVMain row with an old file path and one row of another program before the
    // steps run.
    exec(*db, insert + "('RVMain', 'B', '/old/RVHensaD.mdb', '古い表', '古い項目', '古い')");
    exec(*db, insert + "('Other', 'B', '/x/other.mdb', '他の表', '他の項目', '他')");
    db->close();
  }
  // A folder name with a quote must not break the statement.
  const QString odd = testenv::freshDir("o'hara");
  // HensaMdbPath now lies under a folder whose name holds a single quote, and it is this path the
  // RVMain rows must carry.
  rv::settings().HensaMdbPath = odd + "/RVHensaD.mdb";

  runSteps9To12();

  // The stale row is gone: exactly four RVMain rows remain, each of category B with the current
  // HensaMdbPath.
  const auto mine = addinItems("ソフトID = 'RVMain'");
  ASSERT_EQ(mine.size(), 4);
  QStringList tables;
  for (const QVariantMap& r : mine) {
    EXPECT_EQ(r.value("区分").toString(), "B");
    EXPECT_EQ(r.value("MDB名").toString(), rv::settings().HensaMdbPath);
    tables << r.value("テーブル名").toString();
  }
  QStringList expected;
  for (const rv::AddinItemRow& item : rv::mainAddinItemRows()) expected << item.table;
  // Both sides are sorted because the rows follow the query's ORDER BY, while the published list
  // keeps its own order.
  tables.sort();
  expected.sort();
  EXPECT_EQ(tables, expected);
  const auto idm = addinItems("ソフトID = 'RVMain' AND テーブル名 = '偏差値（ＩＤＭ）'");
  ASSERT_EQ(idm.size(), 1);
  EXPECT_EQ(idm[0].value("項目名").toString(), "ＩＤＭ偏差値");
  EXPECT_EQ(idm[0].value("説明").toString(), "IDMの偏差値");

  // The other program's row survives the replacement of the RVMain rows.
  EXPECT_EQ(addinItems("ソフトID = 'Other'").size(), 1);
}

TEST_F(DatabaseStepsTest, DebugModeWritesNoStatusButTheSameLogLines) {
  // SchemaTest::SetUp also turns debug mode off, so the flag cannot carry into the next test.
  rv::appState().DebugMode = true;
  runSteps9To12();
  rv::appState().DebugMode = false;
  EXPECT_TRUE(prompter.statuses().isEmpty());
  EXPECT_TRUE(testenv::logContains("Main", "リンク再作成を終了しました"));
}

TEST_F(DatabaseStepsTest, AnOldDataFileEndsTheStartUpAfterTheCurrentWeekFilePassed) {
  const QString old = testenv::freshDir("old");
  // Makes a one-year demo set marked "Ver7.1", where demoDataFolder uses "Ver7.2". Only the data
  // file path is switched to it.
  ASSERT_TRUE(makeDemoData(old, 1, "Ver7.1"));
  rv::settings().VozaDataPath = old + "/voza_data.mdb";

  // Only step 9 runs here; it must end the program after exactly one message box that names the
  // old version.
  const rv::StepResult r = rv::CheckVersionsStep();
  EXPECT_EQ(r.next, rv::StepResult::Next::EndProgram);
  EXPECT_EQ(prompter.boxes().size(), 1);
  EXPECT_TRUE(prompter.lastBox().text.contains("(Ver7.1)"));
  // The code file is not checked any more.
  EXPECT_FALSE(prompter.containsStatus(rv::settings().VozaCodePath));
}

TEST_F(DatabaseStepsTest, UnreadableVozaFileReachesTheStartUpsHandler) {
  // Without the code file the version check returns an error that isIgnorableStartupError does not
  // accept.
  QFile::remove(rv::settings().VozaCodePath);
  const rv::StepResult r = rv::CheckVersionsStep();
  EXPECT_TRUE(r.error);
  EXPECT_FALSE(rv::isIgnorableStartupError(r.error));
}

}  // namespace

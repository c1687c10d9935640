// Steps 17 to 19 of the start-up on small database files: when they run,
// what they ask and log, and which files they write.
#include "RolloverPaths.h"
#include "startup/Rollover.h"
#include "startup/StartupSteps.h"

#include "jet/Database.h"
#include "settings/AppSettings.h"
#include "platform/AppState.h"

#include "LogReader.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

using rv::MsgAnswer;
using Next = rv::StepResult::Next;

// What a file holds: the rows of every table of a database file (a copy is
// a snapshot of the rows, not of the bytes), the bytes of any other file.
QByteArray contents(const QString& path) {
  // A missing or unreadable file gives an empty array, so two missing files compare as equal.
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QByteArray();
  const QByteArray bytes = f.readAll();
  // The 16-byte SQLite header, trailing NUL included, chooses the comparison: database files by
  // rows, anything else, such as a stale text copy, by raw bytes.
  if (!bytes.startsWith(QByteArray("SQLite format 3\0", 16))) return bytes;
  sqlite3* db = nullptr;
  QByteArray rows;
  // If the read-only open fails, rows stays empty; sqlite3_close runs after either outcome.
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* tables = nullptr;
    // Tables sorted by name and rows by rowid make the text depend only on the rows, not on page
    // layout, so a compacted or copied file compares equal to its source.
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &tables, nullptr);
    while (sqlite3_step(tables) == SQLITE_ROW) {
      const QByteArray name = reinterpret_cast<const char*>(sqlite3_column_text(tables, 0));
      rows += "table " + name + "\n";
      sqlite3_stmt* st = nullptr;
      // Every value is printed as text followed by '|', so a NULL and an empty text print the
      // same; for example, a Tマーク table with the one row voza_this.mdb prints "table Tマーク", then
      // "voza_this.mdb|".
      sqlite3_prepare_v2(db, ("SELECT * FROM \"" + name + "\" ORDER BY rowid").constData(), -1, &st, nullptr);
      while (sqlite3_step(st) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(st); ++i)
          rows += QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, i))) + '|';
        rows += '\n';
      }
      sqlite3_finalize(st);
    }
    sqlite3_finalize(tables);
  }
  sqlite3_close(db);
  return rows;
}

// SetUp passes each file's own name as the marker, so the contents of a copy show which file it
// was made from.
void makeDatabase(const QString& path, const QString& marker) {
  jet::Error err;
  auto db = jet::Database::create(path, err);
  ASSERT_FALSE(err) << err.text.toStdString();
  ASSERT_FALSE(db->execute(QStringLiteral("CREATE TABLE Tマーク (名前 TEXT(50))")));
  ASSERT_FALSE(db->execute(QStringLiteral("INSERT INTO Tマーク (名前) VALUES (%1)").arg(jet::sqlQuote(marker))));
  db->close();
}

class RolloverSteps : public ::testing::Test {
 protected:
  // The four databases are RVAnalyze.mdb in the install folder and RODidod.mdb, voza_this.mdb and
  // voza_data.mdb in the VOZA folder; only the path of RV.mdb is set, no file is made.
  void SetUp() override {
    install = testenv::freshDir(QStringLiteral("install"));
    voza = testenv::freshDir(QStringLiteral("voza"));
    pointRolloverPathsAt(install, voza);
    rv::AppSettings& s = rv::settings();
    s.RvMdbPath = install + QStringLiteral("/RV.mdb");
    for (const QString& p : files()) makeDatabase(p, QFileInfo(p).fileName());
    testenv::clearLog();
  }
  void TearDown() override {
    rv::appState() = rv::AppState{};
    rv::settings() = rv::AppSettings{};
  }

  // The paths are read from the settings on each call, in the order analysis, Kakei, VOZA this,
  // VOZA data.
  QStringList files() const {
    const rv::AppSettings& s = rv::settings();
    return {s.AnalyzeMdbPath, s.KakeiMdbPath, s.VozaThisPath, s.VozaDataPath};
  }

  QString install, voza;
  testenv::ScriptedPrompter prompter;
  testenv::ScopedPrompter scoped{prompter};
};

TEST_F(RolloverSteps, NothingButCopiesWithoutAWeeklySwitch) {
  // A default RolloverState means no weekly switch: both steps go on with no box, no backup
  // generation and no log line about compaction.
  const rv::RolloverState noSwitch;
  EXPECT_EQ(rv::CompactAfterSwitchStep(noSwitch).next, Next::Continue);
  EXPECT_EQ(rv::GenerationBackupStep(noSwitch).next, Next::Continue);
  EXPECT_TRUE(prompter.boxes().isEmpty());
  for (const QString& p : files()) EXPECT_FALSE(QFile::exists(p + QStringLiteral(".001")));
  EXPECT_FALSE(testenv::logContains(QStringLiteral("Main"), QStringLiteral("最適化")));
}

TEST_F(RolloverSteps, FailedCompactionEndsTheProgramWithItsMessage) {
  // Removing the file makes the compaction fail, which must end the program.
  QFile::remove(rv::settings().VozaThisPath);  // DBComp cannot compact a missing file
  const rv::StepResult r = rv::CompactAfterSwitchStep(rv::RolloverState{true});
  EXPECT_EQ(r.next, Next::EndProgram);
  ASSERT_FALSE(prompter.boxes().isEmpty());
  const rv::MessageBox box = prompter.lastBox();
  // The box text names only the file name, while its title carries the full path.
  EXPECT_EQ(box.text, QStringLiteral("起動時にエラーが発生しました。(voza_this.mdb)\nシステムを終了します。"));
  EXPECT_EQ(box.title, rv::kAppTitle + QStringLiteral(" - データベース最適化（") +
                           rv::settings().VozaThisPath + QStringLiteral("）"));
  EXPECT_EQ(box.icon, rv::MsgIcon::Error);
  // Written in the form of the fatal entries: the text as the description,
  // no error number, the flag set.
  const QString fatal = QStringLiteral("データベース最適化失敗（voza_this.mdb）のため異常終了しました。");
  // Exactly one Main entry must carry the fatal text, with error number 0 and the flag set.
  int found = 0;
  for (const testenv::LogEntry& e : testenv::logEntries()) {
    if (e.source != QStringLiteral("Main") || e.text != fatal) continue;
    ++found;
    EXPECT_EQ(e.errorNumber, 0);
    EXPECT_TRUE(e.flag);
  }
  EXPECT_EQ(found, 1);
}

TEST_F(RolloverSteps, CompactionAfterASwitchKeepsTheData) {
  // After a switch the compaction must keep the marker row; the log line and the status both carry
  // the file's path.
  const rv::StepResult r = rv::CompactAfterSwitchStep(rv::RolloverState{true});
  EXPECT_EQ(r.next, Next::Continue);
  EXPECT_TRUE(prompter.boxes().isEmpty());
  EXPECT_TRUE(testenv::logContains(QStringLiteral("Main"), QStringLiteral("データベースの最適化します（") +
                                                                rv::settings().VozaThisPath));
  EXPECT_TRUE(prompter.containsStatus(QStringLiteral("データベースの最適化中です（")));
  jet::Error err;
  auto db = jet::Database::open(rv::settings().VozaThisPath, err);
  ASSERT_FALSE(err);
  auto rs = db->openRecordset(QStringLiteral("Tマーク"), jet::RecordsetType::Snapshot, err);
  ASSERT_FALSE(err);
  EXPECT_EQ(rs->value(QStringLiteral("名前"), err).toString(), QStringLiteral("voza_this.mdb"));
}

TEST_F(RolloverSteps, BackupQuestionIsAskedOnlyWhenSwitchedAndWanted) {
  // DataBackup is text: "0" means the question is never asked; "1" with a No answer gives one
  // YesNo box and writes no generation.
  rv::settings().DataBackup = QStringLiteral("0");
  EXPECT_EQ(rv::GenerationBackupStep(rv::RolloverState{true}).next, Next::Continue);
  EXPECT_TRUE(prompter.boxes().isEmpty());

  rv::settings().DataBackup = QStringLiteral("1");
  prompter.queue(MsgAnswer::No);
  const rv::StepResult r = rv::GenerationBackupStep(rv::RolloverState{true});
  EXPECT_EQ(r.next, Next::Continue);
  EXPECT_FALSE(r.error) << r.error.text.toStdString();
  ASSERT_EQ(prompter.boxes().size(), 1);
  const rv::MessageBox box = prompter.lastBox();
  EXPECT_EQ(box.buttons, rv::MsgButtons::YesNo);
  EXPECT_EQ(box.icon, rv::MsgIcon::Information);
  // Only the start and end of the text are fixed; between them stands the drive information, which
  // depends on the machine.
  EXPECT_TRUE(box.text.startsWith(QStringLiteral(
      "週替わり処理が行われたようです。データのバックアップを行います。\n"
      "  （※もし、今後一切バックアップ処理を行いたくなければ、\n"
      "    [ツール(T)]-[オプション(O)]の「環境設定」にて設定を行ってください。）\n"
      "\n"
      "VOZA過去分データの保存ディスクの情報\n"
      "ドライブ ")));
  EXPECT_TRUE(box.text.endsWith(QStringLiteral(
      " MB\n\n上記の情報を確認してください。\n"
      "  （※９９年以降のデータを保存している場合、一世代当り1200MBほど必要です）\n"
      "バックアップを行いますか？")));
  for (const QString& p : files()) EXPECT_FALSE(QFile::exists(p + QStringLiteral(".001")));
}

TEST_F(RolloverSteps, YesWritesANewGenerationOfEachFile) {
  // With Sedai 3 and a .001 of voza_data.mdb holding RODidod.mdb's rows, Yes must move that copy
  // to .002 and write a new .001 of each file equal to the file itself.
  rv::settings().Sedai = 3;
  const QString olderGeneration = rv::settings().VozaDataPath + QStringLiteral(".001");
  QFile::copy(rv::settings().KakeiMdbPath, olderGeneration);  // stands for last week's backup
  prompter.queue(MsgAnswer::Yes);

  EXPECT_EQ(rv::GenerationBackupStep(rv::RolloverState{true}).next, Next::Continue);

  for (const QString& p : files()) {
    EXPECT_TRUE(contents(p + QStringLiteral(".001")) == contents(p)) << p.toStdString();
    EXPECT_TRUE(prompter.containsStatus(QStringLiteral("データバックアップ中です\n") + p));
  }
  EXPECT_TRUE(contents(rv::settings().VozaDataPath + QStringLiteral(".002")) ==
              contents(rv::settings().KakeiMdbPath));
  // The last status shown returns to the general start-up message.
  EXPECT_EQ(prompter.statuses().last(), QStringLiteral("起動処理中です。しばらくお待ちください"));
}

TEST_F(RolloverSteps, BakCopiesAreRefreshedOutsideDebugModeOnly) {
  const rv::AppSettings& s = rv::settings();
  // In debug mode the step writes no .bak at all.
  rv::appState().DebugMode = true;
  EXPECT_EQ(rv::BakCopiesStep().next, Next::Continue);
  EXPECT_FALSE(QFile::exists(s.VozaThisPath + QStringLiteral(".bak")));

  rv::appState().DebugMode = false;
  {
    // A stale .bak must be overwritten with the current rows, not kept.
    QFile stale(s.VozaThisPath + QStringLiteral(".bak"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("stale copy");
  }
  const rv::StepResult r = rv::BakCopiesStep();
  EXPECT_EQ(r.next, Next::Continue);
  EXPECT_FALSE(r.error) << r.error.text.toStdString();
  EXPECT_TRUE(contents(s.VozaThisPath + QStringLiteral(".bak")) == contents(s.VozaThisPath));
  EXPECT_TRUE(contents(s.AnalyzeMdbPath + QStringLiteral(".bak")) == contents(s.AnalyzeMdbPath));
  // RODidod.mdb is not among the files given a .bak.
  EXPECT_FALSE(QFile::exists(s.KakeiMdbPath + QStringLiteral(".bak")));
}

TEST_F(RolloverSteps, AFileThatCannotBeCopiedIsHandedBackToTheStartUp) {
  // Without the analysis file the step hands back an error instead of ending the program, and the
  // .bak of voza_this.mdb is still left in place.
  QFile::remove(rv::settings().AnalyzeMdbPath);
  const rv::StepResult r = rv::BakCopiesStep();
  EXPECT_TRUE(r.error);
  EXPECT_TRUE(QFile::exists(rv::settings().VozaThisPath + QStringLiteral(".bak")));
}

}  // namespace

// Tests of compaction and backup generations on real files, with real
// processes holding the database open.
#include "DbTestUtil.h"
#include "FakeClocks.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "db/Compaction.h"
#include "db/DbAccess.h"
#include "settings/AppSettings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <ostream>

using namespace dbtest;

namespace {

// Title that every compaction message box in these tests must carry exactly, whatever the outcome.
const QString kTitle = QStringLiteral("アイアンハーベスター - データベース最適化");
// Box text for a compaction that fails with no more specific reason; it is also the start of the
// full-disk text checked further down.
const QString kGeneralFailure = QStringLiteral("データベースの最適化に失敗しました");
// Box text when another process holds the file; DBComp still returns true in this case, so a
// caller carries on with the database uncompacted.
const QString kInUse = QStringLiteral("データベースが使用されているために、最適化が実行できませんでした。\n"
                                      "最適化を行わずに処理を続行します。");

// Each test gets an empty folder of its own and a scripted prompter, so message boxes are recorded
// and counted instead of shown.
class CompactionTest : public ::testing::Test {
 protected:
  // A fresh folder per test keeps leftover work files and rescued copies from one test out of the
  // file listings of another.
  void SetUp() override { dir = testenv::freshDir(QStringLiteral("compact")); }

  // A database with many deleted rows (room to compact) and `kept` rows left.
  QString makeCompactable(const QString& name, int kept = 3) {
    const QString path = dir + QLatin1Char('/') + name;
    QStringList sql{QStringLiteral("CREATE TABLE Held (note TEXT(255))")};
    // 400 rows of 200 characters, all deleted below, leave the file far larger than its few live
    // rows need; that free space is what lets the first test expect a file under a quarter of its
    // old size.
    for (int i = 0; i < 400; ++i)
      sql << QStringLiteral("INSERT INTO Held (note) VALUES ('%1')").arg(QString(200, QLatin1Char('x')));
    sql << QStringLiteral("DELETE * FROM Held");
    // Only these rows survive, so the default of 3 leaves "row 0", "row 1" and "row 2", the count
    // the tests read back.
    for (int i = 0; i < kept; ++i) sql << QStringLiteral("INSERT INTO Held (note) VALUES ('row %1')").arg(i);
    makeDatabase(path, sql);
    return path;
  }

  QString dir;
  testenv::ScriptedPrompter prompter;
  // Declared after prompter, so it is built once prompter exists and destroyed before it, since
  // members are built in declaration order and destroyed in reverse.
  testenv::ScopedPrompter scoped{prompter};
};

TEST_F(CompactionTest, CompactsInPlaceKeepingTheRows) {
  const QString path = makeCompactable(QStringLiteral("RV.mdb"));
  const qint64 before = QFileInfo(path).size();

  // The normal path shows no box, shrinks the file, keeps the three rows as counted by plain
  // SQLite, and removes its work file.
  EXPECT_TRUE(rv::DBComp(path));
  EXPECT_TRUE(prompter.boxes().isEmpty());
  EXPECT_LT(QFileInfo(path).size(), before / 4);
  EXPECT_EQ(rawScalar(path, QStringLiteral("SELECT count(*) FROM Held")), QStringLiteral("3"));
  // The work file is the database name without its extension plus WK.MDB in the same folder, so
  // RV.mdb uses RVWK.MDB.
  EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/RVWK.MDB")));

  bool ok = false;
  rv::DbHandle db = rv::DBOpn(path, ok);
  ASSERT_TRUE(ok);
  // 2 is TBChk's answer for a table with rows, so the compacted file still opens and reads through
  // the engine layer.
  EXPECT_EQ(rv::TBChk(*db, QStringLiteral("Held")), 2);
  db->close();
}

// A work file left by an earlier run is reported once as an abnormal end, kept under a
// time-stamped name, and compaction then goes ahead.
TEST_F(CompactionTest, ALeftoverTemporaryFileIsRescuedUnderItsTimeStampedName) {
  const QString path = makeCompactable(QStringLiteral("voza_this.mdb"));
  writeFile(dir + QStringLiteral("/voza_thisWK.MDB"), "half-written compaction");
  // The fixed clock makes the rescued name predictable: the stem voza_this, then the clock's year,
  // month, day, hour, minute and second as fourteen digits, then .MDB.
  testenv::FakeClock clock(QDateTime(QDate(2009, 3, 15), QTime(21, 30, 5)));
  testenv::ScopedClock scopedClock(clock);

  EXPECT_TRUE(rv::DBComp(path));
  ASSERT_EQ(prompter.boxes().size(), 1);
  EXPECT_EQ(prompter.lastBox().text, QStringLiteral("前回起動時に異常終了しています。\n"
                                                    "起動されたら、データに異常がないか、ご確認下さい。"));
  EXPECT_EQ(prompter.lastBox().title, kTitle);
  EXPECT_EQ(prompter.lastBox().icon, rv::MsgIcon::Error);
  // Checking the content proves the leftover was renamed, not overwritten by this run's own work
  // file.
  EXPECT_EQ(fileBytes(dir + QStringLiteral("/voza_this20090315213005.MDB")), "half-written compaction");
  EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/voza_thisWK.MDB")));
  EXPECT_EQ(rawScalar(path, QStringLiteral("SELECT count(*) FROM Held")), QStringLiteral("3"));
}

// Cases that end before any compaction: the message, the result, and the
// database left byte for byte as it was.
struct RefusalCase {
  const char* name;
  const char* file;           // database file name in the test folder
  // When false the path is either absent or filled by the AccessFile setup.
  bool createDatabase;
  // What is done to the folder before DBComp runs.
  enum { None, ReadOnlyDatabase, ReadOnlyTemporary, AccessFile } setup;
  // Expected box text; any %1 in it is replaced by the database path before comparing.
  QString message;
};
// A failing case is named in the test output by its name, not its bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class CompactionRefusalTest : public CompactionTest,
                              public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(CompactionRefusalTest, RefusesWithItsMessage) {
  const RefusalCase& c = GetParam();
  const QString path = dir + QLatin1Char('/') + QString::fromUtf8(c.file);
  if (c.createDatabase) makeCompactable(QString::fromUtf8(c.file));
  // The fake Access file is 4096 zero bytes with only the signature text written at offset 4.
  if (c.setup == RefusalCase::AccessFile) {
    QByteArray access(4096, '\0');
    access.replace(4, 15, "Standard ACE DB");
    writeFile(path, access);
  }
  // Mode 0444 leaves the file readable but not writable by anyone, and the refusal must come
  // before anything touches it.
  if (c.setup == RefusalCase::ReadOnlyDatabase) ::chmod(QFile::encodeName(path).constData(), 0444);
  // Every case uses the stem db, so its work file is always dbWK.MDB.
  const QString wk = dir + QStringLiteral("/dbWK.MDB");
  // Unlike the writable leftover in the rescue test, a read-only work file blocks compaction
  // outright.
  if (c.setup == RefusalCase::ReadOnlyTemporary) {
    writeFile(wk, "leftover");
    ::chmod(QFile::encodeName(wk).constData(), 0444);
  }
  // Taken after all setup; for MissingFile it is empty because fileBytes gives an empty array for
  // a file it cannot open.
  const QByteArray before = fileBytes(path);

  // Every refusal returns false, unlike the in-use case, which returns true.
  EXPECT_FALSE(rv::DBComp(path));
  ASSERT_EQ(prompter.boxes().size(), 1);
  // The copy is needed because replace changes the string in place and the case is const.
  EXPECT_EQ(prompter.lastBox().text, QString(c.message).replace(QStringLiteral("%1"), path));
  EXPECT_EQ(prompter.lastBox().title, kTitle);
  EXPECT_EQ(prompter.lastBox().icon, rv::MsgIcon::Error);
  EXPECT_EQ(fileBytes(path), before);
  if (c.setup == RefusalCase::ReadOnlyTemporary) EXPECT_EQ(fileBytes(wk), "leftover");
  // The file count proves nothing new was left: 1 for an existing database plus 1 for the
  // read-only leftover, so ReadOnlyTemporary expects 2 and MissingFile 0.
  const QStringList left = QDir(dir).entryList(QDir::Files);
  EXPECT_EQ(left.size(), (c.createDatabase || c.setup == RefusalCase::AccessFile ? 1 : 0) +
                             (c.setup == RefusalCase::ReadOnlyTemporary ? 1 : 0))
      << left.join(QLatin1Char(' ')).toStdString();
}

// The last argument names each instance after its name field, so output reads e.g.
// Cases/CompactionRefusalTest.RefusesWithItsMessage/NoMdbInName.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompactionRefusalTest,
    ::testing::Values(
        RefusalCase{"ReadOnlyDatabase", "db.mdb", true, RefusalCase::ReadOnlyDatabase,
                    QStringLiteral("データベースファイルが、書込み禁止の状態になっています")},
        RefusalCase{"ReadOnlyTemporary", "db.mdb", true, RefusalCase::ReadOnlyTemporary,
                    QStringLiteral("データベース一時ファイルが、書込み禁止の状態になっています")},
        RefusalCase{"NoMdbInName", "db.sqlite", true, RefusalCase::None, kGeneralFailure},
        RefusalCase{"MissingFile", "db.mdb", false, RefusalCase::None,
                    QStringLiteral("データベース（%1）が存在しません。")},
        RefusalCase{"AccessFormatFile", "db.mdb", false, RefusalCase::AccessFile,
                    QStringLiteral("データベース（%1）はAccess形式のファイルのため開けません。\n"
                                   "このシステムで使うには、ファイルを変換してください。")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CompactionTest, ADatabaseOpenInAnotherProcessIsLeftAloneAndKeepsItsLaterWrites) {
  const QString path = makeCompactable(QStringLiteral("shared.mdb"));
  const qint64 before = QFileInfo(path).size();
  const QString trigger = dir + QStringLiteral("/go");
  // startHelper returns only after the helper prints "open", so the file is already held when
  // DBComp runs.
  auto holder = startHelper(QStringLiteral("db_holder"), {path, trigger}, QStringLiteral("open"));

  EXPECT_TRUE(rv::DBComp(path));
  ASSERT_EQ(prompter.boxes().size(), 1);
  EXPECT_EQ(prompter.lastBox().text, kInUse);
  EXPECT_EQ(prompter.lastBox().title, kTitle);
  EXPECT_EQ(QFileInfo(path).size(), before);
  EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/sharedWK.MDB")));

  // The trigger file releases the holder; the later row count checks that its write after the
  // trigger reached the same, uncompacted file.
  writeFile(trigger, "go");
  ASSERT_TRUE(holder->waitForFinished(30000));
  EXPECT_EQ(holder->exitCode(), 0) << holder->readAllStandardError().toStdString();
  EXPECT_EQ(rawScalar(path, QStringLiteral("SELECT count(*) FROM Held WHERE note = 'written after trigger'")),
            QStringLiteral("1"));

  // Once the other process has closed it, the file is compacted.
  prompter.clear();
  EXPECT_TRUE(rv::DBComp(path));
  EXPECT_TRUE(prompter.boxes().isEmpty());
  EXPECT_LT(QFileInfo(path).size(), before);
  // 4 rows: the three kept plus the one the holder wrote after the trigger.
  EXPECT_EQ(rawScalar(path, QStringLiteral("SELECT count(*) FROM Held")), QStringLiteral("4"));
}

// While db_locker holds its lock, which it has once it prints "locked", compaction must report the
// file in use and leave every byte and no work file.
TEST_F(CompactionTest, AFileLockedByAPlainSQLiteWriterCountsAsInUse) {
  const QString path = makeCompactable(QStringLiteral("written.mdb"));
  const QByteArray before = fileBytes(path);
  auto locker = startHelper(QStringLiteral("db_locker"), {path, QStringLiteral("1500")}, QStringLiteral("locked"));

  EXPECT_TRUE(rv::DBComp(path));
  ASSERT_EQ(prompter.boxes().size(), 1);
  EXPECT_EQ(prompter.lastBox().text, kInUse);
  EXPECT_EQ(fileBytes(path), before);
  EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/writtenWK.MDB")));
  locker->waitForFinished(10000);
}

TEST_F(CompactionTest, AFullDiskLeavesTheDatabaseAsItWasAndNoTemporaryFile) {
  const QString path = makeCompactable(QStringLiteral("big.mdb"), 300);
  const QByteArray before = fileBytes(path);
  // The file is checked to exceed 64 KiB, far more than the 16384 given to db_limited_write, so
  // the copy cannot fit.
  ASSERT_GT(before.size(), 64 * 1024);

  QProcess run;
  run.start(testenv::helperProgram(QStringLiteral("db_limited_write")),
            {QStringLiteral("compact"), path, QStringLiteral("16384")});
  ASSERT_TRUE(run.waitForFinished(30000));
  const QString out = QString::fromUtf8(run.readAllStandardOutput());
  // Told as a full disk: the file that found no room and the free space.
  EXPECT_TRUE(out.contains(QStringLiteral("box: ") + kGeneralFailure + QStringLiteral(" ディスクの空き容量が不足しています。（") +
                           dir + QStringLiteral("/bigWK.MDB） 空き容量: ")))
      << out.toStdString();
  // The helper prints DBComp's return value as a result line.
  EXPECT_TRUE(out.contains(QStringLiteral("result: false"))) << out.toStdString();
  EXPECT_EQ(fileBytes(path), before);
  EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/bigWK.MDB")));
}

// The new generation is written before any older one moves: a copy that
// fails on a full disk rotates nothing away, leaves no partial file and is
// told with the room it needs.
TEST(MdbBackupFailureTest, AFailedCopyRotatesNothingAndIsLoggedAndTold) {
  const QString dir = testenv::freshDir(QStringLiteral("backupfull"));
  const QString path = dir + QStringLiteral("/voza_data.mdb");
  // A 64 KiB database against the same 16384 given to the helper.
  writeFile(path, QByteArray(64 * 1024, 'd'));
  // An existing generation that must still hold g1 afterwards, proving nothing moved.
  writeFile(path + QStringLiteral(".001"), "g1");

  QProcess run;
  // RV.log is read from this folder at the end.
  run.setWorkingDirectory(dir);
  run.start(testenv::helperProgram(QStringLiteral("db_limited_write")),
            {QStringLiteral("backup"), path, QStringLiteral("16384")});
  ASSERT_TRUE(run.waitForFinished(30000));
  EXPECT_EQ(run.exitCode(), 0);
  const QString out = QString::fromUtf8(run.readAllStandardOutput());
  EXPECT_TRUE(out.contains(QStringLiteral("バックアップを作成できませんでした。（") + path +
                           QStringLiteral(".001） 空き容量: ")))
      << out.toStdString();
  // The needed size is shown in whole MB: this 64 KiB file is expected to show 1 MB.
  EXPECT_TRUE(out.contains(QStringLiteral(" MB 必要な容量: 1 MB"))) << out.toStdString();

  EXPECT_EQ(fileBytes(path + QStringLiteral(".001")), "g1");
  EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".002")));
  // No file ending in .copying may remain.
  EXPECT_EQ(QDir(dir).entryList({QStringLiteral("*.copying")}, QDir::Files), QStringList());
  EXPECT_EQ(fileBytes(path).size(), 64 * 1024);
  EXPECT_TRUE(fileBytes(dir + QStringLiteral("/RV.log")).contains("\tMdbBackup\t"));
}

// FailIfExists leaves an existing target untouched and returns false; Overwrite replaces it; a
// missing source fails in either mode.
TEST(CopyFileTest, OverwritesOrRefusesAsAsked) {
  const QString dir = testenv::freshDir(QStringLiteral("copy"));
  writeFile(dir + QStringLiteral("/a"), "new");
  writeFile(dir + QStringLiteral("/b"), "old");
  EXPECT_FALSE(rv::Fun_blnCopyFile(dir + QStringLiteral("/a"), dir + QStringLiteral("/b"),
                                   rv::CopyMode::FailIfExists));
  EXPECT_EQ(fileBytes(dir + QStringLiteral("/b")), "old");
  EXPECT_TRUE(rv::Fun_blnCopyFile(dir + QStringLiteral("/a"), dir + QStringLiteral("/b"),
                                  rv::CopyMode::Overwrite));
  EXPECT_EQ(fileBytes(dir + QStringLiteral("/b")), "new");
  EXPECT_FALSE(rv::Fun_blnCopyFile(dir + QStringLiteral("/missing"), dir + QStringLiteral("/c"),
                                   rv::CopyMode::Overwrite));
}

// Backup generations: which numbered files exist before, what each holds
// afterwards ("src" = the current database, "gN" = former generation N).
struct BackupCase {
  const char* name;
  // Stored in settings().Sedai for the run; the cases show it as the number of numbered copies
  // kept, with 0 keeping none.
  int sedai;
  bool sourceExists;
  // Each number n becomes a three-digit suffix holding gN.
  QList<int> generationsBefore;
  QMap<QString, QString> after;  // suffix -> content; every other suffix must be gone
};
// A failing case is named in the test output by its name, not its bytes.
void PrintTo(const BackupCase& c, std::ostream* os) { *os << c.name; }

class MdbBackupTest : public ::testing::TestWithParam<BackupCase> {};

TEST_P(MdbBackupTest, RotatesGenerations) {
  const BackupCase& c = GetParam();
  const QString dir = testenv::freshDir(QStringLiteral("backup"));
  const QString path = dir + QStringLiteral("/RVHensaD.mdb");
  if (c.sourceExists) writeFile(path, "src");
  for (int n : c.generationsBefore)
    writeFile(path + QStringLiteral(".%1").arg(n, 3, 10, QLatin1Char('0')), "g" + QByteArray::number(n));
  // Written in every case and expected unchanged, so only numbered suffixes are ever rotated or
  // removed.
  writeFile(path + QStringLiteral(".bak"), "bak");
  const qint32 saved = rv::settings().Sedai;
  rv::settings().Sedai = c.sedai;

  rv::MdbBackup(path);
  // Settings are global, so the old value goes back straight after the call, before any check.
  rv::settings().Sedai = saved;

  QMap<QString, QString> expected = c.after;
  expected.insert(QStringLiteral("bak"), QStringLiteral("bak"));
  QMap<QString, QString> actual;
  // Collecting every suffix with its content lets one map comparison also catch suffixes that
  // should have gone.
  for (const QString& name : QDir(dir).entryList({QStringLiteral("RVHensaD.mdb.*")}, QDir::Files))
    actual.insert(name.mid(QStringLiteral("RVHensaD.mdb.").size()), QString::fromUtf8(fileBytes(dir + '/' + name)));
  EXPECT_EQ(actual, expected);
  if (c.sourceExists) EXPECT_EQ(fileBytes(path), "src");
}

// FullSetOfThree drops g3 and shifts g1 and g2 up one; LoweredFromFiveToTwo removes .003 to .005;
// MissingSourceStillRotates shifts but makes no .001.
INSTANTIATE_TEST_SUITE_P(
    Cases, MdbBackupTest,
    ::testing::Values(
        BackupCase{"FullSetOfThree", 3, true, {1, 2, 3},
                   {{"001", "src"}, {"002", "g1"}, {"003", "g2"}}},
        BackupCase{"FirstBackup", 3, true, {}, {{"001", "src"}}},
        BackupCase{"LoweredFromFiveToTwo", 2, true, {1, 2, 3, 4, 5}, {{"001", "src"}, {"002", "g1"}}},
        BackupCase{"ZeroKeepsNothing", 0, true, {1, 2}, {}},
        BackupCase{"MissingSourceStillRotates", 3, false, {1, 2}, {{"002", "g1"}, {"003", "g2"}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

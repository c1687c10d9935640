// Tests of the database access layer on real files, with real processes
// holding locks.
#include "DbTestUtil.h"
#include "LogReader.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "db/DbAccess.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using namespace dbtest;

namespace {

// Each test starts with an empty folder, a cleared log and a scripted prompter, and can pick out
// log entries by their source name and count boxes by a text fragment.
class DbAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testenv::freshDir(QStringLiteral("dbaccess"));
    // Cleared so the counts see only this test's entries.
    testenv::clearLog();
  }

  // Keeps log order; source names the routine that logged, e.g. DBOpn.
  QVector<testenv::LogEntry> entriesOf(const QString& source) const {
    QVector<testenv::LogEntry> found;
    for (const testenv::LogEntry& e : testenv::logEntries())
      if (e.source == source) found.push_back(e);
    return found;
  }

  int boxesContaining(const QString& fragment) const {
    int count = 0;
    for (const rv::MessageBox& box : prompter.boxes())
      if (box.text.contains(fragment)) ++count;
    return count;
  }

  QString dir;
  testenv::ScriptedPrompter prompter;
  testenv::ScopedPrompter scoped{prompter};
};

TEST_F(DbAccessTest, OpeningAMissingFileCreatesAnEmptyDatabase) {
  const QString path = dir + QStringLiteral("/new.mdb");
  bool ok = false;
  // By default DBOpn creates a missing file as an empty database.
  rv::DbHandle db = rv::DBOpn(path, ok);
  ASSERT_TRUE(ok);
  ASSERT_TRUE(db);
  EXPECT_TRUE(db->tableNames().isEmpty());
  ASSERT_TRUE(db->execute(QStringLiteral("CREATE TABLE T (name TEXT(10))")).ok());
  db->close();
  EXPECT_TRUE(QFileInfo::exists(path));

  // With noCreate the same kind of path is refused and logged.
  const QString other = dir + QStringLiteral("/other.mdb");
  // Preset to true so the check shows DBOpn sets it to false.
  ok = true;
  // The third argument is noCreate: the open fails, nothing is created and exactly one DBOpn entry
  // is logged.
  EXPECT_FALSE(rv::DBOpn(other, ok, true));
  EXPECT_FALSE(ok);
  EXPECT_FALSE(QFileInfo::exists(other));
  EXPECT_EQ(entriesOf(QStringLiteral("DBOpn")).size(), 1);
}

// A writer of the older rollback journal keeps every open out while it
// writes (files on the write-ahead log never do).
TEST_F(DbAccessTest, ALockHeldBrieflyIsWaitedOutALongOneFailsWith3050) {
  const QString path = dir + QStringLiteral("/locked.mdb");
  makeDatabase(path, {QStringLiteral("CREATE TABLE T (name TEXT(10))")});

  {
    auto locker = startHelper(QStringLiteral("db_locker"), {path, QStringLiteral("800"), QStringLiteral("rollback")},
                              QStringLiteral("locked"));
    bool ok = false;
    rv::DbHandle db = rv::DBOpn(path, ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(entriesOf(QStringLiteral("DBOpn")).isEmpty());
    // Guarded because ok is only expected, not asserted, so a null handle is never dereferenced.
    if (db) db->close();
    locker->waitForFinished(10000);
  }
  {
    auto locker = startHelper(QStringLiteral("db_locker"), {path, QStringLiteral("4000"), QStringLiteral("rollback")},
                              QStringLiteral("locked"));
    bool ok = true;
    rv::DbHandle db = rv::DBOpn(path, ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(db);
    const auto entries = entriesOf(QStringLiteral("DBOpn"));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].errorNumber, 3050);
    EXPECT_FALSE(entries[0].flag);
    EXPECT_TRUE(entries[0].text.startsWith(QStringLiteral("3050[") + path + QStringLiteral("]")))
        << entries[0].text.toStdString();
    EXPECT_TRUE(prompter.boxes().isEmpty());
    locker->waitForFinished(10000);
  }
}

TEST_F(DbAccessTest, AnUnrecognisedFileGetsOneCompactionAttemptThenFailsFatally) {
  const QString path = dir + QStringLiteral("/garbage.mdb");
  // 40 copies of a 27-byte line make 1080 bytes with no database header.
  const QByteArray garbage = QByteArray("this is no database at all\n").repeated(40);
  writeFile(path, garbage);

  bool ok = true;
  rv::DbHandle db = rv::DBOpn(path, ok);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(db);
  // The order runs: not recognised, then one compaction attempt that fails, then a fatal box with
  // the path in its title and a text ending in the system-exit line.
  EXPECT_EQ(boxesContaining(QStringLiteral("データベースが認識できません。最適化を行います")), 1);
  EXPECT_EQ(boxesContaining(QStringLiteral("データベースの最適化に失敗しました")), 1);
  ASSERT_EQ(boxesContaining(QStringLiteral("データベース最適化失敗しました。(") + path + QStringLiteral(")")), 1);
  // Safe to take the last box as the fatal one only after the ASSERT confirmed it appeared exactly
  // once.
  const rv::MessageBox fatal = prompter.lastBox();
  EXPECT_EQ(fatal.icon, rv::MsgIcon::Error);
  EXPECT_EQ(fatal.title, QStringLiteral("アイアンハーベスター - データベース最適化 (") + path + QStringLiteral(")"));
  EXPECT_TRUE(fatal.text.endsWith(QStringLiteral("\nシステムを終了します。")));

  const QString fatalText = QStringLiteral("データベース最適化失敗（") + path + QStringLiteral("）のため異常終了しました。");
  bool flaggedEntry = false;
  for (const auto& e : entriesOf(QStringLiteral("DBOpn")))
    if (e.text == fatalText && e.flag) flaggedEntry = true;
  // The fatal text must also be logged with its flag set.
  EXPECT_TRUE(flaggedEntry);
  EXPECT_EQ(fileBytes(path), garbage);
  EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/garbageWK.MDB")));
}

TEST_F(DbAccessTest, AnAccessFormatFileIsRefusedAndLeftUntouched) {
  const QString path = dir + QStringLiteral("/voza_this.mdb");
  QByteArray access(2048, '\0');
  // Beside the signature at offset 4, the first four bytes are set too; the compaction test fakes
  // one with zeros there.
  access.replace(0, 4, QByteArray("\x00\x01\x00\x00", 4));
  access.replace(4, 15, "Standard Jet DB");
  writeFile(path, access);

  bool ok = true;
  EXPECT_FALSE(rv::DBOpn(path, ok));
  EXPECT_FALSE(ok);
  ASSERT_EQ(prompter.boxes().size(), 1);
  EXPECT_TRUE(prompter.lastBox().text.contains(QStringLiteral("Access"))) << prompter.lastBox().text.toStdString();
  EXPECT_TRUE(prompter.lastBox().text.contains(path));
  EXPECT_EQ(fileBytes(path), access);
  EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/voza_thisWK.MDB")));
}

// A database with an empty table and one Horses row whose born is NULL, opened for each test and
// closed in TearDown.
class DbAccessRowsTest : public DbAccessTest {
 protected:
  void SetUp() override {
    DbAccessTest::SetUp();
    path = dir + QStringLiteral("/rows.mdb");
    makeDatabase(path, {
        QStringLiteral("CREATE TABLE Empty (name TEXT(10))"),
        QStringLiteral("CREATE TABLE Horses (id INTEGER, name TEXT(20), note TEXT(20), weight DOUBLE, "
                       "born DATETIME)"),
        QStringLiteral("INSERT INTO Horses (id, name, note, weight, born) "
                       "VALUES (1, 'ガイスト', 'keep', 480.5, NULL)"),
    });
    bool ok = false;
    db = rv::DBOpn(path, ok);
    // A fatal failure in SetUp keeps the test body from running with a null handle.
    ASSERT_TRUE(ok);
  }
  void TearDown() override {
    if (db) db->close();
  }

  QString path;
  rv::DbHandle db;
};

// TBChk gives 0 for missing, 1 for empty and 2 for rows, matches names without regard to case, and
// judges saved queries by the rows they return; missing names are never logged.
TEST_F(DbAccessRowsTest, TBChkTellsMissingEmptyAndFilledWithoutLoggingMissing) {
  EXPECT_EQ(rv::TBChk(*db, QStringLiteral("NoSuchTable")), 0);
  EXPECT_EQ(rv::TBChk(*db, QStringLiteral("Empty")), 1);
  EXPECT_EQ(rv::TBChk(*db, QStringLiteral("Horses")), 2);
  EXPECT_EQ(rv::TBChk(*db, QStringLiteral("horses")), 2);
  ASSERT_TRUE(db->createQuery(QStringLiteral("Q出走馬"), QStringLiteral("SELECT name FROM Horses WHERE id = 1")).ok());
  ASSERT_TRUE(db->createQuery(QStringLiteral("Q空"), QStringLiteral("SELECT name FROM Horses WHERE id = 99")).ok());
  EXPECT_EQ(rv::TBChk(*db, QStringLiteral("Q出走馬")), 2);
  EXPECT_EQ(rv::TBChk(*db, QStringLiteral("Q空")), 1);
  EXPECT_TRUE(entriesOf(QStringLiteral("TBChk")).isEmpty());
}

TEST_F(DbAccessRowsTest, TBQueGivesNullAsEmptyAndLogsAnUnknownField) {
  bool ok = false;
  rv::RsHandle rs = rv::TBOpr(*db, QStringLiteral("SELECT * FROM Horses"), ok);
  ASSERT_TRUE(ok);
  ok = false;
  // A NULL field comes back as an invalid QVariant with ok true; an unknown field also gives an
  // invalid value, but with ok false and one log entry.
  const QVariant born = rv::TBQue(*rs, QStringLiteral("born"), ok);
  EXPECT_TRUE(ok);
  EXPECT_FALSE(born.isValid());
  EXPECT_EQ(rv::TBQue(*rs, QStringLiteral("name"), ok).toString(), QStringLiteral("ガイスト"));

  EXPECT_FALSE(rv::TBQue(*rs, QStringLiteral("nothere"), ok).isValid());
  EXPECT_FALSE(ok);
  EXPECT_EQ(entriesOf(QStringLiteral("TBQue")).size(), 1);
  rs->close();
}

// TBGiv skips unknown names silently and leaves a field unchanged when given an empty value; text
// is converted for number and date fields.
TEST_F(DbAccessRowsTest, TBGivSkipsUnknownNamesLeavesEmptyValuesAndStoresDates) {
  bool ok = false;
  rv::RsHandle rs = rv::TBOpn(*db, QStringLiteral("Horses"), ok);
  ASSERT_TRUE(ok);
  ASSERT_TRUE(rs->edit().ok());
  rv::FieldRecord record;
  record.SetValue(QStringLiteral("NoSuchField"), QStringLiteral("x"));
  record.SetValue(QStringLiteral("name"), QStringLiteral("ダイヤ"));
  record.SetValue(QStringLiteral("note"), QString());
  record.SetValue(QStringLiteral("weight"), QStringLiteral("502"));
  record.SetValue(QStringLiteral("born"), QStringLiteral("2004/05/09 13:05:07"));
  EXPECT_TRUE(rv::TBGiv(*rs, record));
  ASSERT_TRUE(rs->update().ok());
  rs->close();

  rs = rv::TBOpr(*db, QStringLiteral("Horses"), ok);
  ASSERT_TRUE(ok);
  rv::FieldRecord back;
  ASSERT_TRUE(rv::TBTak(back, *rs));
  // Names are numbered from 1 in column order, so Name(1) is id.
  EXPECT_EQ(back.Count(), 5);
  EXPECT_EQ(back.Name(1), QStringLiteral("id"));
  EXPECT_EQ(back.Value(QStringLiteral("id")), QStringLiteral("1"));
  EXPECT_EQ(back.Value(QStringLiteral("name")), QStringLiteral("ダイヤ"));
  // Still "keep" because the empty value given above left the field as it was.
  EXPECT_EQ(back.Value(QStringLiteral("note")), QStringLiteral("keep"));
  EXPECT_EQ(back.Value(QStringLiteral("weight")), QStringLiteral("502"));
  EXPECT_EQ(back.Value(QStringLiteral("born")), QStringLiteral("2004/05/09 13:05:07"));
  EXPECT_TRUE(entriesOf(QStringLiteral("TBGiv")).isEmpty());
  rs->close();

  // A date field given text that is no date is a failure of TBGiv.
  rs = rv::TBOpn(*db, QStringLiteral("Horses"), ok);
  ASSERT_TRUE(rs->edit().ok());
  rv::FieldRecord bad;
  bad.SetValue(QStringLiteral("born"), QStringLiteral("not a date"));
  // Unparsable date text makes TBGiv return false and log once; cancelUpdate then drops the
  // pending edit.
  EXPECT_FALSE(rv::TBGiv(*rs, bad));
  rs->cancelUpdate();
  rs->close();
  EXPECT_EQ(entriesOf(QStringLiteral("TBGiv")).size(), 1);
}

// TBOpn failures are logged flagged, with text starting with the SQL; TBOpr failures are logged
// unflagged.
TEST_F(DbAccessRowsTest, TBOpnAndTBOprLogFailuresUnderTheirNames) {
  bool ok = true;
  EXPECT_FALSE(rv::TBOpn(*db, QStringLiteral("SELECT * FROM Missing"), ok));
  EXPECT_FALSE(ok);
  const auto opn = entriesOf(QStringLiteral("TBOpn"));
  ASSERT_EQ(opn.size(), 1);
  EXPECT_TRUE(opn[0].flag);
  EXPECT_TRUE(opn[0].text.startsWith(QStringLiteral("SELECT * FROM Missing "))) << opn[0].text.toStdString();

  ok = true;
  EXPECT_FALSE(rv::TBOpr(*db, QStringLiteral("Missing"), ok));
  EXPECT_FALSE(ok);
  const auto opr = entriesOf(QStringLiteral("TBOpr"));
  ASSERT_EQ(opr.size(), 1);
  EXPECT_FALSE(opr[0].flag);
}

}  // namespace

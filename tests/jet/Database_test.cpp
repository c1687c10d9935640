// The engine layer on real files: open and create with their errors, the
// shared/exclusive lock protocol, compaction, recordsets and editing,
// catalog objects, properties, transactions.
#include "jet/Database.h"
#include "jet/ExclusiveFileLock.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <sqlite3.h>

using namespace jet;

namespace {

// Records a test failure when create reports an error but does not stop the test; the caller still
// gets whatever create returned.
std::unique_ptr<Database> createDb(const QString& path) {
  Error err;
  auto db = Database::create(path, err);
  EXPECT_TRUE(err.ok()) << err.text.toStdString();
  return db;
}

// The ASSERT returns from this helper only: the failure is recorded with the statement, the error
// number and the text, and the calling test goes on.
void exec(Database& db, const QString& sql) {
  const Error err = db.execute(sql);
  ASSERT_TRUE(err.ok()) << sql.toStdString() << " -> " << err.number << " " << err.text.toStdString();
}

// The whole file as hex, compared before and after a refused open to show that nothing was
// written.
QString fileBytes(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return QString::fromLatin1(f.readAll().toHex());
}

}  // namespace

// Each bad path has its own number: a missing folder gives kBadPath, a missing file kFileNotFound,
// and 4096 bytes of 'x' give kUnrecognisedDb, with the file left byte for byte as it was.
TEST(DatabaseOpen, ErrorsForMissingFolderMissingFileGarbageAndAccessFiles) {
  const QString dir = testenv::freshDir(QStringLiteral("open"));
  Error err;
  EXPECT_EQ(Database::open(dir + "/none/x.mdb", err), nullptr);
  EXPECT_EQ(err.number, kBadPath);
  EXPECT_EQ(Database::open(dir + "/x.mdb", err), nullptr);
  EXPECT_EQ(err.number, kFileNotFound);

  QFile garbage(dir + "/garbage.mdb");
  garbage.open(QIODevice::WriteOnly);
  garbage.write(QByteArray(4096, 'x'));
  garbage.close();
  const QString before = fileBytes(dir + "/garbage.mdb");
  EXPECT_EQ(Database::open(dir + "/garbage.mdb", err), nullptr);
  EXPECT_EQ(err.number, kUnrecognisedDb);
  EXPECT_EQ(fileBytes(dir + "/garbage.mdb"), before);

  // A file that starts with the 20-byte header written here is refused with a message that names
  // the file and its format; compaction refuses it too, leaves it unchanged and creates no work
  // file.
  QFile access(dir + "/access.mdb");
  access.open(QIODevice::WriteOnly);
  access.write(QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(2000, '\0'));
  access.close();
  const QString accessBefore = fileBytes(dir + "/access.mdb");
  EXPECT_EQ(Database::open(dir + "/access.mdb", err), nullptr);
  EXPECT_EQ(err.number, kUnrecognisedDb);
  EXPECT_TRUE(err.text.contains("access.mdb")) << err.text.toStdString();
  EXPECT_TRUE(err.text.contains("Access-format")) << err.text.toStdString();
  EXPECT_EQ(compactDatabase(dir + "/access.mdb", dir + "/accessWK.MDB").number, kUnrecognisedDb);
  EXPECT_EQ(fileBytes(dir + "/access.mdb"), accessBefore);
  EXPECT_FALSE(QFile::exists(dir + "/accessWK.MDB"));

  // create never overwrites: an existing path gives kDatabaseExists.
  createDb(dir + "/made.mdb");
  EXPECT_EQ(Database::create(dir + "/made.mdb", err), nullptr);
  EXPECT_EQ(err.number, kDatabaseExists);
}

// A plain SQLite connection in rollback-journal mode holding an exclusive transaction must make
// open fail with kFileLocked; once it commits and closes, the same open succeeds.
TEST(DatabaseOpen, FileLockedByASqliteWriterReports3050) {
  const QString path = testenv::freshDir(QStringLiteral("locked")) + "/w.mdb";
  auto db = createDb(path);
  exec(*db, "CREATE TABLE t (a INTEGER)");
  db->close();
  sqlite3* writer = nullptr;
  ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &writer), SQLITE_OK);
  // A writer of the older rollback journal keeps readers out.
  ASSERT_EQ(sqlite3_exec(writer, "PRAGMA journal_mode=DELETE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  Error err;
  EXPECT_EQ(Database::open(path, err), nullptr);
  EXPECT_EQ(err.number, kFileLocked);
  sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(writer);
  EXPECT_NE(Database::open(path, err), nullptr);
}

// While a Database holds the file open, the exclusive lock reports InUse and compaction fails with
// kExclusiveInUse without writing the work file; once the lock is taken, open fails with
// kFileInUse.
TEST(DatabaseLocks, OpenDatabaseBlocksExclusiveLockAndCompaction) {
  const QString dir = testenv::freshDir(QStringLiteral("excl"));
  const QString path = dir + "/a.mdb";
  auto db = createDb(path);
  exec(*db, "CREATE TABLE t (a INTEGER)");
  exec(*db, "INSERT INTO t (a) VALUES (1)");
  ExclusiveFileLock lock;
  EXPECT_EQ(lock.tryAcquire(path), ExclusiveFileLock::Outcome::InUse);
  EXPECT_EQ(compactDatabase(path, dir + "/aWK.MDB").number, kExclusiveInUse);
  EXPECT_FALSE(QFile::exists(dir + "/aWK.MDB"));
  db->close();

  ASSERT_EQ(lock.tryAcquire(path), ExclusiveFileLock::Outcome::Locked);
  Error err;
  EXPECT_EQ(Database::open(path, err), nullptr);
  EXPECT_EQ(err.number, kFileInUse);
  // The caller keeps the lock through the swap; nobody opens the file meanwhile.
  ASSERT_TRUE(compactDatabase(path, dir + "/aWK.MDB", SourceLock::HeldByCaller).ok());
  ASSERT_TRUE(QFile::remove(path));
  ASSERT_TRUE(QFile::rename(dir + "/aWK.MDB", path));
  lock.release();

  // After the swap, the compacted file opens and still holds the one row.
  auto again = Database::open(path, err);
  ASSERT_NE(again, nullptr) << err.text.toStdString();
  auto rs = again->openRecordset("t", RecordsetType::Snapshot, err);
  ASSERT_NE(rs, nullptr);
  EXPECT_EQ(rs->recordCount(), 1);
}

TEST(Recordsets, FieldsMovesAndEditsOnTablesAndLinks) {
  const QString dir = testenv::freshDir(QStringLiteral("rs"));
  auto source = createDb(dir + "/src.mdb");
  // Two tables in src.mdb are linked into RV.mdb, one of them under another name, and the INSERT
  // through the link reports one affected row.
  exec(*source, "CREATE TABLE Sアドイン管理 (ソフトID TEXT(20), 名称 TEXT(50), パス TEXT(255), 買い目出力 TEXT(1), "
                "CONSTRAINT PrimaryKey PRIMARY KEY (ソフトID))");
  exec(*source, "CREATE TABLE P (ID COUNTER, MODE INTEGER, レースキー TEXT(8), 金額 INTEGER, 処理日時 DATETIME, 可 BIT)");
  source->close();
  auto db = createDb(dir + "/RV.mdb");
  ASSERT_TRUE(db->createLink("Sアドイン管理", dir + "/src.mdb", "Sアドイン管理").ok());
  ASSERT_TRUE(db->createLink("PAT通信tbl", dir + "/src.mdb", "P").ok());
  exec(*db, "INSERT INTO Sアドイン管理 ( ソフトID , 名称 , パス , 買い目出力 ) VALUES ( 'RVView' , 'RVデータビューワ' , "
            "'/opt/RVView.exe' , '0' );");
  EXPECT_EQ(db->recordsAffected(), 1);

  Error err;
  // A trailing semicolon and spaces are accepted. An empty result has both bof and eof set, and
  // moving or reading in it gives kNoCurrentRecord.
  auto empty = db->openRecordset("SELECT * FROM Sアドイン管理 WHERE 買い目出力 = '1' ; ", RecordsetType::Dynaset, err);
  ASSERT_TRUE(empty) << err.text.toStdString();
  EXPECT_TRUE(empty->bof());
  EXPECT_TRUE(empty->eof());
  EXPECT_EQ(empty->moveFirst().number, kNoCurrentRecord);
  empty->value("ソフトID", err);
  EXPECT_EQ(err.number, kNoCurrentRecord);

  // Add a request row through a dynaset of the link; the counter numbers it.
  auto pat = db->openRecordset("PAT通信tbl", RecordsetType::Dynaset, err);
  ASSERT_TRUE(pat) << err.text.toStdString();
  // Declared types map as DATETIME → Date, INTEGER → Long, TEXT → Text and BIT → Boolean.
  EXPECT_EQ(pat->fieldType(pat->fieldIndex("処理日時")), FieldType::Date);
  EXPECT_EQ(pat->fieldType(pat->fieldIndex("金額")), FieldType::Long);
  EXPECT_EQ(pat->fieldType(pat->fieldIndex("レースキー")), FieldType::Text);
  EXPECT_EQ(pat->fieldType(pat->fieldIndex("可")), FieldType::Boolean);
  ASSERT_TRUE(pat->addNew().ok());
  EXPECT_TRUE(pat->setValue("MODE", "4").ok());
  EXPECT_TRUE(pat->setValue("レースキー", "05042811").ok());
  EXPECT_TRUE(pat->setValue("処理日時", "2004/05/09 10:20:30").ok());
  // setValue converts text to the field's type; an unknown field, a non-number for a number field
  // and nine characters for TEXT(8) each fail with their own number, yet the pending row still
  // updates, and a second update without addNew gives kUpdateWithoutAddNew.
  EXPECT_EQ(pat->setValue("Nope", "1").number, kItemNotFound);
  EXPECT_EQ(pat->setValue("金額", "many").number, kConversionError);
  EXPECT_EQ(pat->setValue("レースキー", "050428111").number, kFieldTooSmall);
  ASSERT_TRUE(pat->update().ok());
  EXPECT_EQ(pat->update().number, kUpdateWithoutAddNew);
  pat->close();

  auto rows = db->openRecordset("SELECT * FROM PAT通信tbl", RecordsetType::Dynaset, err);
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->recordCount(), 1);
  // The COUNTER numbers the first row 1, field names match without regard to letter case ("mode"),
  // and 金額, never set, stays null.
  EXPECT_EQ(rows->value("ID", err).toInt(), 1);
  EXPECT_EQ(rows->value("mode", err).toInt(), 4);
  EXPECT_FALSE(rows->value("金額", err).isValid());  // null
  EXPECT_EQ(rows->value("処理日時", err).toDateTime(), QDateTime(QDate(2004, 5, 9), QTime(10, 20, 30)));
  // edit, setValue and update change the current row, and the same recordset shows the new value
  // at once.
  ASSERT_TRUE(rows->edit().ok());
  ASSERT_TRUE(rows->setValue("金額", 250).ok());
  ASSERT_TRUE(rows->update().ok());
  EXPECT_EQ(rows->value("金額", err).toInt(), 250);
  // Past the last row eof is set, and a further move gives kNoCurrentRecord.
  rows->moveNext();
  EXPECT_TRUE(rows->eof());
  EXPECT_EQ(rows->moveNext().number, kNoCurrentRecord);

  // A snapshot and a grouped query are read-only.
  auto snap = db->openRecordset("PAT通信tbl", RecordsetType::Snapshot, err);
  EXPECT_EQ(snap->addNew().number, kNotUpdatable);
  auto grouped = db->openRecordset("SELECT MODE, Count(*) AS n FROM PAT通信tbl GROUP BY MODE", RecordsetType::Dynaset, err);
  ASSERT_TRUE(grouped);
  EXPECT_EQ(grouped->edit().number, kNotUpdatable);
  // A fresh query finds the edited value, so the edit reached the linked file.
  EXPECT_EQ(db->openRecordset("SELECT ID FROM PAT通信tbl WHERE 金額 = 250", RecordsetType::Snapshot, err)->recordCount(), 1);

  // Adding a row whose key exists is refused with the key error.
  auto addins = db->openRecordset("Sアドイン管理", RecordsetType::Dynaset, err);
  ASSERT_TRUE(addins->addNew().ok());
  ASSERT_TRUE(addins->setValue("ソフトID", "RVVIEW").ok());  // keys ignore letter case
  EXPECT_EQ(addins->update().number, kDuplicateKey);
}

TEST(Catalog, LinksQueriesPropertiesAndTheirErrors) {
  const QString dir = testenv::freshDir(QStringLiteral("cat"));
  auto source = createDb(dir + "/voza.mdb");
  exec(*source, "CREATE TABLE T番組データ (レースキー TEXT(8))");
  exec(*source, "INSERT INTO T番組データ VALUES ('05042811')");
  ASSERT_TRUE(source->setProperty("Subject", "Ver7.2").ok());
  source->close();

  auto db = createDb(dir + "/RV.mdb");
  Error err;
  // A file with no properties set gives kPropertyNotFound for Subject.
  db->property("Subject", err);
  EXPECT_EQ(err.number, kPropertyNotFound);
  // A link to a missing table gives kObjectNotFound and one to a missing file kFileNotFound, and
  // neither leaves an object behind; names compare without regard to letter case, so t番組データ
  // collides with the existing link and gives kObjectExists.
  EXPECT_EQ(db->createLink("X", dir + "/voza.mdb", "Missing").number, kObjectNotFound);
  EXPECT_EQ(db->createLink("Y", dir + "/none.mdb", "T番組データ").number, kFileNotFound);
  EXPECT_FALSE(db->tableExists("X"));
  ASSERT_TRUE(db->createLink("T番組データ", dir + "/voza.mdb", "T番組データ").ok());
  EXPECT_EQ(db->createLink("t番組データ", dir + "/voza.mdb", "T番組データ").number, kObjectExists);
  ASSERT_TRUE(db->createQuery("Q本日", "SELECT レースキー FROM T番組データ").ok());
  EXPECT_EQ(db->createQuery("Q本日", "SELECT 1").number, kObjectExists);
  // createQuery checks the SQL and refuses broken text with kSyntaxError.
  EXPECT_EQ(db->createQuery("Qbad", "SELECT FROM").number, kSyntaxError);
  EXPECT_TRUE(db->tableExists("t番組データ"));
  EXPECT_TRUE(db->queryExists("q本日"));
  // The lists hold only the objects made here: the link and the query.
  EXPECT_EQ(db->tableNames(), QStringList{"T番組データ"});
  EXPECT_EQ(db->queryNames(), QStringList{"Q本日"});
  db->close();

  // The catalog and the properties live in the files.
  db = Database::open(dir + "/RV.mdb", err);
  ASSERT_TRUE(db);
  auto rs = db->openRecordset("Q本日", RecordsetType::Snapshot, err);
  ASSERT_TRUE(rs) << err.text.toStdString();
  EXPECT_EQ(rs->value("レースキー", err).toString(), QString("05042811"));
  auto voza = Database::open(dir + "/voza.mdb", err);
  // Property names also match without regard to letter case.
  EXPECT_EQ(voza->property("subject", err), QString("Ver7.2"));

  // Each misuse has its own number: dropping a missing table gives kTableNotExist, executing a
  // SELECT gives kCannotExecuteSelect, an unknown table gives kNotFound, an unknown column in
  // UPDATE gives kTooFewParameters, and deleting an unknown object gives kItemNotFound.
  EXPECT_EQ(db->execute("DROP TABLE 今週データ").number, kTableNotExist);
  EXPECT_EQ(db->execute("SELECT * FROM T番組データ").number, kCannotExecuteSelect);
  EXPECT_EQ(db->execute("DELETE * FROM Nowhere").number, kNotFound);
  EXPECT_EQ(db->execute("UPDATE T番組データ SET Nope = 1").number, kTooFewParameters);
  EXPECT_FALSE(db->openRecordset("Nowhere", RecordsetType::Snapshot, err));
  EXPECT_EQ(err.number, kNotFound);
  EXPECT_EQ(db->deleteObject("Nowhere").number, kItemNotFound);
  ASSERT_TRUE(db->execute("DROP TABLE T番組データ").ok());  // removes the link, not the source table
  EXPECT_FALSE(db->tableExists("T番組データ"));
  EXPECT_TRUE(voza->tableExists("T番組データ"));
  ASSERT_TRUE(db->deleteObject("Q本日").ok());
  EXPECT_FALSE(db->queryExists("Q本日"));
}

TEST(Transactions, RollbackUndoesAndCommitKeeps) {
  auto db = createDb(testenv::freshDir(QStringLiteral("tx")) + "/t.mdb");
  exec(*db, "CREATE TABLE t (a INTEGER)");
  // Transactions nest: the rollback undoes only the inner insert, the outer commit keeps the
  // first, and a commit with no transaction open gives error number 3034.
  ASSERT_TRUE(db->beginTrans().ok());
  exec(*db, "INSERT INTO t (a) VALUES (1)");
  ASSERT_TRUE(db->beginTrans().ok());
  exec(*db, "INSERT INTO t (a) VALUES (2)");
  ASSERT_TRUE(db->rollback().ok());
  ASSERT_TRUE(db->commitTrans().ok());
  Error err;
  EXPECT_EQ(db->openRecordset("SELECT a FROM t", RecordsetType::Snapshot, err)->recordCount(), 1);
  EXPECT_EQ(db->commitTrans().number, 3034);
}

TEST(BadInput, QuotesAndBrokenStatementsLeaveTheFileIntact) {
  auto db = createDb(testenv::freshDir(QStringLiteral("bad")) + "/b.mdb");
  exec(*db, "CREATE TABLE t (k TEXT(8), memo MEMO, CONSTRAINT PrimaryKey PRIMARY KEY (k))");
  exec(*db, "INSERT INTO t (k, memo) VALUES ('1', 'a')");
  const QString hostile = "x'); DROP TABLE t; --";
  // sqlQuote escapes the text so that it is stored exactly as given.
  exec(*db, "UPDATE t SET memo = " + sqlQuote(hostile) + " WHERE k = '1'");
  Error err;
  auto rs = db->openRecordset("t", RecordsetType::Snapshot, err);
  EXPECT_EQ(rs->value("memo", err).toString(), hostile);
  // Unescaped, the same text is a syntax error and changes nothing.
  EXPECT_EQ(db->execute("UPDATE t SET memo = '" + hostile + "' WHERE k = '1'").number, kSyntaxError);
  EXPECT_EQ(db->execute("UPDATE t SET memo = 'It's' WHERE k = '1'").number, kSyntaxError);
  // A misspelled statement gives kUnsupported and an unknown function kUndefinedFunction.
  EXPECT_EQ(db->execute("SELEC * FROM t").number, kUnsupported);
  EXPECT_EQ(db->execute("UPDATE t SET memo = Frob(1)").number, kUndefinedFunction);
  // None of the failed statements changed the table: it still has one row with the same memo.
  rs = db->openRecordset("t", RecordsetType::Snapshot, err);
  ASSERT_TRUE(rs);
  EXPECT_EQ(rs->recordCount(), 1);
  EXPECT_EQ(rs->value("memo", err).toString(), hostile);
  // A memo keeps texts that look like numbers.
  exec(*db, "INSERT INTO t (k, memo) VALUES ('2', '0012')");
  rs = db->openRecordset("SELECT memo FROM t WHERE k = '2'", RecordsetType::Snapshot, err);
  // The column is reported as Memo, and the text keeps its leading zeros.
  EXPECT_EQ(rs->value(0, err).toString(), QString("0012"));
  EXPECT_EQ(rs->fieldType(0), FieldType::Memo);
}

TEST(Links, SourcesAreAttachedOnDemandTenAtATime) {
  const QString dir = testenv::freshDir(QStringLiteral("links"));
  auto db = createDb(dir + "/RV.mdb");
  // Each link points at a file of its own, so every query below needs a different attachment.
  for (int i = 0; i < 12; ++i) {
    auto source = createDb(dir + QStringLiteral("/s%1.mdb").arg(i));
    exec(*source, QStringLiteral("CREATE TABLE t%1 (名前 TEXT(10))").arg(i));
    exec(*source, QStringLiteral("INSERT INTO t%1 VALUES ('Row%1')").arg(i));
    source->close();
    ASSERT_TRUE(db->createLink(QStringLiteral("L%1").arg(i), dir + QStringLiteral("/s%1.mdb").arg(i),
                               QStringLiteral("t%1").arg(i)).ok());
  }
  Error err;
  // Twelve sources one after the other: older attachments make room.
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 12; ++i) {
      // Two rounds over twelve files force attachments made earlier to be dropped and made again;
      // the query asks for 'row%1' while the rows hold 'Row%1'.
      auto rs = db->openRecordset(QStringLiteral("SELECT 名前 FROM L%1 WHERE 名前 = 'row%1'").arg(i),
                                  RecordsetType::Snapshot, err);
      ASSERT_TRUE(rs) << err.text.toStdString();
      EXPECT_EQ(rs->recordCount(), 1) << i;  // text compares ignore letter case
    }
  // One statement over eleven files is more than SQLite can attach.
  QString sql = "SELECT L0.名前 FROM L0";
  // The query names L0 to L10, eleven files.
  for (int i = 1; i < 11; ++i) sql += QStringLiteral(", L%1").arg(i);
  EXPECT_FALSE(db->openRecordset(sql, RecordsetType::Snapshot, err));
  EXPECT_TRUE(err.text.contains("more than 10")) << err.text.toStdString();
  // A source open through a link counts as open: it cannot be compacted.
  EXPECT_EQ(compactDatabase(dir + "/s0.mdb", dir + "/s0WK.MDB").number, kExclusiveInUse);
  db->close();
  // Once the linking database is closed, the source can be compacted.
  EXPECT_TRUE(compactDatabase(dir + "/s0.mdb", dir + "/s0WK.MDB").ok());
}

TEST(Recordsets, LargeResultsAreCountedAndReadToTheEnd) {
  auto db = createDb(testenv::freshDir(QStringLiteral("large")) + "/l.mdb");
  exec(*db, "CREATE TABLE t (n INTEGER)");
  // One transaction around the 4500 inserts.
  ASSERT_TRUE(db->beginTrans().ok());
  for (int i = 0; i < 4500; ++i) exec(*db, QStringLiteral("INSERT INTO t (n) VALUES (%1)").arg(i));
  ASSERT_TRUE(db->commitTrans().ok());
  Error err;
  auto rs = db->openRecordset("SELECT n FROM t ORDER BY n DESC", RecordsetType::Dynaset, err);
  ASSERT_TRUE(rs);
  // recordCount gives the full count right after opening. Reading to eof then sees every row in
  // descending order, so the last value is 0, and moveLast returns to that row.
  EXPECT_EQ(rs->recordCount(), 4500);
  long long seen = 0, last = -1;
  for (; !rs->eof(); rs->moveNext()) {
    last = rs->value(0, err).toLongLong();
    ++seen;
  }
  EXPECT_EQ(seen, 4500);
  EXPECT_EQ(last, 0);
  ASSERT_TRUE(rs->moveLast().ok());
  EXPECT_EQ(rs->value(0, err).toLongLong(), 0);
  // A second dynaset on the same table edits its last row, and a new snapshot then finds the value
  // -1.
  auto other = db->openRecordset("t", RecordsetType::Dynaset, err);
  ASSERT_TRUE(other->moveLast().ok());
  ASSERT_TRUE(other->edit().ok());
  ASSERT_TRUE(other->setValue("n", -1).ok());
  ASSERT_TRUE(other->update().ok());
  EXPECT_EQ(db->openRecordset("SELECT n FROM t WHERE n = -1", RecordsetType::Snapshot, err)->recordCount(), 1);
}

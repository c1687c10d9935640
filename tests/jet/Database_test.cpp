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

std::unique_ptr<Database> createDb(const QString& path) {
  Error err;
  auto db = Database::create(path, err);
  EXPECT_TRUE(err.ok()) << err.text.toStdString();
  return db;
}

void exec(Database& db, const QString& sql) {
  const Error err = db.execute(sql);
  ASSERT_TRUE(err.ok()) << sql.toStdString() << " -> " << err.number << " " << err.text.toStdString();
}

QString fileBytes(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return QString::fromLatin1(f.readAll().toHex());
}

}  // namespace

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

  createDb(dir + "/made.mdb");
  EXPECT_EQ(Database::create(dir + "/made.mdb", err), nullptr);
  EXPECT_EQ(err.number, kDatabaseExists);
}

TEST(DatabaseOpen, FileLockedByASqliteWriterReports3050) {
  const QString path = testenv::freshDir(QStringLiteral("locked")) + "/w.mdb";
  auto db = createDb(path);
  exec(*db, "CREATE TABLE t (a INTEGER)");
  db->close();
  sqlite3* writer = nullptr;
  ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &writer), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(writer, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  Error err;
  EXPECT_EQ(Database::open(path, err), nullptr);
  EXPECT_EQ(err.number, kFileLocked);
  sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(writer);
  EXPECT_NE(Database::open(path, err), nullptr);
}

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

  auto again = Database::open(path, err);
  ASSERT_NE(again, nullptr) << err.text.toStdString();
  auto rs = again->openRecordset("t", RecordsetType::Snapshot, err);
  ASSERT_NE(rs, nullptr);
  EXPECT_EQ(rs->recordCount(), 1);
}

// Rebuilding RV.mdb: code tables with their keys, request tables, saved
// queries, a second rebuild, and a file held open by another process.
#include "SchemaFixture.h"

#include "LogReader.h"
#include "TestEnvironment.h"
#include "db/SavedQueries.h"
#include "db/WorkingSchema.h"
#include "settings/AppSettings.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>

using namespace schematest;

namespace {

// Sorts case-insensitively, so name lists compare the same whatever order the engine returns them
// in.
QStringList sorted(QStringList l) {
  l.sort(Qt::CaseInsensitive);
  return l;
}

// SHA-256 of the whole file; a file that cannot be opened gives an empty array.
QByteArray fileHash(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

class WorkingSchemaTest : public SchemaTest {
 protected:
  void SetUp() override {
    SchemaTest::SetUp();
    // The VOZA paths point at a folder of their own with no VOZA files copied in, as these tests
    // only build RV.mdb.
    useFreshInstallation(testenv::freshDir("voza-unused"));
  }
  QString rvPath() const { return rv::settings().RvMdbPath; }
};

TEST_F(WorkingSchemaTest, BuildsCodeTablesRequestTablesAndQueriesFromNothing) {
  // CheckDatabaseRV must create RV.mdb when none exists, and write no log entry.
  ASSERT_FALSE(QFile::exists(rvPath()));
  rv::CheckDatabaseRV();
  ASSERT_TRUE(QFile::exists(rvPath()));
  EXPECT_TRUE(testenv::logEntries().isEmpty());

  auto db = openDb(rvPath());
  ASSERT_TRUE(db);
  // Exactly five tables are expected, next to the 18 saved queries checked below.
  EXPECT_EQ(sorted(db->tableNames()),
            sorted({"C見習印", "C芝ダ障害", "C性別", "PAT通信tbl", "PAT通信tblWK"}));

  QStringList expectedQueries;
  for (const rv::SavedQuery& q : rv::workingDatabaseQueries()) expectedQueries << q.name;
  EXPECT_EQ(expectedQueries.size(), 18);
  EXPECT_EQ(sorted(db->queryNames()), sorted(expectedQueries));

  struct CodeRows {
    const char* table;
    const char* code;
    const char* text;
    QStringList texts;
  };
  // Each code table must hold codes '1' to '3' with these texts, in code order.
  const QVector<CodeRows> codes = {
      {"C見習印", "印コード", "印", {"☆", "△", "▲"}},
      {"C芝ダ障害", "芝ダ障害コード", "芝ダート", {"芝", "ダ", "障害"}},
      {"C性別", "性別コード", "性別", {"牡", "牝", "セ"}},
  };
  for (const CodeRows& c : codes) {
    SCOPED_TRACE(c.table);
    const auto r = rows(*db, QString("SELECT * FROM %1 ORDER BY %2").arg(c.table, c.code));
    ASSERT_EQ(r.size(), 3);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(r[i].value(c.code).toString(), QString::number(i + 1));
      EXPECT_EQ(r[i].value(c.text).toString(), c.texts[i]);
    }
    // The primary index refuses a second row with a code that exists.
    exec(*db, QString("INSERT INTO %1 (%2, %3) VALUES ('1', 'x')").arg(c.table, c.code, c.text));
    // The refused row raises no engine error, since exec passes; only the affected count of 0
    // shows the refusal.
    EXPECT_EQ(db->recordsAffected(), 0);
  }

  // PAT通信tbl numbers its requests itself; the work table keeps the number
  // it is given, and its "ID" index is not unique.
  exec(*db, "INSERT INTO PAT通信tbl (MODE, レースキー, 金額) VALUES (4, '05261101', 100)");
  exec(*db, "INSERT INTO PAT通信tbl (MODE, レースキー, 金額) VALUES (4, '05261102', 100)");
  const auto ids = column(*db, "SELECT ID FROM PAT通信tbl ORDER BY ID", "ID");
  ASSERT_EQ(ids.size(), 2);
  // Two inserts without an ID must get increasing IDs.
  EXPECT_LT(ids[0].toLongLong(), ids[1].toLongLong());
  exec(*db, "INSERT INTO PAT通信tblWK (ID, MODE, 金額) VALUES (7, 5, 100)");
  exec(*db, "INSERT INTO PAT通信tblWK (ID, MODE) VALUES (7, 5)");
  EXPECT_EQ(rows(*db, "SELECT * FROM PAT通信tblWK WHERE ID = 7").size(), 2);
}

TEST_F(WorkingSchemaTest, SecondRebuildLeavesTheSameObjectsAndAnEmptyQueue) {
  rv::CheckDatabaseRV();
  QStringList tables, queries;
  {
    auto db = openDb(rvPath());
    tables = sorted(db->tableNames());
    queries = sorted(db->queryNames());
    // Queues a request and adds an extra table before the second rebuild.
    exec(*db, "INSERT INTO PAT通信tbl (MODE, レースキー) VALUES (4, '05261101')");
    exec(*db, "CREATE TABLE 今週データ (レースキー TEXT(8))");
    db->close();
  }

  // The second rebuild must give the same tables and queries, so the added table is gone. The
  // request queue must be empty, the code rows still three, and no log written.
  rv::CheckDatabaseRV();
  auto db = openDb(rvPath());
  EXPECT_EQ(sorted(db->tableNames()), tables);
  EXPECT_EQ(sorted(db->queryNames()), queries);
  EXPECT_TRUE(rows(*db, "PAT通信tbl").isEmpty());
  EXPECT_EQ(rows(*db, "C性別").size(), 3);
  EXPECT_TRUE(testenv::logEntries().isEmpty());
}

TEST_F(WorkingSchemaTest, FileHeldOpenByAnotherProgramIsLeftAsItWas) {
  rv::CheckDatabaseRV();
  {
    auto db = openDb(rvPath());
    exec(*db, "INSERT INTO PAT通信tbl (MODE, レースキー) VALUES (4, '05261101')");
    db->close();
  }
  // The hash is taken after the connection closes, so the stored file already holds the queued
  // request.
  const QByteArray before = fileHash(rvPath());

  QProcess holder;
  holder.start(testenv::helperProgram("hold_database_open"), {rvPath()});
  // The helper prints "ready" once it holds the file, so waiting for that line makes the rebuild
  // run while the file is held.
  ASSERT_TRUE(holder.waitForReadyRead(10000));
  ASSERT_EQ(holder.readLine().trimmed(), "ready");

  rv::CheckDatabaseRV();

  // Closing its input lets the helper release the file and exit.
  holder.closeWriteChannel();
  ASSERT_TRUE(holder.waitForFinished(10000));

  // The file bytes must be unchanged, with one log entry from CheckDatabaseRV and the queued
  // request still in place.
  EXPECT_EQ(fileHash(rvPath()), before);
  const auto entries = testenv::logEntries();
  ASSERT_EQ(entries.size(), 1);
  EXPECT_EQ(entries[0].source, "CheckDatabaseRV");
  auto db = openDb(rvPath());
  EXPECT_EQ(rows(*db, "PAT通信tbl").size(), 1);
}

}  // namespace

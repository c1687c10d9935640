// Several processes on one database file at once: the resident request
// process polling, writers and a reader in loops, while this process takes
// a consistent copy and tries a compaction.
#include "DbTestUtil.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "db/Compaction.h"
#include "jet/Database.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

using namespace dbtest;

namespace {

const QString kInUse = QStringLiteral("データベースが使用されているために、最適化が実行できませんでした。\n"
                                      "最適化を行わずに処理を続行します。");

// "done N FAILED" of a finished loop helper, with its standard error.
struct LoopResult {
  long long rounds = -1, failed = -1;
  QString errors;
};

LoopResult finish(QProcess& p) {
  EXPECT_TRUE(p.waitForFinished(30000));
  LoopResult r;
  r.errors = QString::fromLocal8Bit(p.readAllStandardError());
  const QStringList words = QString::fromLocal8Bit(p.readAllStandardOutput()).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
  const qsizetype at = words.lastIndexOf(QStringLiteral("done"));
  if (at >= 0 && at + 2 < words.size()) {
    r.rounds = words[at + 1].toLongLong();
    r.failed = words[at + 2].toLongLong();
  }
  return r;
}

}  // namespace

TEST(SharedFile, WritersReadersAndTheResidentProcessShareOneFileWithoutFailures) {
  const QString dir = testenv::freshDir(QStringLiteral("shared"));
  const QString path = dir + QStringLiteral("/RV.mdb");
  makeDatabase(path, {QStringLiteral("CREATE TABLE Shared (n LONG, writer TEXT(20))"),
                      QStringLiteral("CREATE TABLE PAT通信tbl (ID COUNTER , MODE INTEGER, 年月日 TEXT(8), "
                                     "レースキー TEXT(8), 式別 TEXT(50), 馬枠 TEXT(50), 金額 INTEGER, 処理日時 DATETIME)")});
  testenv::ScriptedPrompter prompter;
  testenv::ScopedPrompter scoped(prompter);

  QProcess resident;
  resident.start(testenv::builtProgram(QStringLiteral("ZUVeru.exe")),
                 {QStringLiteral("--database"), path, QStringLiteral("--interval"), QStringLiteral("20")});
  ASSERT_TRUE(resident.waitForStarted(10000));
  const QString ms = QStringLiteral("3000");
  auto writerA = startHelper(QStringLiteral("db_loop"), {QStringLiteral("write"), path, QStringLiteral("A"), ms},
                             QStringLiteral("started"));
  auto writerB = startHelper(QStringLiteral("db_loop"), {QStringLiteral("write"), path, QStringLiteral("B"), ms},
                             QStringLiteral("started"));
  auto reader = startHelper(QStringLiteral("db_loop"), {QStringLiteral("read"), path, ms}, QStringLiteral("started"));

  // Meanwhile: a compaction attempt takes its "in use" path, and a copy
  // taken while the writers commit is one consistent snapshot.
  QThread::msleep(500);
  EXPECT_TRUE(rv::DBComp(path));
  ASSERT_EQ(prompter.boxes().size(), 1);
  EXPECT_EQ(prompter.lastBox().text, kInUse);
  const QString copy = dir + QStringLiteral("/RV.mdb.001");
  ASSERT_TRUE(rv::Fun_blnCopyFile(path, copy, rv::CopyMode::FailIfExists));
  EXPECT_EQ(rawScalar(copy, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
  EXPECT_FALSE(QFileInfo::exists(copy + QStringLiteral("-wal")));
  // Each writer's rows in the copy are 1..k without a gap (a transaction's
  // two rows are both there or both missing).
  for (const char* tag : {"A", "B"}) {
    const QString where = QStringLiteral(" FROM Shared WHERE writer = '%1'").arg(QLatin1String(tag));
    EXPECT_EQ(rawScalar(copy, "SELECT count(*)" + where), rawScalar(copy, "SELECT coalesce(max(n), 0)" + where)) << tag;
  }

  const LoopResult a = finish(*writerA), b = finish(*writerB), r = finish(*reader);
  resident.write("END\n");
  resident.closeWriteChannel();
  EXPECT_TRUE(resident.waitForFinished(10000));

  EXPECT_EQ(a.failed, 0) << a.errors.toStdString();
  EXPECT_EQ(b.failed, 0) << b.errors.toStdString();
  EXPECT_EQ(r.failed, 0) << r.errors.toStdString();
  EXPECT_GT(a.rounds, 50);
  EXPECT_GT(b.rounds, 50);
  EXPECT_GT(r.rounds, 50);
  // Every write is in the file, once.
  EXPECT_EQ(rawScalar(path, "SELECT count(*) FROM Shared WHERE writer = 'A'"), QString::number(a.rounds));
  EXPECT_EQ(rawScalar(path, "SELECT count(DISTINCT n) FROM Shared WHERE writer = 'A'"), QString::number(a.rounds));
  EXPECT_EQ(rawScalar(path, "SELECT count(*) FROM Shared WHERE writer = 'B'"), QString::number(b.rounds));
  EXPECT_EQ(rawScalar(path, "SELECT count(DISTINCT n) FROM Shared WHERE writer = 'B'"), QString::number(b.rounds));

  // Once everyone has gone the compaction runs and keeps every row.
  prompter.clear();
  EXPECT_TRUE(rv::DBComp(path));
  EXPECT_TRUE(prompter.boxes().isEmpty());
  EXPECT_EQ(rawScalar(path, "SELECT count(*) FROM Shared"), QString::number(a.rounds + b.rounds));
  EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal")));
}

TEST(SharedFile, AWriterWaitsForAnotherAndFailsWith3050OnlyPastTheWait) {
  const QString path = testenv::freshDir(QStringLiteral("writers")) + QStringLiteral("/w.mdb");
  makeDatabase(path, {QStringLiteral("CREATE TABLE Shared (n LONG, writer TEXT(20))")});
  jet::Error err;
  auto db = jet::Database::open(path, err);
  ASSERT_TRUE(db);
  struct Case {
    const char* hold;
    bool written;
  };
  for (const Case c : {Case{"700", true}, Case{"7000", false}}) {
    auto locker = startHelper(QStringLiteral("db_locker"), {path, QString::fromLatin1(c.hold)}, QStringLiteral("locked"));
    // Reading is never kept waiting by the writer.
    QElapsedTimer timer;
    timer.start();
    auto rs = db->openRecordset(QStringLiteral("SELECT Count(*) FROM Shared"), jet::RecordsetType::Snapshot, err);
    EXPECT_TRUE(rs) << err.text.toStdString();
    EXPECT_LT(timer.elapsed(), 300);
    err = db->execute(QStringLiteral("INSERT INTO Shared (n, writer) VALUES (1, '%1')").arg(QLatin1String(c.hold)));
    EXPECT_EQ(err.ok(), c.written) << c.hold << ": " << err.number << " " << err.text.toStdString();
    if (!c.written) EXPECT_EQ(err.number, jet::kFileLocked);
    locker->waitForFinished(15000);
  }
}

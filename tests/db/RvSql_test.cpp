// rv-sql as a user runs it: the built program with real arguments, its
// standard output, standard error and exit code.
#include "DbTestUtil.h"
#include "TestEnvironment.h"
#include "db/DbAccess.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>

using namespace dbtest;

namespace {

struct ToolRun {
  // -1 remains only if the struct is built without a run.
  int exitCode = -1;
  QString out, err;
};

// Runs the built tool and waits up to 30 seconds; an unfinished run fails the test but still
// returns what was read.
ToolRun rvSql(const QStringList& args) {
  QProcess process;
  process.start(testenv::builtProgram(QStringLiteral("rv-sql")), args);
  EXPECT_TRUE(process.waitForFinished(30000));
  return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
          QString::fromUtf8(process.readAllStandardError())};
}

TEST(RvSqlTest, RunsStatementsAndPrintsRowsAsTabSeparatedLines) {
  const QString path = testenv::freshDir(QStringLiteral("rvsql")) + QStringLiteral("/RV.mdb");

  // A statement prints "records affected: N"; creating the missing file is part of the first run.
  ToolRun r = rvSql({path, QStringLiteral("CREATE TABLE 馬 (番号 INTEGER, 名前 TEXT(20), 斤量 DOUBLE, 日付 DATETIME)")});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, QStringLiteral("records affected: 0\n"));
  EXPECT_TRUE(QFileInfo::exists(path));

  r = rvSql({path, QStringLiteral("INSERT INTO 馬 (番号, 名前, 斤量, 日付) VALUES (1, 'ガイスト', 57.5, '2004/05/09')")});
  EXPECT_EQ(r.out, QStringLiteral("records affected: 1\n"));
  rvSql({path, QStringLiteral("INSERT INTO 馬 (番号, 斤量) VALUES (2, 0.1)")});
  // Both existing rows are copied as 11 and 12, so 2 are affected, and the later WHERE 番号 < 10
  // leaves them out.
  r = rvSql({path, QStringLiteral("INSERT INTO 馬 (番号, 名前) SELECT 番号 + 10, 名前 FROM 馬")});
  EXPECT_EQ(r.out, QStringLiteral("records affected: 2\n"));

  r = rvSql({path, QStringLiteral("SELECT 番号, 名前, 斤量, 日付 FROM 馬 WHERE 番号 < 10 ORDER BY 番号")});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  // A header line, then tab-separated rows: NULLs print as empty fields and dates as yyyy-MM-dd
  // hh:mm:ss.
  EXPECT_EQ(r.out, QStringLiteral("番号\t名前\t斤量\t日付\n"
                                  "1\tガイスト\t57.5\t2004-05-09 00:00:00\n"
                                  "2\t\t0.1\t\n"));
  EXPECT_TRUE(r.err.isEmpty());

  r = rvSql({path, QStringLiteral("SELECT Count(*) AS n FROM 馬 WHERE 名前 IS NULL")});
  // Two NULL names: row 2 and its copy 12.
  EXPECT_EQ(r.out, QStringLiteral("n\n2\n"));

  // Translation with the database's names: a link reaches its source file.
  const QString source = QFileInfo(path).absolutePath() + QStringLiteral("/voza_this.mdb");
  makeDatabase(source, {QStringLiteral("CREATE TABLE T番組データ (レースキー TEXT(8))")});
  bool ok = false;
  rv::DbHandle db = rv::DBOpn(path, ok);
  ASSERT_TRUE(ok);
  ASSERT_TRUE(db->createLink(QStringLiteral("T番組データ"), source, QStringLiteral("T番組データ")).ok());
  db->close();
  // With --translate the tool prints the translated SQL, where the linked table is expected as AS
  // "T番組データ".
  r = rvSql({path, QStringLiteral("--translate"), QStringLiteral("SELECT レースキー FROM T番組データ")});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains(QStringLiteral("AS \"T番組データ\""))) << r.out.toStdString();
}

TEST(RvSqlTest, ReportsErrorsOnStandardErrorWithExitCodeOne) {
  const QString dir = testenv::freshDir(QStringLiteral("rvsql"));
  const QString path = dir + QStringLiteral("/RV.mdb");

  // Errors go to standard error as "error N: " with exit code 1, and nothing reaches standard
  // output.
  ToolRun r = rvSql({path, QStringLiteral("SELECT * FROM NoSuchTable")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.out.isEmpty());
  EXPECT_TRUE(r.err.startsWith(QStringLiteral("error 3078: "))) << r.err.toStdString();

  // An Access-format file: the box goes to standard error, the file stays.
  const QString access = dir + QStringLiteral("/old.mdb");
  QByteArray bytes(1024, '\0');
  bytes.replace(4, 15, "Standard Jet DB");
  writeFile(access, bytes);
  r = rvSql({access, QStringLiteral("SELECT 1")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("Access"))) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains(QStringLiteral("error 3343: "))) << r.err.toStdString();
  EXPECT_EQ(fileBytes(access), bytes);

  // A database with no statement prints the usage text and exits with 2.
  r = rvSql({path});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(r.err.contains(QStringLiteral("Usage: rv-sql")));
}

TEST(RvSqlTest, TranslatesWithoutADatabaseAndHasHelp) {
  const QString dir = testenv::freshDir(QStringLiteral("rvsql"));
  QProcess process;
  // The empty working folder makes any file the tool created show up in the listing checked below.
  process.setWorkingDirectory(dir);
  process.start(testenv::builtProgram(QStringLiteral("rv-sql")),
                {QStringLiteral("--translate"), QStringLiteral("SELECT [名前] & 'x' FROM [馬] WHERE [番号] Mod 2 = 1")});
  ASSERT_TRUE(process.waitForFinished(30000));
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  const QString sql = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
  EXPECT_TRUE(sql.startsWith(QStringLiteral("SELECT"))) << sql.toStdString();
  EXPECT_TRUE(sql.contains(QStringLiteral("\"名前\""))) << sql.toStdString();
  EXPECT_TRUE(sql.contains(QStringLiteral("FROM \"馬\""))) << sql.toStdString();
  EXPECT_TRUE(QDir(dir).entryList(QDir::Files).isEmpty());

  // A syntax error in translate mode exits with 1 and an error line.
  ToolRun r = rvSql({QStringLiteral("--translate"), QStringLiteral("SELEC oops")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.startsWith(QStringLiteral("error "))) << r.err.toStdString();

  r = rvSql({QStringLiteral("--help")});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(r.out.contains(QStringLiteral("--translate")));
}

}  // namespace

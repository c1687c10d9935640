/*
 * Lets the database tests build files through the engine layer, check results independently of it
 * through the SQLite C API or raw bytes, and start helper processes known to be ready before a
 * test goes on. Failures are reported by gtest macros inside the helpers, naming the statement or
 * program at fault.
 */
#include "DbTestUtil.h"

#include "TestEnvironment.h"
#include "db/DbAccess.h"

#include <gtest/gtest.h>

#include <QFile>

#include <sqlite3.h>

namespace dbtest {

void makeDatabase(const QString& path, const QStringList& statements) {
  bool ok = false;
  rv::DbHandle db = rv::DBOpn(path, ok);
  // ASSERT here returns only from this helper, which is why it returns void; the calling test
  // keeps running.
  ASSERT_TRUE(ok) << path.toStdString();
  ASSERT_TRUE(db->beginTrans().ok());
  for (const QString& sql : statements) {
    const jet::Error err = db->execute(sql);
    ASSERT_TRUE(err.ok()) << sql.toStdString() << ": " << err.text.toStdString();
  }
  ASSERT_TRUE(db->commitTrans().ok());
  db->close();
}

QByteArray fileBytes(const QString& path) {
  QFile file(path);
  // A missing file gives an empty array, so tests can compare against empty instead of checking
  // existence first.
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

QString rawScalar(const QString& path, const QString& sql) {
  sqlite3* db = nullptr;
  QString result;
  // Read-only mode means a missing file is not created and the check cannot change the database.
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
      SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_type(stmt, 0) != SQLITE_NULL) {
      result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    } else if (stmt == nullptr) {
      ADD_FAILURE() << sql.toStdString() << ": " << sqlite3_errmsg(db);
    }
    sqlite3_finalize(stmt);
  }
  // Called even after a failed open, because SQLite may still hand back a connection that must be
  // released.
  sqlite3_close(db);
  return result;
}

std::unique_ptr<QProcess> startHelper(const QString& name, const QStringList& args,
                                      const QString& readyLine) {
  auto process = std::make_unique<QProcess>();
  process->setProcessChannelMode(QProcess::SeparateChannels);
  process->start(testenv::helperProgram(name), args);
  EXPECT_TRUE(process->waitForStarted(10000)) << name.toStdString();
  QByteArray seen;
  // Output is gathered across reads, since the ready line may arrive split; each wait allows 10
  // seconds of silence before the test is failed and the process returned anyway.
  while (!seen.contains(readyLine.toUtf8())) {
    if (!process->waitForReadyRead(10000)) {
      ADD_FAILURE() << name.toStdString() << " never printed " << readyLine.toStdString()
                    << "; stderr: " << process->readAllStandardError().toStdString();
      break;
    }
    seen += process->readAllStandardOutput();
  }
  return process;
}

}  // namespace dbtest

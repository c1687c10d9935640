// Entry points of the engine layer: open and create database files,
// compaction into a new file, and quoting of values for SQL text.
#include "jet/Database.h"

#include "jet/Connection.h"
#include "jet/DatabaseFiles.h"
#include "jet/ExclusiveFileLock.h"
#include "jet/SqliteDatabase.h"
#include "jet/SqliteErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace jet {

std::unique_ptr<Database> Database::open(const QString& path, Error& err) {
  auto connection = Connection::open(path, Connection::Mode::OpenExisting, err);
  if (!connection) return nullptr;
  return std::make_unique<SqliteDatabase>(std::move(connection));
}

std::unique_ptr<Database> Database::create(const QString& path, Error& err) {
  auto connection = Connection::open(path, Connection::Mode::CreateNew, err);
  if (!connection) return nullptr;
  return std::make_unique<SqliteDatabase>(std::move(connection));
}

Error compactDatabase(const QString& sourcePath, const QString& targetPath, SourceLock lock) {
  const QFileInfo source(sourcePath);
  if (!source.exists()) {
    if (!source.absoluteDir().exists()) return Error::make(kBadPath, QStringLiteral("'%1' is not a valid path").arg(sourcePath));
    return Error::make(kFileNotFound, QStringLiteral("Could not find file '%1'").arg(sourcePath));
  }
  const QFileInfo target(targetPath);
  if (target.exists()) return Error::make(kDatabaseExists, QStringLiteral("Database '%1' already exists").arg(targetPath));
  if (!target.absoluteDir().exists()) return Error::make(kBadPath, QStringLiteral("'%1' is not a valid path").arg(targetPath));

  ExclusiveFileLock ownLock;
  if (lock == SourceLock::Acquire) {
    QString why;
    switch (ownLock.tryAcquire(sourcePath, &why)) {
      case ExclusiveFileLock::Outcome::Locked: break;
      case ExclusiveFileLock::Outcome::InUse:
        return Error::make(kExclusiveInUse,
                           QStringLiteral("The database '%1' is opened by another user or process").arg(sourcePath));
      case ExclusiveFileLock::Outcome::Failed:
        return Error::make(kCannotOpen, QStringLiteral("Cannot open '%1': %2").arg(sourcePath, why));
    }
  }
  // Read only now: while the source is locked, no connection of this process
  // has it open, so the descriptor used for reading drops no record locks.
  if (isAccessFormatFile(sourcePath)) return accessFormatError(sourcePath);
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(source.absoluteFilePath().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
  Error err;
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, "VACUUM INTO ?", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
      const QByteArray t = target.absoluteFilePath().toUtf8();
      sqlite3_bind_text(stmt, 1, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
      rc = sqlite3_step(stmt);
      if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) err = errorFromSqlite(db, rc, sourcePath);
    sqlite3_finalize(stmt);
  } else {
    err = errorFromSqlite(db, rc, sourcePath);
  }
  sqlite3_close_v2(db);
  if (err) {
    if (err.number == kUnrecognisedDb) err.text = QStringLiteral("Unrecognized database format '%1'").arg(sourcePath);
    // The compacted copy is what found no room.
    if (err.number == kDiskFull)
      err = diskFullError(target.absoluteFilePath(), QStringLiteral("compacted copy of '%1'").arg(sourcePath));
    removeDatabaseFile(targetPath);  // a partial copy is of no use
  }
  return err;
}

QString sqlQuote(const QString& value) {
  QString s = value;
  s.replace(u'\'', QStringLiteral("''"));
  return u'\'' + s + u'\'';
}

}  // namespace jet

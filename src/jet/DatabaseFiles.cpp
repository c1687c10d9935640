// Consistent copies and removal of database files (see DatabaseFiles.h).
#include "jet/DatabaseFiles.h"

#include "jet/SharedFileLock.h"
#include "jet/SqliteErrors.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

#include <QRegularExpression>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace jet {

namespace {

constexpr int kLockWaitMs = 2000;    // a compaction of the source ends first
constexpr int kBusyWaitMs = 5000;

bool isSqliteFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

Error byteCopy(const QString& source, const QString& temporary) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::copy_file(fs::path(QFile::encodeName(source).toStdString()), fs::path(QFile::encodeName(temporary).toStdString()),
                fs::copy_options::overwrite_existing, ec);
  if (ec && isDiskFullErrno(ec.value())) return diskFullError(temporary, QString::fromStdString(ec.message()));
  if (ec) return Error::make(kGeneral, QStringLiteral("Cannot copy '%1': %2").arg(source, QString::fromStdString(ec.message())));
  return {};
}

// The online backup of SQLite in one step: one read transaction of the
// source, so the copy is one snapshot; writers of the source go on.
Error snapshotCopy(const QString& source, const QString& temporary) {
  sqlite3* from = nullptr;
  sqlite3* to = nullptr;
  Error err;
  int rc = sqlite3_open_v2(QFile::encodeName(source).constData(), &from, SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) err = errorFromSqlite(from, rc, source);
  if (!err) {
    sqlite3_busy_timeout(from, kBusyWaitMs);
    rc = sqlite3_open_v2(QFile::encodeName(temporary).constData(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                         nullptr);
    if (rc != SQLITE_OK) err = errorFromSqlite(to, rc, temporary);
  }
  if (!err) {
    sqlite3_busy_timeout(to, kBusyWaitMs);
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup) {
      err = errorFromSqlite(to, sqlite3_errcode(to), temporary);
    } else {
      rc = sqlite3_backup_step(backup, -1);
      sqlite3_backup_finish(backup);
      if (rc != SQLITE_DONE) err = errorFromSqlite(to, rc, source);
    }
  }
  if (!err) {
    // The copy is a file on its own: no log beside it.
    sqlite3_exec(to, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
  }
  sqlite3_close_v2(to);
  sqlite3_close_v2(from);
  // A source whose pages cannot be read as a database is damaged.
  if (err.number == kUnrecognisedDb)
    err = Error::make(kDamagedDatabase, QStringLiteral("The database '%1' is damaged (%2)").arg(source, err.text));
  return err;
}

}  // namespace

bool syncFile(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

void syncFolderOf(const QString& path) {
  const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                        O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

QStringList sideFiles(const QString& path) {
  return {path + QStringLiteral("-wal"), path + QStringLiteral("-shm"), path + QStringLiteral("-journal")};
}

void removeSideFiles(const QString& path) {
  for (const QString& side : sideFiles(path)) ::unlink(QFile::encodeName(side).constData());
}

bool removeDatabaseFile(const QString& path) {
  if (::unlink(QFile::encodeName(path).constData()) != 0 && QFileInfo::exists(path)) return false;
  removeSideFiles(path);
  return true;
}

Error checkDatabaseFile(const QString& path, const QString& subject) {
  if (!isSqliteFile(path)) return {};
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  QStringList findings;
  if (rc == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    // At most a few findings: one is enough to refuse the file.
    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(5)", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
      while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        findings << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
      sqlite3_finalize(stmt);
    }
  }
  Error err;
  if (rc != SQLITE_OK && rc != SQLITE_DONE) {
    const int primary = rc & 0xff;
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
      err = Error::make(kDamagedDatabase, QStringLiteral("The database '%1' is damaged (%2)")
                                              .arg(subject, QString::fromUtf8(sqlite3_errmsg(db))));
    else
      err = errorFromSqlite(db, rc, subject);
  } else if (findings != QStringList{QStringLiteral("ok")}) {
    err = Error::make(kDamagedDatabase,
                      QStringLiteral("The database '%1' is damaged (%2)").arg(subject, findings.join(QStringLiteral("; "))));
  }
  sqlite3_close_v2(db);
  return err;
}

QString temporaryCopyName(const QString& target) {
  return QFileInfo(target).absoluteFilePath() + QStringLiteral(".%1.copying").arg(::getpid());
}

qint64 temporaryCopyOwner(const QString& fileName) {
  static const QRegularExpression form(QStringLiteral("^.+\\.([0-9]{1,18})\\.copying$"));
  const QRegularExpressionMatch m = form.match(fileName);
  return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}

bool isEmptyDatabaseFile(const QString& path) {
  const QFileInfo info(path);
  if (!info.isFile()) return false;
  // A new file's first writes may still be in its log only. The engine
  // layer's own catalog tables ("_jet_...") are no tables of the user.
  if (info.size() == 0 && !QFileInfo::exists(path + QStringLiteral("-wal"))) return true;
  if (info.size() != 0 && !isSqliteFile(path)) return false;
  sqlite3* db = nullptr;
  bool empty = false;
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                           "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' AND name NOT LIKE '\\_jet\\_%' ESCAPE '\\'", -1, &stmt, nullptr) ==
        SQLITE_OK) {
      if (sqlite3_step(stmt) == SQLITE_ROW) empty = sqlite3_column_int64(stmt, 0) == 0;
      sqlite3_finalize(stmt);
    }
  }
  sqlite3_close_v2(db);
  return empty;
}

Error snapshotDatabaseFile(const QString& source, const QString& temporary) {
  const QFileInfo from(source);
  if (!from.isFile()) {
    if (!from.absoluteDir().exists()) return Error::make(kBadPath, QStringLiteral("'%1' is not a valid path").arg(source));
    return Error::make(kFileNotFound, QStringLiteral("Could not find file '%1'").arg(source));
  }
  // What a crash or a full disk can leave: never a copy to keep.
  if (isEmptyDatabaseFile(source))
    return Error::make(kDamagedDatabase, QStringLiteral("The database '%1' is empty (no tables)").arg(source));
  removeDatabaseFile(temporary);
  Error err;
  bool checked = false;
  {
    // The shared lock keeps a compaction from swapping the source mid-copy.
    const std::shared_ptr<SharedFileLock> lock = SharedFileLock::acquire(from.absoluteFilePath(), kLockWaitMs, err);
    if (err) return err;
    checked = isSqliteFile(source) && !lock->accessFormat();
    err = checked ? snapshotCopy(from.absoluteFilePath(), temporary) : byteCopy(source, temporary);
  }
  // The check reads the snapshot itself: exactly what would be kept.
  if (!err && checked) err = checkDatabaseFile(temporary, source);
  if (!err && !syncFile(temporary))
    err = Error::make(kGeneral, QStringLiteral("Cannot write '%1' to disk").arg(temporary));
  if (err) removeDatabaseFile(temporary);
  return err;
}

Error copyDatabaseFile(const QString& source, const QString& target, CopyTarget mode) {
  const QFileInfo from(source);
  if (!from.isFile()) {
    if (!from.absoluteDir().exists()) return Error::make(kBadPath, QStringLiteral("'%1' is not a valid path").arg(source));
    return Error::make(kFileNotFound, QStringLiteral("Could not find file '%1'").arg(source));
  }
  if (mode == CopyTarget::FailIfExists && QFileInfo::exists(target))
    return Error::make(kDatabaseExists, QStringLiteral("Database '%1' already exists").arg(target));
  const QFileInfo to(target);
  if (!to.absoluteDir().exists()) return Error::make(kBadPath, QStringLiteral("'%1' is not a valid path").arg(target));

  // Written under a temporary name in the target's folder, then put in
  // place by one rename (or link, which never replaces a file).
  const QString temporary = temporaryCopyName(to.absoluteFilePath());
  Error err = snapshotDatabaseFile(source, temporary);
  // A copy that found no room names the file it makes and the room it needs.
  if (err.number == kDiskFull)
    err = diskFullError(to.absoluteFilePath(), QStringLiteral("copy of '%1'").arg(source), from.size());
  if (err) return err;
  const QByteArray tmpName = QFile::encodeName(temporary);
  const QByteArray targetName = QFile::encodeName(to.absoluteFilePath());
  if (mode == CopyTarget::FailIfExists) {
    if (::link(tmpName.constData(), targetName.constData()) != 0)
      err = QFileInfo::exists(target) ? Error::make(kDatabaseExists, QStringLiteral("Database '%1' already exists").arg(target))
                                      : Error::make(kGeneral, QStringLiteral("Cannot create '%1'").arg(target));
  } else {
    removeSideFiles(to.absoluteFilePath());
    if (::rename(tmpName.constData(), targetName.constData()) != 0)
      err = Error::make(kGeneral, QStringLiteral("Cannot replace '%1'").arg(target));
  }
  if (!err) syncFolderOf(to.absoluteFilePath());
  removeDatabaseFile(temporary);
  return err;
}

}  // namespace jet

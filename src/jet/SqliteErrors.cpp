// SQLite result codes and system errors -> Jet errors (see SqliteErrors.h).
#include "jet/SqliteErrors.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>

#include <cerrno>
#include <cstring>

#include <sqlite3.h>

namespace jet {

namespace {

// Integer division truncates, so 1,572,864 bytes reads as 1 MB.
qint64 megabytes(qint64 bytes) { return bytes / 1024 / 1024; }

QString systemText(int systemErrno) { return QString::fromLocal8Bit(std::strerror(systemErrno)); }

// The error number a file of `schema` kept from its last failed system
// call: the database file's own, else its rollback journal's or write-ahead
// log's (where a write of a transaction goes first). 0 when none is kept.
int lastFileErrno(sqlite3* db, const QByteArray& schema) {
  int number = 0;
  // The database file's own number wins when it is nonzero; otherwise the journal or write-ahead
  // log is asked.
  if (sqlite3_file_control(db, schema.constData(), SQLITE_FCNTL_LAST_ERRNO, &number) == SQLITE_OK && number) return number;
  sqlite3_file* journal = nullptr;
  // No journal file, or one without methods, gives 0, not an error.
  if (sqlite3_file_control(db, schema.constData(), SQLITE_FCNTL_JOURNAL_POINTER, &journal) != SQLITE_OK || !journal ||
      !journal->pMethods)
    return 0;
  number = 0;
  // The journal's xFileControl is called directly because sqlite3_file_control addresses the
  // schema's main file.
  if (journal->pMethods->xFileControl(journal, SQLITE_FCNTL_LAST_ERRNO, &number) != SQLITE_OK) return 0;
  return number;
}

}  // namespace

bool isDiskFullErrno(int systemErrno) {
  // All three numbers mean a write found no room, so they share the disk-full error.
  return systemErrno == ENOSPC || systemErrno == EDQUOT || systemErrno == EFBIG;
}

qint64 freeBytesFor(const QString& path) {
  QDir dir = QFileInfo(path).absoluteDir();
  // The path may name a file in folders not yet made, so climb to the nearest existing folder. For
  // example, /data/new/x.db with no /data/new uses /data. The loop stops at the root or when cdUp
  // fails.
  while (!dir.exists() && !dir.isRoot()) {
    if (!dir.cdUp()) break;
  }
  const QStorageInfo storage(dir.absolutePath());
  // An unknown drive gives -1, which diskFullError then leaves out of its text.
  if (!storage.isValid()) return -1;
  return storage.bytesAvailable();
}

Error diskFullError(const QString& file, const QString& cause, qint64 neededBytes) {
  QString text = QStringLiteral("Not enough space on disk (disk full): '%1'").arg(file);
  const qint64 free = freeBytesFor(file);
  if (free >= 0) text += QStringLiteral(", %1 MB free").arg(megabytes(free));
  // Adds one megabyte less a byte before truncating, so the needed size rounds up: 1 byte shows as
  // 1 MB, and 1,048,577 bytes shows as 2 MB.
  if (neededBytes >= 0) text += QStringLiteral(", %1 MB needed").arg(megabytes(neededBytes + 1024 * 1024 - 1));
  if (!cause.isEmpty()) text += QStringLiteral(" (%1)").arg(cause);
  Error err = Error::make(kDiskFull, text);
  err.file = file;
  return err;
}

int systemErrnoOf(sqlite3* db, int rc, const char* schema) {
  // Masking drops the extended bits, so SQLITE_IOERR_WRITE (778) also counts as SQLITE_IOERR (10).
  // Every other code gives 0 without asking the connection.
  if (!db || (rc & 0xff) != SQLITE_IOERR) return 0;
  if (const int number = sqlite3_system_errno(db)) return number;
  return lastFileErrno(db, QByteArray(schema));
}

Error errorFromSqlite(sqlite3* db, int rc, const QString& subject) {
  // Without a connection only the generic text for `rc` is available.
  const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
  // Only the "main" schema's files are asked for a system error number here.
  return errorFromSqlite(rc, systemErrnoOf(db, rc, "main"), msg, subject);
}

Error errorFromSqlite(int rc, int systemErrno, const QString& msg, const QString& subject) {
  // Compiled once; DotMatchesEverythingOption lets the raised text span lines.
  static const QRegularExpression raised(QStringLiteral("^jet:(\\d+):(.*)$"),
                                         QRegularExpression::DotMatchesEverythingOption);
  // A "jet:<n>:" message from our SQL functions takes precedence over whatever result code came
  // with it.
  if (const auto m = raised.match(msg); m.hasMatch()) return Error::make(m.captured(1).toInt(), m.captured(2));
  const int primary = rc & 0xff;
  switch (primary) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return Error::make(kFileLocked, QStringLiteral("Could not lock file '%1': it is in use (%2)").arg(subject, msg));
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return Error::make(kUnrecognisedDb, QStringLiteral("Unrecognized database format '%1' (%2)").arg(subject, msg));
    case SQLITE_FULL:
      return diskFullError(subject, msg);
    case SQLITE_IOERR:
      // An I/O error caused by a full disk, quota or size limit becomes 3026, with the system's
      // text appended to SQLite's message.
      if (isDiskFullErrno(systemErrno)) return diskFullError(subject, msg + QStringLiteral(": ") + systemText(systemErrno));
      return Error::make(kDiskError,
                         QStringLiteral("Disk or network error on '%1' (%2)")
                             .arg(subject, systemErrno ? msg + QStringLiteral(": ") + systemText(systemErrno) : msg));
    case SQLITE_CANTOPEN:
      return Error::make(kCannotOpen, QStringLiteral("Cannot open the database file '%1' (%2)").arg(subject, msg));
    case SQLITE_READONLY:
      return Error::make(kNotUpdatable, QStringLiteral("Cannot update: the database is read-only (%1)").arg(msg));
    case SQLITE_CONSTRAINT:
      // NOT NULL failures are told apart only by the message text; any other constraint message
      // maps to duplicate key.
      if (msg.contains(QLatin1String("NOT NULL")))
        return Error::make(kNullInRequiredField, QStringLiteral("A required field cannot contain a Null value (%1)").arg(msg));
      return Error::make(kDuplicateKey,
                         QStringLiteral("The changes would create duplicate values in a key (%1)").arg(msg));
    default: break;
  }
  // These message tests are reached only for codes the switch passes over, such as plain
  // SQLITE_ERROR, and they are tried in this order.
  if (msg.startsWith(QLatin1String("no such table")))
    return Error::make(kNotFound, QStringLiteral("The database engine cannot find the input table or query (%1)").arg(msg));
  if (msg.startsWith(QLatin1String("no such column")))
    return Error::make(kTooFewParameters, QStringLiteral("Too few parameters: unknown name (%1)").arg(msg));
  if (msg.contains(QLatin1String("already exists")))
    return Error::make(kObjectExists, QStringLiteral("Object already exists (%1)").arg(msg));
  if (msg.startsWith(QLatin1String("no such index")))
    return Error::make(kTableNotExist, QStringLiteral("Cannot find table or constraint (%1)").arg(msg));
  if (msg.startsWith(QLatin1String("duplicate column name")))
    return Error::make(kFieldExists, QStringLiteral("Field already exists (%1)").arg(msg));
  return Error::make(kGeneral, QStringLiteral("Database engine error: %1 [%2]").arg(msg, subject));
}

}  // namespace jet

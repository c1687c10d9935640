// SQLite result code -> Jet error (see SqliteErrors.h).
#include "jet/SqliteErrors.h"

#include <QRegularExpression>

#include <sqlite3.h>

namespace jet {

Error errorFromSqlite(sqlite3* db, int rc, const QString& subject) {
  const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
  static const QRegularExpression raised(QStringLiteral("^jet:(\\d+):(.*)$"),
                                         QRegularExpression::DotMatchesEverythingOption);
  if (const auto m = raised.match(msg); m.hasMatch()) return Error::make(m.captured(1).toInt(), m.captured(2));
  const int primary = rc & 0xff;
  switch (primary) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return Error::make(kFileLocked, QStringLiteral("Could not lock file '%1': it is in use (%2)").arg(subject, msg));
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return Error::make(kUnrecognisedDb, QStringLiteral("Unrecognized database format '%1' (%2)").arg(subject, msg));
    case SQLITE_CANTOPEN:
      return Error::make(kCannotOpen, QStringLiteral("Cannot open the database file '%1' (%2)").arg(subject, msg));
    case SQLITE_READONLY:
      return Error::make(kNotUpdatable, QStringLiteral("Cannot update: the database is read-only (%1)").arg(msg));
    case SQLITE_CONSTRAINT:
      if (msg.contains(QLatin1String("NOT NULL")))
        return Error::make(kNullInRequiredField, QStringLiteral("A required field cannot contain a Null value (%1)").arg(msg));
      return Error::make(kDuplicateKey,
                         QStringLiteral("The changes would create duplicate values in a key (%1)").arg(msg));
    default: break;
  }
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

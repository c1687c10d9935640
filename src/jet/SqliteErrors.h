// Conversion of SQLite result codes and messages, and of the system errors
// of our own file writes, into Jet errors: the one place where this happens.
//
//   SQLite                              Jet
//   ----------------------------------  -------------------------------------
//   message "jet:<n>:<text>"            n (raised by our SQL functions)
//   BUSY, LOCKED                        3050 could not lock file
//   NOTADB, CORRUPT                     3343 unrecognized database format
//   CANTOPEN                            3024 / 3044 / 3051
//   READONLY                            3027 read-only
//   FULL; IOERR with ENOSPC, EDQUOT     3026 not enough space on disk
//     or EFBIG
//   IOERR (other)                       3043 disk or network error
//   CONSTRAINT (UNIQUE, PRIMARY KEY)    3022 duplicate key
//   CONSTRAINT (NOT NULL)               3314 null in required field
//   "no such table"                     3078 input table or query not found
//   "no such column"                    3061 too few parameters (unknown name)
//   "already exists"                    3012 object exists
//   "no such index"                     3371 cannot find table or constraint
//   "duplicate column name"             3380 field already exists
//   anything else                       3000 with SQLite's text
#pragma once

#include "jet/JetError.h"

#include <QString>

struct sqlite3;

namespace jet {

// The Jet error for result code `rc` of a call on `db` (whose message and
// system error number are read); `subject` (a path or statement) is named
// in the text.
Error errorFromSqlite(sqlite3* db, int rc, const QString& subject);
// The same from what was read off the connection: SQLite's `message` and
// the system's error number `systemErrno` (0 when there is none).
Error errorFromSqlite(int rc, int systemErrno, const QString& message, const QString& subject);

// The system error number behind an I/O error `rc` of a call on `db`:
// SQLite's own record of it, else the one kept by the file of `schema`
// ("main" or an attached name) or its journal or write-ahead log. 0 when
// `rc` is no I/O error or no number is known.
int systemErrnoOf(sqlite3* db, int rc, const char* schema);

// True for the system error numbers of a write that found no room: a full
// disk (ENOSPC), a used-up quota (EDQUOT) or the file size limit (EFBIG).
bool isDiskFullErrno(int systemErrno);

// 3026 for `file`: the text says "disk full", names the file and the free
// space of its drive, and `neededBytes` when known (>= 0); `cause` is the
// system's or engine's own text. The error's `file` is set to `file`.
Error diskFullError(const QString& file, const QString& cause, qint64 neededBytes = -1);

// Bytes free to this process on the drive that holds `path` (a file that
// may not exist yet: its nearest existing folder is used); -1 when unknown.
qint64 freeBytesFor(const QString& path);

}  // namespace jet

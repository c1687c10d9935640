// Conversion of SQLite result codes and messages into Jet errors: the one
// place where this happens.
//
//   SQLite                              Jet
//   ----------------------------------  -------------------------------------
//   message "jet:<n>:<text>"            n (raised by our SQL functions)
//   BUSY, LOCKED                        3050 could not lock file
//   NOTADB, CORRUPT                     3343 unrecognized database format
//   CANTOPEN                            3024 / 3044 / 3051
//   READONLY                            3027 read-only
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

// The Jet error for result code `rc` of a call on `db` (whose message is
// read); `subject` (a path or statement) is named in the text.
Error errorFromSqlite(sqlite3* db, int rc, const QString& subject);

}  // namespace jet

// Streams the rows of one table of an Access file into the table of the
// same name in an open SQLite connection, with one prepared statement, so
// that memory stays flat however many rows the table holds.
#pragma once

#include "accessimport/AccessFile.h"

#include <functional>

struct sqlite3;

namespace rv::accessimport {

// Inserts every row of `table` into main."<table>" of `db` (the caller
// holds the transaction). `onRows` is told the rows written so far every
// few thousand rows. False with `error` naming the file, the table and the
// row when a row cannot be read or written.
bool copyTableRows(sqlite3* db, const AccessFile& file, const AccessTable& table,
                   const std::function<void(qint64)>& onRows, qint64& rows, QString& error);

// Runs `sql` on `db`; false with `error` (SQLite's text and the statement).
bool runSql(sqlite3* db, const QString& sql, QString& error);

// The single value of a query (count(*) ...), -1 when it fails.
qint64 queryNumber(sqlite3* db, const QString& sql);

// SQL quoting of an identifier: "name" with any quote doubled.
QString quoteName(const QString& name);

}  // namespace rv::accessimport

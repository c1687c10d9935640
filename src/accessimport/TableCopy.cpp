// Row streaming into SQLite (see TableCopy.h).
#include "accessimport/TableCopy.h"

#include "platform/Log.h"

#include <sqlite3.h>

namespace rv::accessimport {

namespace {

// Progress is reported each time the written count reaches a multiple of this, after 4096, 8192
// and so on; the end of the copy reports the total once more.
constexpr qint64 kProgressEvery = 4096;

// Finalizes the statement on every return path; finalizing a null statement, as after a failed
// prepare, is a no-op in SQLite.
struct Statement {
  sqlite3_stmt* st = nullptr;
  ~Statement() { sqlite3_finalize(st); }
};

bool bindValue(sqlite3_stmt* st, int index, const CellValue& v) {
  switch (v.kind) {
    case CellValue::Kind::Null: return sqlite3_bind_null(st, index) == SQLITE_OK;
    case CellValue::Kind::Integer: return sqlite3_bind_int64(st, index, v.integer) == SQLITE_OK;
    case CellValue::Kind::Real: return sqlite3_bind_double(st, index, v.real) == SQLITE_OK;
    case CellValue::Kind::Text: {
      // A zero-length text stays a text, never a Null.
      static const char16_t empty = 0;
      const void* data = v.text.empty() ? &empty : static_cast<const void*>(v.text.data());
      // The length is in bytes, two per UTF-16 unit, so "ab" gives 4. SQLITE_STATIC makes SQLite
      // use the buffer without copying it, so the row must live until the step, which the row
      // callback runs before it returns.
      return sqlite3_bind_text16(st, index, data, static_cast<int>(v.text.size() * 2), SQLITE_STATIC) == SQLITE_OK;
    }
    case CellValue::Kind::Blob:
      return sqlite3_bind_blob(st, index, v.blob.isEmpty() ? "" : v.blob.constData(), static_cast<int>(v.blob.size()),
                               SQLITE_STATIC) == SQLITE_OK;
  }
  // Reached only for a kind outside the enum; the caller then reports the row as not writable.
  return false;
}

}  // namespace

QString quoteName(const QString& name) {
  QString out = name;
  out.replace(u'"', QStringLiteral("\"\""));
  return u'"' + out + u'"';
}

bool runSql(sqlite3* db, const QString& sql, QString& error) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK) return true;
  error = QString::fromUtf8(message ? message : sqlite3_errmsg(db)) + QStringLiteral(" [") + sql + u']';
  sqlite3_free(message);
  return false;
}

qint64 queryNumber(sqlite3* db, const QString& sql) {
  Statement s;
  if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &s.st, nullptr) != SQLITE_OK) return -1;
  if (sqlite3_step(s.st) != SQLITE_ROW) return -1;
  return sqlite3_column_int64(s.st, 0);
}

bool copyTableRows(sqlite3* db, const AccessFile& file, const AccessTable& table,
                   const std::function<void(qint64)>& onRows, qint64& rows, QString& error) {
  rows = 0;
  QStringList marks;
  // One placeholder per declared column; values bind by position, column i of the row to parameter
  // i + 1.
  for (size_t i = 0; i < table.columns.size(); ++i) marks << QStringLiteral("?");
  const QString sql = QStringLiteral("INSERT INTO main.%1 VALUES (%2)").arg(quoteName(table.name), marks.join(u','));
  Statement insert;
  if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &insert.st, nullptr) != SQLITE_OK) {
    error = QStringLiteral("%1: table %2: %3").arg(file.path(), table.name, QString::fromUtf8(sqlite3_errmsg(db)));
    logError(QStringLiteral("copyTableRows"), 3000, error);
    return false;
  }
  qint64 written = 0;
  QString rowError;
  const bool read = file.readRows(
      table.name,
      [&](const std::vector<CellValue>& row) {
        for (size_t i = 0; i < row.size(); ++i) {
          if (!bindValue(insert.st, static_cast<int>(i) + 1, row[i])) {
            rowError = QString::fromUtf8(sqlite3_errmsg(db));
            return false;
          }
        }
        const int rc = sqlite3_step(insert.st);
        // Reset at once, whatever the step returned, so the statement is ready for the next row.
        sqlite3_reset(insert.st);
        if (rc != SQLITE_DONE) {
          rowError = QString::fromUtf8(sqlite3_errmsg(db));
          return false;
        }
        ++written;
        if (onRows && written % kProgressEvery == 0) onRows(written);
        return true;
      },
      rows, error);
  // A write failure stops the read through the callback's false, so it is checked first; the row
  // number in the message is the count readRows left in `rows`.
  if (!rowError.isEmpty()) {
    error = QStringLiteral("%1: table %2: row %3 cannot be written: %4").arg(file.path(), table.name).arg(rows).arg(rowError);
    logError(QStringLiteral("copyTableRows"), 3000, error);
    return false;
  }
  // A read failure alone returns with whatever readRows put in `error`.
  if (!read) return false;
  rows = written;
  if (onRows) onRows(written);
  return true;
}

}  // namespace rv::accessimport

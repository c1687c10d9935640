// Row reading for the search and list classes (see QueryRows.h).
#include "db/QueryRows.h"

#include "platform/Log.h"

namespace rv {

// Rows are appended, so earlier contents of `rows` stay. On a failure, the rows read before it
// also stay in `rows`; the row being read is dropped.
bool selectRows(jet::Database& db, const QString& sql, const QString& source, QVector<Row>& rows) {
  jet::Error err;
  auto rs = db.openRecordset(sql, jet::RecordsetType::Snapshot, err);
  if (err || !rs) {
    logError(source, err.number, err.text);
    return false;
  }
  // The column count is read once, so every appended row has exactly that many values.
  const int columns = rs->fieldCount();
  while (!rs->eof()) {
    Row row;
    row.reserve(columns);
    for (int i = 0; i < columns; ++i) {
      row << rs->value(i, err);
      if (err) {
        logError(source, err.number, err.text);
        return false;
      }
    }
    rows << row;
    // The error of moveNext is kept in `err`; a failed move ends the read.
    if ((err = rs->moveNext())) {
      logError(source, err.number, err.text);
      return false;
    }
  }
  return true;
}

}  // namespace rv

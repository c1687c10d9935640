// Reads the rows of one SELECT into memory for the search and list classes:
// each row as its values in the order of the SELECT's columns (a NULL is an
// invalid QVariant). One helper, so every list logs a failed query the same
// way: under the caller's procedure name, with the engine's error.
#pragma once

#include "jet/Database.h"

#include <QString>
#include <QVariant>
#include <QVector>

namespace rv {

using Row = QVector<QVariant>;

// Appends the rows of `sql` to `rows`. False, after a log entry under
// `source`, when the statement cannot be run or a value cannot be read.
bool selectRows(jet::Database& db, const QString& sql, const QString& source, QVector<Row>& rows);

// A value as text; a NULL is "".
inline QString text(const QVariant& v) { return v.isValid() && !v.isNull() ? v.toString() : QString(); }

}  // namespace rv

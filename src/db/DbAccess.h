// The database access layer: the eight operations through which the system
// opens databases and recordsets and moves rows between recordsets and
// field records. Each logs its own failures under its own name and reports
// failure through its result; none throws.
#pragma once

#include "jet/Database.h"
#include "platform/FieldRecord.h"

#include <QString>
#include <QVariant>

#include <memory>

namespace rv {

using DbHandle = std::unique_ptr<jet::Database>;
using RsHandle = std::unique_ptr<jet::Recordset>;

// Opens `path` shared read/write, retrying on busy/locked errors (20
// attempts, 100 ms apart), creating a missing file unless `noCreate`, and
// compacting an unrecognised file once. `ok` tells the outcome; on failure
// `failure`, when given, receives the error that was logged.
DbHandle DBOpn(const QString& path, bool& ok, bool noCreate = false,
               const QString& connect = QString(), jet::Error* failure = nullptr);
// The error to hand on when DBOpn of `path` failed: the open's own error
// (`failure`) when it gave one, else 91 "cannot open"; either way naming
// `path` as the file at fault, so that whoever ends on it can tell the user.
jet::Error openFailure(const QString& path, const jet::Error& failure);
// Creates a new empty database at `path`.
DbHandle DBOpc(const QString& path, bool& ok);
// 2 = table/query exists with rows, 1 = exists and empty, 0 = missing
// (not logged), -1 = other failure (logged "TBChk").
int TBChk(jet::Database& db, const QString& name);
// Snapshot (read-only) recordset of a table, query or SELECT text.
RsHandle TBOpr(jet::Database& db, const QString& source, bool& ok);
// Dynaset recordset with up to 10 attempts.
RsHandle TBOpn(jet::Database& db, const QString& source, bool& ok);
// Value of a field of the current row; null gives an empty QVariant.
QVariant TBQue(jet::Recordset& rs, const QString& fieldName, bool& ok);
// Copies the current row into `record` as texts.
bool TBTak(FieldRecord& record, jet::Recordset& rs);
// Writes the pairs of `record` into the row being added or edited.
bool TBGiv(jet::Recordset& rs, const FieldRecord& record);

}  // namespace rv

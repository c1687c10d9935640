// Reading pending request rows of PAT通信tbl and stamping them as done.
#include "RequestQueue.h"

namespace zuveru {

QVector<Request> pendingRequests(jet::Database& db, jet::Error& err) {
  QVector<Request> out;
  // Only the three request modes and unstamped rows are read, in ID order, as a read-only
  // snapshot.
  auto rs = db.openRecordset(
      QStringLiteral("SELECT ID, MODE, レースキー FROM PAT通信tbl "
                     "WHERE 処理日時 Is Null AND (MODE = %1 OR MODE = %2 OR MODE = %3) ORDER BY ID")
          .arg(rv::kRequestOdds)
          .arg(rv::kRequestHorseWeights)
          .arg(rv::kRequestPayouts),
      jet::RecordsetType::Snapshot, err);
  // When opening fails, the list is empty and `err` carries the reason.
  if (err || !rs) return out;
  while (!rs->eof()) {
    Request r;
    r.id = rs->value(QStringLiteral("ID"), err).toLongLong();
    // Each read runs only while the previous one succeeded; rows read before a failure are still
    // returned together with the error.
    if (!err) r.mode = rs->value(QStringLiteral("MODE"), err).toInt();
    if (!err) r.raceKey = rs->value(QStringLiteral("レースキー"), err).toString();
    if (err) break;
    out.push_back(r);
    if ((err = rs->moveNext())) break;
  }
  rs->close();
  return out;
}

jet::Error markHandled(jet::Database& db, qint64 id, const QDateTime& when) {
  jet::Error err;
  // A dynaset is opened because the row is edited in place.
  auto rs = db.openRecordset(QStringLiteral("SELECT * FROM PAT通信tbl WHERE ID = %1").arg(id),
                             jet::RecordsetType::Dynaset, err);
  if (err) return err;
  if (rs->eof()) {
    rs->close();
    return jet::Error::make(3021, QStringLiteral("request row %1 not found").arg(id));
  }
  // Edit, set and update run in a chain, and the first failure skips the rest; the recordset is
  // closed either way.
  err = rs->edit();
  if (!err) err = rs->setValue(QStringLiteral("処理日時"), when);
  if (!err) err = rs->update();
  rs->close();
  return err;
}

}  // namespace zuveru

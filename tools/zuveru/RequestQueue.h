// The request rows of `PAT通信tbl` in the working database: which rows are
// still to be worked off, and the stamp `処理日時` that marks a row as done.
#pragma once

#include "jet/Database.h"
#include "suite/ResidentProcess.h"

#include <QDateTime>
#include <QString>
#include <QVector>

namespace zuveru {

struct Request {
  qint64 id = 0;
  int mode = 0;
  QString raceKey;
};

// Rows with MODE 4, 6 or 7 and no `処理日時`, in request order (ID).
QVector<Request> pendingRequests(jet::Database& db, jet::Error& err);

// Stamps `処理日時` of the request `id` with `when`. 3021 when the row is
// gone.
jet::Error markHandled(jet::Database& db, qint64 id, const QDateTime& when);

}  // namespace zuveru

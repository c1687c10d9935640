// The source query of the past grade-race list and the fill from it.
#include "pastraces/PastRaceSource.h"

#include "db/DbAccess.h"
#include "db/QueryRows.h"
#include "jet/Database.h"
#include "jet/JetError.h"
#include "platform/Log.h"

#include <iterator>
#include <memory>

namespace rv {

namespace {

const QString kSource = QStringLiteral("ViewData");

// The select list of one of the two race tables; only the venue subquery
// names the table.
QString selectList(const QString& table) {
  return QStringLiteral("SELECT ") +
         QStringLiteral("年月日, Mid([レースキー],1,2) AS 場コード, ") +
         QStringLiteral("(SELECT 場 FROM C場 WHERE 場コード = Mid(") + table +
         QStringLiteral(".レースキー,1,2)) AS 場, 開催区分, ") +
         QStringLiteral("Mid([レースキー],3,2) AS 年, Mid([レースキー],5,1) AS 回, Mid([レースキー],6,1) AS 日, ") +
         QStringLiteral("グレード, レース名, Mid([レースキー],7,2) AS R ");
}

const QString kGroupList = QStringLiteral(
    "GROUP BY "
    "年月日, Mid([レースキー],1,2), 開催区分, Mid([レースキー],3,2), Mid([レースキー],5,1), "
    "Mid([レースキー],6,1), グレード, レース名, Mid([レースキー],7,2) ");

}  // namespace

QString pastRaceSourceSql() {
  return selectList(QStringLiteral("D番組データ")) + QStringLiteral("FROM D番組データ WHERE グレード<>' ' ") +
         kGroupList + QStringLiteral("UNION ") + selectList(QStringLiteral("T番組データ")) +
         QStringLiteral("FROM T番組データ WHERE グレード<>' ' ") + kGroupList +
         QStringLiteral("ORDER BY 1, 4, 8, 10 DESC ");
}

PastRaceFillResult fillPastRaceList(const QString& rvMdbPath, PastRaceList& list,
                                    const PastRaceProgress& progress) {
  list.clear();
  // Opened as every reader of the working database opens it: a file busy
  // for a moment is tried again; a missing one is not created.
  bool opened = false;
  jet::Error err;
  DbHandle db = DBOpn(rvMdbPath, opened, true, QString(), &err);
  if (!opened || !db) {
    logError(kSource, err.number, err.text.isEmpty() ? QStringLiteral("データベースを開けません。(") + rvMdbPath + u')' : err.text);
    return PastRaceFillResult::Failed;
  }
  std::unique_ptr<jet::Recordset> rs = db->openRecordset(pastRaceSourceSql(), jet::RecordsetType::Snapshot, err);
  if (!rs) {
    logError(kSource, err.number, err.text);
    return PastRaceFillResult::Failed;
  }
  // The whole result is read at once (moving to its last row), which gives
  // the row count for the progress; an empty result has no last row and is
  // an empty list.
  int total = 0;
  if (!rs->eof()) {
    if ((err = rs->moveLast()) || (err = rs->moveFirst())) {
      logError(kSource, err.number, err.text);
      return PastRaceFillResult::Failed;
    }
    total = static_cast<int>(rs->recordCount());
  }
  if (progress) progress(0, total);

  int done = 0;
  while (!rs->eof()) {
    PastRaceRow row;
    // The statement's columns in order; the venue code and the race number
    // only sort.
    QString* const fields[] = {&row.ymd,     nullptr,  &row.venue, &row.side, &row.year,
                               &row.meeting, &row.day, &row.grade, &row.name};
    for (int i = 0; i < static_cast<int>(std::size(fields)); ++i) {
      if (!fields[i]) continue;
      *fields[i] = text(rs->value(i, err));
      if (err) {
        logError(kSource, err.number, err.text);
        return PastRaceFillResult::Failed;
      }
    }
    QString reason;
    if (!list.add(row, reason)) {
      logError(kSource, jet::kTypeMismatch, reason);
      return PastRaceFillResult::Failed;
    }
    ++done;
    if (progress) progress(done, total);
    if ((err = rs->moveNext())) {
      logError(kSource, err.number, err.text);
      return PastRaceFillResult::Failed;
    }
  }
  return PastRaceFillResult::Filled;
}

}  // namespace rv

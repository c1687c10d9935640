// The day lists of the data commands, read with the statements as the
// commands define them.
#include "acquisition/RaceDays.h"

#include "db/QueryRows.h"

namespace rv {

namespace {

// Takes only the first column of each row and skips rows that have no columns; on a failure the
// list is empty and `ok` is false, so callers need `ok` to tell a failure from a lack of days.
QStringList firstColumn(jet::Database& db, const QString& sql, const QString& source, bool& ok) {
  QVector<Row> rows;
  ok = selectRows(db, sql, source, rows);
  QStringList days;
  if (!ok) return days;
  for (const Row& row : rows)
    if (!row.isEmpty()) days << text(row.front());
  return days;
}

}  // namespace

bool raceDayLoaded(jet::Database& db, const QString& day, const QString& source, bool& ok) {
  // An exact match on the quoted day; DISTINCT makes the list non-empty whenever any race of that
  // day exists.
  const QString sql = QStringLiteral("SELECT DISTINCT 年月日 FROM T番組データ WHERE 年月日 = ") +
                      jet::sqlQuote(day) + QStringLiteral(" ");
  return !firstColumn(db, sql, source, ok).isEmpty();
}

QStringList loadedRaceDays(jet::Database& db, DayListText text, const QString& source, bool& ok) {
  // The two statements differ only in the trailing blanks.
  const QString sql = text == DayListText::TwoBlanks ? QStringLiteral("SELECT DISTINCT 年月日 FROM T番組データ  ")
                                                     : QStringLiteral("SELECT DISTINCT 年月日 FROM T番組データ ");
  return firstColumn(db, sql, source, ok);
}

QStringList daysWithoutTrainingAnalysis(jet::Database& db, const QString& source, bool& ok) {
  // The left join leaves the analysis key null for races that lack analysis, and the grouping
  // returns each such day once.
  const QString sql = QStringLiteral(
      "SELECT T番組データ.年月日 "
      "FROM T番組データ "
      "LEFT JOIN T調教分析データ ON T番組データ.レースキー = T調教分析データ.レースキー "
      "WHERE T調教分析データ.レースキー IS NULL "
      "GROUP BY T番組データ.年月日 ");
  return firstColumn(db, sql, source, ok);
}

}  // namespace rv

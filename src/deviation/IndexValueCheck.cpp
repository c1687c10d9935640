// Counting the index values that are no number (see IndexValueCheck.h).
#include "deviation/IndexValueCheck.h"

#include "jet/Database.h"
#include "platform/Log.h"

#include <QStringList>

namespace rv {

// Builds one aggregate query per runner table, with one Sum column per index of that table. For
// example, two indices with stem "X" and prefix "T" give "SELECT Sum(...) AS a, Sum(...) AS b FROM
// TX". A table that cannot be queried is skipped without a log entry.
long long logNonNumericIndexValues(jet::Database& db, const QString& tablePrefix,
                                   const QVector<HensaIndex>& indices, const QString& source) {
  // One pass over each runner table for all of its index columns.
  QStringList tables;
  // Each stem is taken once, in first-seen order, so a table shared by several indices is read
  // only once.
  for (const HensaIndex& ix : indices)
    if (!tables.contains(ix.runnerStem)) tables << ix.runnerStem;

  long long total = 0;
  QStringList parts;
  for (const QString& stem : tables) {
    QStringList sums;
    QVector<const HensaIndex*> counted;
    for (const HensaIndex& ix : indices) {
      if (ix.runnerStem != stem) continue;
      const QString& v = ix.valueColumn;
      sums << QStringLiteral("Sum(IIf(%1 Is Null Or IsNumeric(%1), 0, 1)) AS %1").arg(v);
      // `counted` is filled in the same order as the Sum columns, so result column i belongs to
      // counted[i].
      counted << &ix;
    }
    const QString sql = QStringLiteral("SELECT ") + sums.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                        tablePrefix + stem;
    jet::Error err;
    auto rs = db.openRecordset(sql, jet::RecordsetType::Snapshot, err);
    if (err || !rs) continue;
    if (!rs->eof()) {
      for (int i = 0; i < counted.size(); ++i) {
        const long long n = rs->value(i, err).toLongLong();
        // A Null sum (an empty table) reads as 0, and an unreadable value is passed over, so
        // neither adds to the total or the message.
        if (err || n <= 0) continue;
        total += n;
        parts << QStringLiteral("%1 %2").arg(counted[i]->valueColumn).arg(n);
      }
    }
    rs->close();
  }
  if (total > 0)
    logError(source, jet::kTypeMismatch,
             QStringLiteral("数値でない指数の値 %1 件を Null として計算から除きました (%2)")
                 .arg(total)
                 .arg(parts.join(QStringLiteral(", "))));
  return total;
}

}  // namespace rv

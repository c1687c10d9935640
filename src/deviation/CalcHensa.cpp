// CalcHensa: fills the statistics and score tables of the current week from
// the saved statistics and score queries of RV.mdb.
#include "deviation/CalcHensa.h"

#include "db/DbAccess.h"
#include "deviation/HensaIndices.h"
#include "deviation/IndexValueCheck.h"
#include "platform/Log.h"
#include "settings/AppSettings.h"

#include <QStringList>

namespace rv {

namespace {

constexpr int kRetryLimit = 20;

bool isRetryable(int number) {
  switch (number) {
    case jet::kFileInUse:
    case jet::kFileLocked:
    case jet::kLockViolation:
    case jet::kUnrecognisedDb:
    case jet::kBusy:
      return true;
    default:
      return false;
  }
}

QString insertFromQuery(const QString& table, const QString& query) {
  return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" SELECT ") + query +
         QStringLiteral(".* FROM ") + query;
}

QVector<HensaIndex> indicesFor(const QString& mode) {
  QVector<HensaIndex> out;
  for (const HensaIndex& ix : hensaIndicesRunOrder())
    if (mode == QStringLiteral("ALL") || mode == ix.mode) out << ix;
  return out;
}

QStringList statementsFor(const QString& mode) {
  QStringList stats;
  QStringList scores;
  for (const HensaIndex& ix : hensaIndicesRunOrder()) {
    if (mode != QStringLiteral("ALL") && mode != ix.mode) continue;
    stats << insertFromQuery(ix.statsTable(), ix.statsQuery());
    scores << insertFromQuery(ix.scoreTable(), ix.scoreQuery());
  }
  return stats + scores;
}

}  // namespace

void CalcHensa(const QString& mode) {
  const QString source = QStringLiteral("CalcHensa(") + mode + QStringLiteral(")");
  bool ok = false;
  DbHandle db = DBOpn(settings().RvMdbPath, ok);
  if (!ok || !db) {
    logError(source, jet::kObjectNotSet, QStringLiteral("RV.mdb could not be opened"));
    return;
  }

  int failures = 0;
  for (const QString& sql : statementsFor(mode)) {
    for (;;) {
      const jet::Error e = db->execute(sql);
      if (!e) break;
      if (isRetryable(e.number) && ++failures < kRetryLimit) continue;
      logError(source, e.number, e.text);
      db->close();
      return;
    }
  }
  // Index values that are no number were read as Null by the statements
  // above; the run says how many it left out.
  if (const QVector<HensaIndex> indices = indicesFor(mode); !indices.isEmpty())
    logNonNumericIndexValues(*db, QStringLiteral("T"), indices, source);
  db->close();
}

}  // namespace rv

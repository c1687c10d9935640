// Writing and reading the request rows of PAT通信tbl.
#include "acquisition/RaceRequests.h"

#include "acquisition/CheckGetData.h"
#include "acquisition/MinuteSchedule.h"
#include "db/DbAccess.h"
#include "db/QueryRows.h"
#include "jet/DateConvert.h"
#include "jet/JetError.h"
#include "platform/Log.h"
#include "platform/Prompter.h"
#include "settings/AppSettings.h"
#include "suite/ResidentProcess.h"

#include <QElapsedTimer>
#include <QThread>

namespace rv {

namespace {

const QString kGetOdds = QStringLiteral("GetOdds");
constexpr int kTypeMismatch = 13;
constexpr int kRetryPauseMs = 200;

// Waits about 200 ms in 20 ms sleeps, letting window events through between them.
void pauseBeforeRetry() {
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < kRetryPauseMs) {
    prompter().processEvents();
    QThread::msleep(20);
  }
}

}  // namespace

// Makes up to kRaceQueryAttempts tries; a retry closes the connection, pauses and reopens RV.mdb.
// After a success the connection stays open for later queries through the same object. `keys` is
// replaced only on success; when every try fails the connection is closed and a single error is
// logged.
bool RaceQueries::readRaceKeys(const QString& sql, const QString& source, QStringList& keys) {
  for (int attempt = 1; attempt <= kRaceQueryAttempts; ++attempt) {
    if (attempt > 1) {
      close();
      pauseBeforeRetry();
    }
    if (!m_db) {
      bool ok = false;
      jet::Error failure;
      m_db = DBOpn(settings().RvMdbPath, ok, false, QString(), &failure);
      if (!ok || !m_db) {
        m_db.reset();
        continue;
      }
    }
    QVector<Row> rows;
    if (!selectRows(*m_db, sql, source, rows)) continue;
    keys.clear();
    for (const Row& r : rows) keys << text(r.value(0));
    return true;
  }
  close();
  logError(source, jet::kGeneral,
           QStringLiteral("レースを読めないため、この時刻の処理を見送りました (%1回試行)").arg(kRaceQueryAttempts));
  return false;
}

void RaceQueries::close() {
  if (m_db) m_db->close();
  m_db.reset();
}

// A one-off read that opens its own connection and always closes it afterwards.
bool readRaceKeys(const QString& sql, const QString& source, QStringList& keys) {
  RaceQueries races;
  const bool read = races.readRaceKeys(sql, source, keys);
  races.close();
  return read;
}

QString oddsRaceQuery(const QString& day, const QString& postTime) {
  return QStringLiteral("SELECT レースキー ") + QStringLiteral("FROM T番組データ ") +
         QStringLiteral("WHERE 年月日= ") + jet::sqlQuote(day) + QStringLiteral(" ") +
         QStringLiteral("AND 発走時間 = ") + jet::sqlQuote(postTime) + QStringLiteral(" ");
}

// The same selection as oddsRaceQuery, by day and exact post time; only the statement text
// differs.
QString postedRaceQuery(const QString& day, const QString& postTime) {
  return QStringLiteral("SELECT レースキー ") + QStringLiteral("From T番組データ ") + QStringLiteral("WHERE ") +
         QStringLiteral("年月日= ") + jet::sqlQuote(day) + QStringLiteral(" AND ") +
         QStringLiteral("発走時間 = ") + jet::sqlQuote(postTime) + QStringLiteral(";");
}

// An empty list succeeds without opening the database. All inserts share one transaction, so the
// first error stops the loop and the rollback keeps none of them.
bool addRequests(const QVector<NewRequest>& requests, const QString& source) {
  if (requests.isEmpty()) return true;
  bool ok = false;
  DbHandle db = DBOpn(settings().RvMdbPath, ok);
  if (!ok || !db) {
    logError(source, jet::kObjectNotSet, QStringLiteral("RV.mdb を開けません"));
    return false;
  }
  jet::Error err = db->beginTrans();
  for (const NewRequest& r : requests) {
    if (err) break;
    err = db->execute(QStringLiteral("INSERT INTO PAT通信tbl (MODE, レースキー) VALUES (") +
                      QString::number(r.mode) + QStringLiteral(", ") + jet::sqlQuote(r.raceKey) +
                      QLatin1Char(')'));
  }
  if (!err) err = db->commitTrans();
  if (err) {
    db->rollback();
    db->close();
    logError(source, err.number, err.text);
    return false;
  }
  db->close();
  return true;
}

// Odds and Weights are handled in that order, each only when switched on. For example, a minute of
// 10:00 with OddsInterval "5" selects races posted at "1005". A failed read skips just that
// branch. The result is -1 when writing the requests fails, else the number of requests added,
// which can be 0.
int OddsRequests::GetOdds(const QDateTime& minute, RaceQueries& races) {
  struct Branch {
    AutoBranch branch;
    const QString& kind;
    RequestMode mode;
    QString* reported;
  };
  const Branch branches[] = {
      {AutoBranch::Odds, kSelectOdds, kRequestOdds, &m_reportedOdds},
      {AutoBranch::Weights, kSelectWeights, kRequestHorseWeights, &m_reportedWeights},
  };
  const QString day = jet::ymdText(minute.date());
  QVector<NewRequest> requests;
  for (const Branch& b : branches) {
    const BranchSetting s = branchSetting(settings(), b.branch);
    if (!s.on) continue;
    const QString description = intervalKey(b.branch) + QStringLiteral(" : ") + s.interval;
    const std::optional<QString> target = targetPostTime(b.branch, minute.time(), s.interval);
    if (!target) {
      // `reported` holds the last bad interval logged, so each new bad value is logged once; it is
      // cleared once the value reads, so a later bad value is logged again.
      if (*b.reported != s.interval) {
        *b.reported = s.interval;
        logError(kGetOdds, kTypeMismatch, description + QStringLiteral(" は分の値として読めません (0〜59)"));
      }
      continue;
    }
    b.reported->clear();
    // The settings are logged on each call until the first call whose requests are written.
    if (!m_firstCallDone) logProgress(kGetOdds, description);
    QStringList keys;
    const QString sql = b.branch == AutoBranch::Odds ? oddsRaceQuery(day, *target) : postedRaceQuery(day, *target);
    if (!races.readRaceKeys(sql, kGetOdds, keys)) continue;
    // Every race of the minute: venues that run at the same time each get
    // their request.
    for (const QString& key : keys)
      if (CheckGetData(key, b.kind)) requests << NewRequest{b.mode, key};
  }
  if (!addRequests(requests, kGetOdds)) return -1;
  m_firstCallDone = true;
  return int(requests.size());
}

// Returns only modes 4, 6 and 7, ordered by ID; a null 処理日時 leaves handledAt at its default.
bool requestRowsOf(jet::Database& db, const QString& raceKey, const QString& source, QVector<RequestRow>& rows) {
  QVector<Row> read;
  if (!selectRows(db,
                  QStringLiteral("SELECT ID, MODE, 処理日時 FROM PAT通信tbl WHERE レースキー = ") +
                      jet::sqlQuote(raceKey) + QStringLiteral(" AND MODE IN (4, 6, 7) ORDER BY ID"),
                  source, read))
    return false;
  for (const Row& r : read) {
    RequestRow row;
    row.id = r.value(0).toLongLong();
    row.mode = r.value(1).toInt();
    const QVariant at = r.value(2);
    if (at.isValid() && !at.isNull()) row.handledAt = at.toDateTime();
    rows << row;
  }
  return true;
}

}  // namespace rv

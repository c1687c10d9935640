// The request rows of `PAT通信tbl` in the working database: the rows the
// automatic acquisition and the payout command add for the resident process
// (MODE and race key; the resident process stamps `処理日時` when it has
// worked a row off), the race queries of the minute step, and the rows of
// one race read back for the race card's tip.
#pragma once

#include "db/DbAccess.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

namespace rv {

// How often a race query that cannot be opened is tried before the branch
// gives up for its minute (logged).
inline constexpr int kRaceQueryAttempts = 3;

// The race keys that `sql` (a SELECT of レースキー) returns, all of them.
// A query that cannot be opened (database or table busy or missing) is
// tried kRaceQueryAttempts times, window events running in between; false
// when it never could be read (each failure logged under `source`).
bool readRaceKeys(const QString& sql, const QString& source, QStringList& keys);

// The same on one handle of the working database, opened at the first
// query and kept until close(): the race queries of one minute share it.
// Closed before anything runs the data manager, which writes the files
// the handle reads.
class RaceQueries {
 public:
  bool readRaceKeys(const QString& sql, const QString& source, QStringList& keys);
  void close();

 private:
  DbHandle m_db;
};

// The minute step's race query: the races of `day` (yyyymmdd) posted at
// `postTime` (hhnn), in the statement text of the branch's procedure.
QString oddsRaceQuery(const QString& day, const QString& postTime);
QString postedRaceQuery(const QString& day, const QString& postTime);

struct NewRequest {
  int mode = 0;  // RequestMode of suite/ResidentProcess.h
  QString raceKey;
};

// Adds the rows in one transaction of the working database: all or none.
// False on an error (logged under `source`, the transaction rolled back).
bool addRequests(const QVector<NewRequest>& requests, const QString& source);

// GetOdds with the flag it keeps between calls. One object per run of the
// main window.
class OddsRequests {
 public:
  // For the minute `minute` (its date is "today"): the odds branch (when
  // AutoOdds is "1") requests MODE 4 for every race of that day posted
  // OddsInterval minutes later, and the horse-weight branch (AutoBataiju)
  // MODE 6 for every race posted BataijuInterval minutes later, each race
  // only when its selection (CheckGetData, "Odds" / "Bataiju") says so. All
  // rows of the minute are written in one transaction. A branch whose
  // interval is no interval, or whose race query cannot be read, is logged
  // under "GetOdds" and skipped; the other branch still runs. The first
  // call writes the progress entries "OddsInterval : n" and
  // "BataijuInterval : n" of the branches that are on.
  // Returns the number of rows written, -1 when the rows could not be
  // written.
  int GetOdds(const QDateTime& minute, RaceQueries& races);

 private:
  bool m_firstCallDone = false;
  // The invalid interval texts already logged, so a setting that stays
  // wrong is reported once and not every minute.
  QString m_reportedOdds, m_reportedWeights;
};

// One request row as read back.
struct RequestRow {
  qint64 id = 0;
  int mode = 0;
  QDateTime handledAt;  // 処理日時; invalid while the row waits
};

// The rows of MODE 4, 6 and 7 for `raceKey` in the working database `db`,
// oldest first. False on an error (logged under `source`).
bool requestRowsOf(jet::Database& db, const QString& raceKey, const QString& source, QVector<RequestRow>& rows);

}  // namespace rv

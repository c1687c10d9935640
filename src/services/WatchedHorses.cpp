// Watched-horse lists and marks (see WatchedHorses.h).
#include "services/WatchedHorses.h"

#include "db/DbAccess.h"
#include "db/QueryRows.h"
#include "db/VenueNames.h"
#include "jet/TextConvert.h"
#include "platform/Log.h"
#include "services/RaceListName.h"
#include "services/WorkingDatabase.h"

#include <QRegularExpression>

namespace rv {

namespace {

// Tags every error logged by the queries and updates below.
const QString kSource = QStringLiteral("WatchedHorses");

// Runs an UPDATE of one horse; false (logged) when it fails or hits no row.
bool updateHorse(const QString& assignment, const QString& horseId, const QString& path) {
  bool ok = false;
  // Each update opens the database itself; an open failure has already been logged by DBOpn.
  DbHandle db = openWorkingDatabase(path, ok);
  if (!ok || !db) return false;
  // The assignment is inserted into the statement as it is, so callers quote its values, as
  // setMark does; the horse id is quoted here.
  const jet::Error err = db->execute(QStringLiteral("UPDATE T馬基本データ SET ") + assignment +
                                     QStringLiteral(" WHERE 血統登録番号 = ") + jet::sqlQuote(horseId));
  if (err) {
    logError(kSource, err.number, err.text);
    return false;
  }
  // No affected row means no horse with that registration number, which is reported as a failure
  // with its own error number, so setMark and clearMark return false for an unknown horse.
  if (db->recordsAffected() < 1) {
    logError(kSource, jet::kNoCurrentRecord, QStringLiteral("馬が見つかりません: ") + userText(horseId));
    return false;
  }
  return true;
}

}  // namespace

WatchedList WatchedHorses::runningOn(const QString& tablePrefix, const QString& yyyymmdd,
                                     const QString& workingDbPath) {
  WatchedList list;
  // The pattern is built once and anchored, so it accepts exactly eight digits and nothing else.
  static const QRegularExpression day(QStringLiteral("^[0-9]{8}$"));
  // The prefix becomes part of the table names in the SQL, so only the two known prefixes are
  // accepted; a bad day is refused before the database is opened.
  if ((tablePrefix != QStringLiteral("T") && tablePrefix != QStringLiteral("D")) ||
      !day.match(yyyymmdd).hasMatch()) {
    logError(kSource, jet::kInvalidProcedureCall,
             QStringLiteral("表示日が正しくありません: ") + tablePrefix + u' ' + yyyymmdd);
    list.ok = false;
    return list;
  }
  bool ok = false;
  DbHandle db = openWorkingDatabase(workingDbPath, ok);
  if (!ok || !db) {
    list.ok = false;
    return list;
  }
  const QHash<QString, QString> venues = readVenueNames(*db, kSource);
  const QString e = tablePrefix + QStringLiteral("競走馬データ");
  const QString p = tablePrefix + QStringLiteral("番組データ");
  // Entries are joined to the horse master for the mark and to the program table for the day, and
  // then left-joined to the code tables; `<> ''` is not true for a NULL mark, so cleared horses
  // drop out as well.
  const QString sql =
      QStringLiteral("SELECT T馬基本データ.血統登録番号, T馬基本データ.馬名, T馬基本データ.チェック, "
                     "%1.レースキー, %1.馬番, %2.レース名, %2.レース名短縮, ")
          .arg(e, p) +
      kRaceKindConditionColumns + QStringLiteral(" FROM ") +
      joinRaceKindCondition(
          QStringLiteral("(%1 INNER JOIN T馬基本データ ON %1.血統登録番号 = T馬基本データ.血統登録番号) "
                         "INNER JOIN %2 ON %1.レースキー = %2.レースキー")
              .arg(e, p),
          p) +
      QStringLiteral(" WHERE %1.年月日 = ").arg(p) +
      jet::sqlQuote(yyyymmdd) +
      QStringLiteral(" AND T馬基本データ.チェック <> '' ORDER BY %1.レースキー, %1.馬番").arg(e);
  QVector<Row> rows;
  if (!selectRows(*db, sql, kSource, rows)) {
    list.ok = false;
    return list;
  }
  for (const Row& r : rows) {
    WatchedHorse h;
    h.horseId = text(r[0]);
    h.name = jet::trim(text(r[1]));
    h.mark = jet::trim(text(r[2]));
    h.raceKey = text(r[3]);
    h.horseNumber = text(r[4]);
    // Columns 5 to 8 follow the SELECT order: race name, short name, kind, condition.
    h.raceName = raceListName(text(r[5]), text(r[6]), text(r[7]), text(r[8]));
    h.venue = venues.value(h.raceKey.left(2));
    // Characters 7 and 8 of the key give the race number, for example "11" gives 11; non-digits
    // give 0.
    h.raceNumber = h.raceKey.mid(6, 2).toInt();
    list.horses << h;
  }
  return list;
}

WatchedList WatchedHorses::all(const QString& workingDbPath) {
  WatchedList list;
  bool ok = false;
  DbHandle db = openWorkingDatabase(workingDbPath, ok);
  if (!ok || !db) {
    list.ok = false;
    return list;
  }
  QVector<Row> rows;
  if (!selectRows(*db,
                  QStringLiteral("SELECT 血統登録番号, 馬名, チェック, ユーザ短評, 生年月日 FROM T馬基本データ "
                                 "WHERE チェック <> '' ORDER BY 馬名, 生年月日, 血統登録番号"),
                  kSource, rows)) {
    list.ok = false;
    return list;
  }
  for (const Row& r : rows) {
    WatchedHorse h;
    h.horseId = text(r[0]);
    h.name = jet::trim(text(r[1]));
    h.mark = jet::trim(text(r[2]));
    // The short comment is kept untrimmed, as stored.
    h.shortComment = text(r[3]);
    const QString born = jet::trim(text(r[4]));
    // A stored birth date "20210315" gives "2021"; anything shorter than four characters gives "".
    h.birthYear = born.size() >= 4 ? born.left(4) : QString();
    list.horses << h;
  }
  return list;
}

bool WatchedHorses::setMark(const QString& horseId, const QString& mark, const QString& workingDbPath) {
  const QString trimmed = jet::trim(mark);
  // The length is counted after trimming, so "  注目  " (two characters) is accepted while five
  // characters are refused; the log shows the mark as passed in.
  if (trimmed.isEmpty() || trimmed.size() > kMaxWatchMarkLength) {
    logError(kSource, jet::kInvalidProcedureCall, QStringLiteral("注目馬の印は１～４文字です: ") + userText(mark));
    return false;
  }
  return updateHorse(QStringLiteral("チェック = ") + jet::sqlQuote(trimmed), horseId, workingDbPath);
}

bool WatchedHorses::clearMark(const QString& horseId, const QString& workingDbPath) {
  // A cleared mark is NULL, not empty; both lists and the day list skip it through their `<> ''`
  // filter.
  return updateHorse(QStringLiteral("チェック = NULL"), horseId, workingDbPath);
}

}  // namespace rv

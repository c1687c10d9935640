// Horse-name search and a horse's runs (see HorseNameSearch.h).
#include "services/HorseNameSearch.h"

#include "db/DbAccess.h"
#include "db/QueryRows.h"
#include "db/VenueNames.h"
#include "jet/TextConvert.h"
#include "services/RaceListName.h"
#include "services/SearchPattern.h"
#include "services/WorkingDatabase.h"

#include <QSet>

#include <algorithm>

namespace rv {

namespace {

// The source name under which this file's queries go to selectRows and readVenueNames.
const QString kSource = QStringLiteral("HorseNameSearch");

}  // namespace

// A position that is blank, not a number or zero reads as 0, and then only the irregularity text
// is shown. For example, ("3", "X") gives "3(X)", ("0", "X") gives "X", and ("5", "") gives "5".
QString finishText(const QString& position, const QString& irregularity) {
  const int place = jet::trim(position).toInt();
  const QString why = jet::trim(irregularity);
  if (place <= 0) return why;
  return why.isEmpty() ? QString::number(place) : QString::number(place) + u'(' + why + u')';
}

HorseSearchResult HorseNameSearch::find(const QString& typed, const QString& workingDbPath) {
  HorseSearchResult result;
  // An empty search returns before any database is opened; only the message is set, while the
  // failure paths below also set ok to false.
  if (typed.isEmpty()) {
    result.message = kEmptySearchMessage;
    return result;
  }
  bool opened = false;
  DbHandle db = openWorkingDatabase(workingDbPath, opened);
  if (!opened || !db) {
    result.ok = false;
    result.message = QStringLiteral("データベースを開けません");
    return result;
  }
  // Sex names come from the working database's own code table C性別.
  const QString sql =
      QStringLiteral("SELECT T馬基本データ.血統登録番号, T馬基本データ.馬名, T馬基本データ.チェック, "
                     "T馬基本データ.生年月日, C性別.性別, T馬基本データ.父馬名 "
                     "FROM T馬基本データ LEFT JOIN C性別 ON T馬基本データ.性別コード = C性別.性別コード WHERE ") +
      nameSearchCondition({QStringLiteral("T馬基本データ.馬名")}, typed) +
      QStringLiteral(" ORDER BY T馬基本データ.馬名, T馬基本データ.生年月日, T馬基本データ.血統登録番号");
  QVector<Row> rows;
  if (!selectRows(*db, sql, kSource, rows)) {
    result.ok = false;
    result.message = QStringLiteral("検索できませんでした");
    return result;
  }
  for (const Row& r : rows) {
    // The registration number is kept as read, while the name and the check field are trimmed. The
    // birth year is the first four characters of a trimmed birth date at least four long, else
    // empty.
    HorseHit hit{text(r[0]), jet::trim(text(r[1])), jet::trim(text(r[2]))};
    const QString born = jet::trim(text(r[3]));
    hit.birthYear = born.size() >= 4 ? born.left(4) : QString();
    hit.sex = jet::trim(text(r[4]));
    hit.sire = jet::trim(text(r[5]));
    result.hits << hit;
  }
  // A query that ran but matched nothing is not a failure; only the message is set.
  if (result.hits.isEmpty()) result.message = kNothingFoundMessage;
  return result;
}

QVector<HorseRun> HorseNameSearch::runs(const QString& horseId, bool& ok, const QString& workingDbPath) {
  QVector<HorseRun> out;
  // ok is cleared first so that every early return reports failure; openWorkingDatabase sets it
  // when the database opens.
  ok = false;
  DbHandle db = openWorkingDatabase(workingDbPath, ok);
  if (!ok || !db) return out;
  const QHash<QString, QString> venues = readVenueNames(*db, kSource);
  QSet<QString> seen;
  // The T tables are read before the D tables. Through `seen`, a race key found in both sets keeps
  // only its T row, and tablePrefix records which set each run came from.
  for (const QString& prefix : {QStringLiteral("T"), QStringLiteral("D")}) {
    const QString e = prefix + QStringLiteral("競走馬データ");
    const QString p = prefix + QStringLiteral("番組データ");
    const QString res = prefix + QStringLiteral("成績データ");
    // Results and their irregularity names are left-joined: a race not yet
    // run is listed without a place.
    const QString from =
        QStringLiteral("((%1 INNER JOIN %2 ON %1.レースキー = %2.レースキー) "
                       "LEFT JOIN %3 ON (%1.レースキー = %3.レースキー AND %1.馬番 = %3.馬番)) "
                       "LEFT JOIN C異常区分 ON %3.異常区分 = C異常区分.異常区分コード")
            .arg(e, p, res);
    const QString sql = QStringLiteral("SELECT %1.レースキー, %1.馬番, %2.年月日, %2.レース名, %2.レース名短縮, ")
                            .arg(e, p) +
                        kRaceKindConditionColumns +
                        QStringLiteral(", %1.着順, C異常区分.異常区分 FROM ").arg(res) +
                        joinRaceKindCondition(from, p) + QStringLiteral(" WHERE %1.血統登録番号 = ").arg(e) +
                        jet::sqlQuote(horseId);
    QVector<Row> rows;
    // A failed query on either table set discards the runs already gathered from the other set and
    // reports failure.
    if (!selectRows(*db, sql, kSource, rows)) {
      ok = false;
      out.clear();
      return out;
    }
    for (const Row& r : rows) {
      HorseRun run;
      run.raceKey = text(r[0]);
      if (seen.contains(run.raceKey)) continue;
      seen.insert(run.raceKey);
      run.horseNumber = text(r[1]);
      run.date = text(r[2]);
      // The venue is looked up by the race key's first two characters, and an unknown code gives
      // an empty name. The race number comes from the characters at index 6 and 7: "11" there
      // gives race 11, and text that is not a number gives 0.
      run.venue = venues.value(run.raceKey.left(2));
      run.raceNumber = run.raceKey.mid(6, 2).toInt();
      run.raceName = raceListName(text(r[3]), text(r[4]), text(r[5]), text(r[6]));
      run.finish = finishText(text(r[7]), text(r[8]));
      run.tablePrefix = prefix;
      out << run;
    }
  }
  // Dates are compared as text, with the later one first. Runs on the same date are ordered by
  // ascending race key.
  std::sort(out.begin(), out.end(), [](const HorseRun& a, const HorseRun& b) {
    return a.date != b.date ? a.date > b.date : a.raceKey < b.raceKey;
  });
  return out;
}

}  // namespace rv

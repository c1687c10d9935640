// Race-name search (see RaceNameSearch.h).
#include "services/RaceNameSearch.h"

#include "db/DbAccess.h"
#include "db/QueryRows.h"
#include "db/VenueNames.h"
#include "jet/TextConvert.h"
#include "services/SearchPattern.h"
#include "services/WorkingDatabase.h"

#include <QSet>

#include <algorithm>

namespace rv {

namespace {

// Tags every error logged by the venue read and the queries below.
const QString kSource = QStringLiteral("RaceNameSearch");

}  // namespace

QString RaceHit::gradeText() const {
  // The grade is compared as text: "10" lies between "1" and "3" in string order, so the size
  // check is what refuses it, while " 2" trims to "2" and gives "G2".
  const QString g = jet::trim(grade);
  return g >= QStringLiteral("1") && g <= QStringLiteral("3") && g.size() == 1 ? QStringLiteral("G") + g
                                                                               : QString();
}

QString RaceHit::listName() const {
  // Name "X" with short name "Y" found through "Y" shows as "X（Y）" with full-width brackets; an
  // equal or empty short name adds nothing.
  if (!foundByShortName || shortName.isEmpty() || shortName == name) return name;
  return name + u'（' + shortName + u'）';
}

RaceSearchResult RaceNameSearch::find(const QString& typed, const QString& workingDbPath) {
  RaceSearchResult result;
  // Returns before opening the database, because nameSearchCondition needs non-empty text; `ok`
  // stays true, since nothing failed.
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
  const QHash<QString, QString> venues = readVenueNames(*db, kSource);
  QSet<QString> seen;
  // T is read before D, so when a key is in both tables, `seen` keeps the current week's row.
  for (const QString& prefix : {QStringLiteral("T"), QStringLiteral("D")}) {
    const QString t = prefix + QStringLiteral("番組データ");
    const QString sql = QStringLiteral("SELECT レースキー, 年月日, レース名, レース名短縮, グレード FROM ") + t +
                        QStringLiteral(" WHERE ") +
                        nameSearchCondition({t + QStringLiteral(".レース名"), t + QStringLiteral(".レース名短縮")}, typed);
    QVector<Row> rows;
    if (!selectRows(*db, sql, kSource, rows)) {
      result.ok = false;
      // Hits already taken from the T table are dropped, so a failed search never returns a
      // partial list.
      result.hits.clear();
      result.message = QStringLiteral("検索できませんでした");
      return result;
    }
    for (const Row& r : rows) {
      RaceHit hit;
      hit.raceKey = text(r[0]);
      // A race still in the current week's tables is shown from there.
      if (seen.contains(hit.raceKey)) continue;
      seen.insert(hit.raceKey);
      hit.date = text(r[1]);
      // The venue code is the key's first two characters and the race number its characters 7 and
      // 8; a code missing from the venue table gives "", and non-digits give 0.
      hit.venue = venues.value(hit.raceKey.left(2));
      hit.raceNumber = hit.raceKey.mid(6, 2).toInt();
      hit.name = jet::trim(text(r[2]));
      hit.shortName = jet::trim(text(r[3]));
      // Decided before the empty name is filled from the short name, so a race without a name
      // counts as found by its short name.
      hit.foundByShortName = !containsSearchText(hit.name, typed);
      if (hit.name.isEmpty()) hit.name = hit.shortName;
      hit.grade = text(r[4]);
      hit.tablePrefix = prefix;
      result.hits << hit;
    }
  }
  // Comparing yyyymmdd as text orders by day, newest first; races of one day follow in ascending
  // key order.
  std::sort(result.hits.begin(), result.hits.end(), [](const RaceHit& a, const RaceHit& b) {
    return a.date != b.date ? a.date > b.date : a.raceKey < b.raceKey;
  });
  // An empty result keeps `ok` true and only sets the message.
  if (result.hits.isEmpty()) result.message = kNothingFoundMessage;
  return result;
}

}  // namespace rv

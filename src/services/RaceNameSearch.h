// Race-name search over the current week (T番組データ) and the stored past
// races (D番組データ) of the working database: every race whose name or
// short name contains the typed text, literally and in either width.
#pragma once

#include <QString>
#include <QVector>

namespace rv {

struct RaceHit {
  QString raceKey;
  QString date;         // yyyymmdd
  QString venue;        // venue name ("" for a code not in C場)
  int raceNumber = 0;   // from the key's characters 7 and 8
  QString name;         // レース名 trimmed, else レース名短縮 trimmed
  QString shortName;    // レース名短縮 trimmed
  bool foundByShortName = false;  // the typed text is in the short name only
  QString grade;        // グレード as stored
  QString tablePrefix;  // "T" or "D": where the race was found

  // "G1", "G2" or "G3" for grades "1" to "3", else "".
  QString gradeText() const;
  // The name as the result list shows it: the name, followed by the short
  // name in brackets when the race was found through its short name
  // ("アメリカジョッキークラブカップ（ＡＪＣＣ）"), so the typed text shows.
  QString listName() const;
};

struct RaceSearchResult {
  bool ok = true;         // false when a query failed (logged "RaceNameSearch")
  QVector<RaceHit> hits;  // newest day first, then by race key
  QString message;        // set when there is nothing to show: why
};

class RaceNameSearch {
 public:
  // Searches the working database at `workingDbPath` (settings' RV.mdb when
  // empty). An empty text searches nothing and says so in `message`.
  static RaceSearchResult find(const QString& typed, const QString& workingDbPath = QString());
};

}  // namespace rv

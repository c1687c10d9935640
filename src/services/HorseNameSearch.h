// Horse-name search over the horse master T馬基本データ of the working
// database, and the runs of one horse in the current week's and the stored
// past races (T/D競走馬データ with their race rows).
#pragma once

#include <QString>
#include <QVector>

namespace rv {

struct HorseHit {
  QString horseId;  // 血統登録番号
  QString name;     // 馬名
  QString mark;     // チェック trimmed; "" when the horse is not watched
};

struct HorseRun {
  QString raceKey;
  QString date;  // yyyymmdd
  QString venue;
  int raceNumber = 0;
  QString raceName;     // レース名 trimmed, else レース名短縮 trimmed
  QString horseNumber;  // 馬番
  QString tablePrefix;  // "T" or "D"
};

struct HorseSearchResult {
  bool ok = true;           // false when a query failed (logged "HorseNameSearch")
  QVector<HorseHit> hits;   // by name, then registration number
  QString message;          // set when there is nothing to show: why
};

class HorseNameSearch {
 public:
  // Horses whose name contains `typed` (literally, either width). An empty
  // text searches nothing and says so. `workingDbPath` empty = RV.mdb.
  static HorseSearchResult find(const QString& typed, const QString& workingDbPath = QString());
  // The runs of the horse `horseId`, newest first. `ok` false when a query
  // failed (logged "HorseNameSearch").
  static QVector<HorseRun> runs(const QString& horseId, bool& ok,
                                const QString& workingDbPath = QString());
};

}  // namespace rv

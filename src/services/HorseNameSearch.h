// Horse-name search over the horse master T馬基本データ of the working
// database, and the runs of one horse in the current week's and the stored
// past races (T/D競走馬データ with their race rows and results). Namesakes
// are told apart by birth year, sex and sire, which the horse master holds.
#pragma once

#include <QString>
#include <QVector>

namespace rv {

struct HorseHit {
  QString horseId;  // 血統登録番号
  QString name;     // 馬名
  QString mark;     // チェック trimmed; "" when the horse is not watched
  QString birthYear;  // the year of 生年月日 ("" when unknown)
  QString sex;        // 牡, 牝 or セ from C性別 ("" for an unknown code)
  QString sire;       // 父馬名 trimmed
};

struct HorseRun {
  QString raceKey;
  QString date;  // yyyymmdd
  QString venue;
  int raceNumber = 0;
  QString raceName;     // レース名 trimmed, else レース名短縮 trimmed
  QString horseNumber;  // 馬番
  QString finish;       // finishing position as listed (see finishText); "" before the result
  QString tablePrefix;  // "T" or "D"
};

// The finishing position of a run as the runs list shows it: the place
// ("3") from 着順, or the irregularity's name (取消, 除外, 中止, ...) when
// there is no place; a place with an irregularity (降着) shows both,
// "5(降着)". Empty when the race has no result yet.
QString finishText(const QString& position, const QString& irregularity);

struct HorseSearchResult {
  bool ok = true;           // false when a query failed (logged "HorseNameSearch")
  QVector<HorseHit> hits;   // by name, then birth date, then registration number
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

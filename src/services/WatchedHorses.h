// Watched horses (注目馬): horses whose チェック in T馬基本データ is not empty.
// Lists those running on one day and all of them, and sets or clears a
// horse's mark; the race card counts the same column, so a change shows on
// the card at its next fill.
#pragma once

#include <QString>
#include <QVector>

namespace rv {

struct WatchedHorse {
  QString horseId;  // 血統登録番号
  QString name;     // 馬名
  QString mark;     // チェック trimmed
  QString shortComment;  // ユーザ短評 (all-horses list only)
  QString birthYear;     // the year of 生年月日, to tell namesakes apart (all-horses list only)
  // The run on the listed day (day list only).
  QString raceKey, venue, horseNumber, raceName;
  int raceNumber = 0;
};

struct WatchedList {
  bool ok = true;  // false when a query failed or the day was refused (logged "WatchedHorses")
  QVector<WatchedHorse> horses;
};

// The mark a horse gets when the user sets it without typing one.
inline const QString kDefaultWatchMark = QStringLiteral("注目");
// Longest mark that T馬基本データ.チェック holds.
inline constexpr int kMaxWatchMarkLength = 4;

class WatchedHorses {
 public:
  // Watched horses running on day `yyyymmdd` in the race tables of
  // `tablePrefix` ("T" or "D"), by race key and horse number. A prefix
  // other than "T"/"D" or a day that is not 8 digits is refused.
  static WatchedList runningOn(const QString& tablePrefix, const QString& yyyymmdd,
                               const QString& workingDbPath = QString());
  // Every watched horse, by name and birth date.
  static WatchedList all(const QString& workingDbPath = QString());
  // Sets the mark of `horseId` to `mark` trimmed (1 to 4 characters). False
  // (logged) when the mark is empty or too long, the horse is unknown or the
  // update fails.
  static bool setMark(const QString& horseId, const QString& mark,
                      const QString& workingDbPath = QString());
  // Clears the mark (NULL). False (logged) for an unknown horse or a failure.
  static bool clearMark(const QString& horseId, const QString& workingDbPath = QString());
};

}  // namespace rv

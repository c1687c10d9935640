// The rows of the past grade-race list: one per racing day in ascending
// order, the day as "yyyy/mm/dd" and one cell per meeting side (開催区分 1,
// 2, 3) with the meeting in its first line and the meeting's most important
// graded race in its second, coloured by its grade. The list is built from
// the source query's rows, which come sorted by day, meeting side, grade
// code and race number (descending): the first row of each meeting is the
// one shown.
#pragma once

#include <QString>
#include <QVector>
#include <QtGlobal>

#include <array>
#include <optional>

namespace rv {

// Text colours of the grade codes (Windows colour values).
inline constexpr quint32 kGrade1Colour = 255;       // red
inline constexpr quint32 kGrade2Colour = 16711680;  // blue
inline constexpr quint32 kGrade3Colour = 32768;     // green

// One row of the source query, each value as text (NULL as "").
struct PastRaceRow {
  QString ymd;      // 年月日
  QString venue;    // 場 (name of the venue code)
  QString side;     // 開催区分
  QString year;     // 年 (two digits of the race key)
  QString meeting;  // 回
  QString day;      // 日
  QString grade;    // グレード
  QString name;     // レース名
};

struct PastRaceCell {
  QString text;                   // empty: no graded race of this meeting
  std::optional<quint32> colour;  // none: the grid's own text colour
};

struct PastRaceDay {
  QString ymd;   // yyyymmdd
  QString text;  // yyyy/mm/dd
  std::array<PastRaceCell, 3> meetings;  // 開催区分 1, 2, 3
};

// The colour of a grade code: "1", "2", "3" (also written full-width) have
// one; every other code none.
std::optional<quint32> gradeColour(const QString& grade);

// The meeting cell of a row: "04年3回東京8日", a line break, then "G1" and
// the trimmed race name for the grade codes up to "3", the trimmed race
// name alone for the others.
PastRaceCell meetingCell(const PastRaceRow& row);

class PastRaceList {
 public:
  // Forgets every day.
  void clear();

  // Takes the next row of the source query. A new day adds a list row; a
  // row whose venue differs from the last venue of its day writes the cell
  // of its meeting side, later rows of the same venue are skipped. A venue
  // code without a name reads as an empty venue, so such a race is not
  // shown when it comes first on its day. A row with a blank grade is not
  // listed at all. False, with a reason in `error`, when 開催区分 is not 1,
  // 2 or 3; nothing is changed then.
  bool add(const PastRaceRow& row, QString& error);

  const QVector<PastRaceDay>& days() const { return m_days; }
  int size() const { return static_cast<int>(m_days.size()); }

 private:
  QVector<PastRaceDay> m_days;
  QString m_lastDay;
  QString m_lastVenue;
};

}  // namespace rv

// Rows, cells and colours of the past grade-race list.
#include "pastraces/PastRaceList.h"

#include "jet/Format.h"
#include "jet/TextConvert.h"

namespace rv {

// Converts to half-width before trimming, so "１" and " 1 " both give kGrade1Colour; an empty or
// any other code gives none.
std::optional<quint32> gradeColour(const QString& grade) {
  const QString code = jet::trim(jet::toHalfWidth(grade));
  if (code == QLatin1String("1")) return kGrade1Colour;
  if (code == QLatin1String("2")) return kGrade2Colour;
  if (code == QLatin1String("3")) return kGrade3Colour;
  return std::nullopt;
}

PastRaceCell meetingCell(const PastRaceRow& row) {
  PastRaceCell cell;
  cell.text = row.year + QStringLiteral("年") + row.meeting + QStringLiteral("回") + row.venue + row.day +
              QStringLiteral("日\n");
  // The grade codes sort as text: "1" to "3" are the graded races proper.
  const QString code = jet::toHalfWidth(jet::trim(row.grade));
  // Example: grade "2" puts "G2" before the race name, while a code such as "A" sorts after "3"
  // and leaves the name alone.
  if (code <= QLatin1String("3")) cell.text += QLatin1Char('G') + code;
  cell.text += jet::trim(row.name);
  cell.colour = gradeColour(row.grade);
  return cell;
}

void PastRaceList::clear() {
  m_days.clear();
  m_lastDay.clear();
  m_lastVenue.clear();
}

bool PastRaceList::add(const PastRaceRow& row, QString& error) {
  // A blank grade is skipped as a success before the side is checked, so such a row never fails
  // the fill.
  if (jet::trim(row.grade).isEmpty()) return true;
  bool numeric = false;
  const int side = row.side.trimmed().toInt(&numeric);
  if (!numeric || side < 1 || side > 3) {
    error = QStringLiteral("開催区分が正しくありません (") + row.ymd + QStringLiteral(" 開催区分 = ") + row.side +
            QLatin1Char(')');
    return false;
  }
  // Relies on rows arriving grouped by day; clearing the venue makes the first row of each new day
  // write its cell.
  if (row.ymd != m_lastDay) {
    m_lastDay = row.ymd;
    m_lastVenue.clear();
    PastRaceDay day;
    day.ymd = row.ymd;
    jet::Error err;
    day.text = jet::format(row.ymd, QStringLiteral("@@@@\\/@@\\/@@"), err);
    m_days.push_back(day);
  }
  if (row.venue != m_lastVenue) {
    m_lastVenue = row.venue;
    // The side is 1 to 3 here, so it indexes meetings 0 to 2; a later venue on the same side
    // overwrites that cell.
    m_days.back().meetings[side - 1] = meetingCell(row);
  }
  return true;
}

}  // namespace rv

// The race card of one racing day: the date list, the fill of the card grid
// in its two views (the race card, and the check view with the users' short
// comments), the "Check" panel text and the lookups other commands share
// (venue name, race key, meeting side). Works on the working database of the
// settings record and writes only into a CardGrid, so it needs no widget.
// This is the card's fill, not a Qt item model: the Qt model the grid
// widget shows is ui/RaceCardTableModel, and the object that owns the shown
// day (grid, marker, fill, view) is ShownRaceDay.
#pragma once

#include "db/MeetingSide.h"
#include "mainscreen/CardGrid.h"
#include "mainscreen/SelectionMarker.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace jet {
class Database;
}

namespace rv {

enum class CardView { RaceCard, Checks };

enum class FillResult {
  Filled,   // the day's races are on the card
  NoData,   // day or races missing (or only races with bad keys): card emptied,
            // "データ不整合発生" shown
  NoRows,   // check view without rows: card emptied silently
  Failed,   // an error was logged under "ViewData"
};

inline const QString kCheckPanelWatched = QStringLiteral("注目馬出走R有り");
inline const QString kCheckPanelNone = QStringLiteral("注目馬出走R無し");
inline const QString kNoDataMessage = QStringLiteral("データ不整合発生");

// One entry of the date list: the text it shows and its day (an invalid
// date when the stored day is not a date; the list still shows it).
struct RaceDayEntry {
  QString text;
  QDate day;
  // The entry as the list shows it: the day's text with its weekday, e.g.
  // "2026/12/13 (日)"; the text alone when the day is not a date. Readers of
  // the day use `day` (or `text`), never this.
  QString listText() const;
};

class RaceCardFill {
 public:
  RaceCardFill(CardGrid& grid, SelectionMarker& marker) : m_grid(grid), m_marker(marker) {}

  // The days of both race tables, newest first, as "yyyy/mm/dd". No list
  // when the working database cannot be opened (the date list is then left
  // as it is); an empty one when the date query fails (logged "SetCombo").
  static std::optional<QStringList> SetCombo();
  // The same days with their dates, read from the stored days themselves.
  static std::optional<QVector<RaceDayEntry>> dayEntries();

  // Fills the card for the day `dateText` ("yyyy/mm/dd") in `view`. The
  // grid's drawing is suspended while the cells are rewritten and resumed
  // before the method returns (an error included); for a day without races
  // it is resumed on the emptied card before "データ不整合発生" is shown.
  // Every fill first empties the card and takes every mark off it, so an
  // unparsable day (logged under "ViewData") leaves an empty card.
  // Races whose key is Null or not of the race key's form are left off the
  // card with one "ViewData" entry giving their number; a day with only
  // such races is shown as a day without races.
  // Races are written with their race keys (CardGrid::raceKey).
  FillResult ViewData(const QString& dateText, CardView view);
  // The same for a day given as a date; `label` (the day as the date list
  // shows it) names the day in the log when `day` is not a valid date.
  FillResult ViewData(const QDate& day, const QString& label, CardView view);

  // The day of the last fill whose day was a date (yyyymmdd, and as a date).
  QString CurrentDate() const { return m_currentDate; }
  QDate currentDay() const { return m_currentDay; }
  QString TablePrefix() const { return m_tablePrefix; }
  // The "Check" panel's text after the last fill (empty before any).
  QString checkPanelText() const { return m_checkPanel; }

 private:
  FillResult fillRaceCard(jet::Database& db);
  FillResult fillCheckView(jet::Database& db);
  FillResult fill(const std::optional<QDate>& day, const QString& label, CardView view);
  void writeLabels();
  void resetCells();
  // Day or races missing: no rows, drawing resumed, then the message.
  FillResult showNoData();
  // Count cell of race `raceKey`; false on a query error.
  bool writeWatchedCount(jet::Database& db, const QString& raceKey, int col, int row);
  void writeCheckCell(int col, int row, const QString& check, const QString& memo, CardView view);

  CardGrid& m_grid;
  SelectionMarker& m_marker;
  QString m_currentDate;
  QDate m_currentDay;
  QString m_tablePrefix = QStringLiteral("T");
  QString m_checkPanel;
};

// The venue name of the first two characters of `text` (normally a race
// key); "" for a blank text or an unknown code.
QString GetVenueName(const QString& text);

// The race key of race `raceNumber` of `venueName` on `day`, looked up in
// T番組データ and then D番組データ; "" when there is none or on an error.
// A venue name missing from C場 and a failed query are errors, logged under
// "GetRaceKey"; a venue without that race is not.
QString GetRaceKey(jet::Database& db, const QDate& day, const QString& venueName, int raceNumber);

// GetEWL, the meeting side of a race, is in db/MeetingSide.h.

// The text of a race cell in the race card view, from the race query's
// columns (グレード, レース名短縮, レース名, 競走条件短縮, 競走種別, 競走条件,
// 芝ダート, 距離).
struct RaceTextFields {
  QString grade, shortName, name, shortCondition, kind, condition, surface, distance;
};
QString composeRaceText(const RaceTextFields& f);

// The tip of a race cell: the race text and, on a second line, the post
// time (発走時間 "hhmm" as "hh:mm"), the number of runners (頭数) and the
// course (芝ダート and 距離), e.g. "発走 15:25 / 16頭 / 芝1600m". A part
// whose column is empty (or 頭数 0) is left out; without any part the tip
// is the race text alone.
QString composeRaceToolTip(const QString& raceText, const QString& postTime,
                           const QString& runners, const QString& surface,
                           const QString& distance);

// The value of a colour tag among the memo's leading tags as a colour: the
// default when the value is empty or not a whole number (`ok` false in
// that case only).
quint32 memoColour(const QString& memo, const QString& tag, quint32 defaultColour, bool& ok);

}  // namespace rv

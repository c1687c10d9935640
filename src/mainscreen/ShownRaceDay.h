// The race day the main window shows, without a widget: the chosen day, the
// card's cells (CardGrid) with the race key of every race on it, the
// selection marker, and whether the check view is on. Everything that
// shows the card or works on the shown race (the grid's Qt model, the main
// window, the menus' commands, the searches) asks this one object and hears
// its changes through its signals; nobody refreshes a view by hand.
//
// The cells are written by the fill, RaceCardFill (a fill, not a Qt item
// model); the Qt model of the grid widget is ui/RaceCardTableModel, which
// listens to the signals below.
#pragma once

#include "mainscreen/CardGrid.h"
#include "mainscreen/GridInteractions.h"
#include "mainscreen/RaceCardFill.h"
#include "mainscreen/SelectionMarker.h"

#include <QDate>
#include <QObject>
#include <QString>

namespace rv {

class ShownRaceDay : public QObject {
  Q_OBJECT
 public:
  explicit ShownRaceDay(QObject* parent = nullptr);

  const CardGrid& grid() const { return m_grid; }
  const SelectionMarker& marker() const { return m_marker; }

  // The day of the last fill whose day was a date (invalid before one), as
  // a date and as yyyymmdd; the table prefix ("T" or "D") it was read from.
  QDate day() const { return m_fill.currentDay(); }
  QString currentDate() const { return m_fill.CurrentDate(); }
  QString tablePrefix() const { return m_fill.TablePrefix(); }
  // The "Check" panel's text after the last fill (empty before any).
  QString checkPanelText() const { return m_fill.checkPanelText(); }

  // The check view (users' short comments) instead of the race card. A
  // switch takes effect with the next fill.
  bool checkView() const { return m_checkView; }
  void setCheckView(bool on);

  // Fills the card for `day` in the current view; `label` is the day as the
  // date list shows it and names it in the log when `day` is not a date
  // (the card is then left empty). Announces the new cells when drawing
  // resumes, and the day when it changed.
  FillResult fill(const QDate& day, const QString& label);

  // Hides the card (no day to show); a fill shows it again.
  void hideCard();

  // Click on (col, row): marks the race under the pointer and unmarks the
  // previous one. Header cells change nothing.
  void click(int col, int row);
  // The keyboard's step from the current race (see nextRaceCell): marks
  // the race it leads to as a click does; false when there is none.
  bool step(CardStep step);
  // Double click on (col, row): hands the race's stored key to the data
  // viewer; returns it, "" for a cell without a race.
  QString doubleClick(int col, int row);
  // Marks the race with the key `raceKey` when the card shows it; false
  // otherwise (nothing changes then).
  bool markRace(const QString& raceKey);
  // The key of the marked race ("" when none is marked).
  QString markedRaceKey() const;
  // The race key of cell (col, row) as the fill stored it.
  QString raceKeyAt(int col, int row) const { return m_grid.raceKey(col, row); }
  // The tip of cell (col, row): the fill's tip, and for a race of today
  // (rv::clock()) in the race card view also the automatic acquisition's
  // plan and request rows for it (acquisition/AcquisitionTip.h), read when
  // the tip is asked for, so it shows what has happened since the fill.
  QString toolTip(int col, int row) const;
  // The card as tab-separated text ("" while the card is hidden).
  QString cardText() const;

 Q_SIGNALS:
  // Drawing suspended (false) while a fill rewrites the cells, resumed
  // (true) once they are complete.
  void drawingChanged(bool on);
  // Every cell and the row count may have changed (sent when drawing
  // resumes, before drawingChanged(true)).
  void cellsReset();
  // The look of the cells (firstCol..lastCol) x (firstRow..lastRow) changed.
  void cellsChanged(int firstCol, int firstRow, int lastCol, int lastRow);
  // A click marked the race at (col, row).
  void markerMoved(int col, int row);
  void dayChanged(const QDate& day);
  void viewChanged(bool checkView);

 private:
  CardGrid m_grid;
  SelectionMarker m_marker;
  RaceCardFill m_fill{m_grid, m_marker};
  bool m_checkView = false;
};

}  // namespace rv

// What the main window offers to the code that runs its commands: the menus
// and toolbar, the shared services component and the grid interactions call
// the window only through this interface, so their logic can be tested with a
// small fake host and no widget.
#pragma once

#include <QString>

class QWidget;

namespace rv {

class MainWindowHost {
 public:
  virtual ~MainWindowHost() = default;

  // Panel 1 of the status bar; an empty text clears it. Lets pending window
  // events run so the text is seen during long work.
  virtual void setStatusText(const QString& text) = 0;
  // Puts a panel of the caller's at the right end of the status bar; the
  // window owns it from then on (the current-time display lives there, so it
  // covers no part of the race card).
  virtual void addStatusPanel(QWidget* panel) = 0;

  // Refills the date list (newest day first). The first entry is left
  // current, but the race card is not filled: callers select the day. An
  // empty list hides the card, so the no-data label shows.
  virtual void SetCombo() = 0;
  // Fills the race card of the shown day again (counts, check marks).
  virtual void ViewData() = 0;

  // Selects a day (yyyymmdd) in the date list, which fills the race card.
  // False when the list has no such day.
  virtual bool selectDate(const QString& yyyymmdd) = 0;
  // The shown day as yyyymmdd; empty when the list is empty.
  virtual QString currentDate() const = 0;
  // The chosen entry's day as "yyyy/mm/dd" (the list itself shows it
  // with its weekday; an entry whose day is not a date gives its text).
  virtual QString currentDateText() const = 0;
  // "T" when the shown day is in the current-week tables, "D" for the
  // stored past races.
  virtual QString tablePrefix() const = 0;

  // Marks the three cells of the race with this key on the card (and
  // unmarks the previous race). False when the race is not on the card.
  virtual bool markRace(const QString& raceKey) = 0;
  // The key of the marked race, empty when none.
  virtual QString markedRaceKey() const = 0;

  // The card as tab-separated rows (the clipboard copy's text).
  virtual QString cardText() const = 0;

  // Top 0, left 0, 9600 x 7200 twips.
  virtual void restoreDefaultSize() = 0;
  virtual void bringToFront() = 0;
  // Closes the window, which runs its unload and ends the program.
  virtual void closeWindow() = 0;
};

}  // namespace rv

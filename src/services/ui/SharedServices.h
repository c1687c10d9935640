// The shared services component: one process-wide object that carries out
// the operations the main window and its menus hand over to it. What each
// operation does here:
//
//   1   shows the current-time panel in the main window's status bar and
//       refreshes it (window load, clock command)
//   2   hides the current-time display (clock command, unload)
//   3   prepares the component at window load; returns 0
//   4   compacts the suite's databases in the data folder and the VOZA
//       folder with DBComp; r = 1 on success, 0 when a compaction failed
//       (the caller then ends the program)
//   5   lists the watched horses running on the day given by 7 and 9
//   6   lists all watched horses (in a window of its own, so that the
//       day's list and this one can be open side by side)
//   7   takes the race-table prefix ("T"/"D") of the shown day for 5
//   9   takes the shown day (yyyymmdd) for 5
//   11, 12, 13  unload steps; nothing to do
//   14  pops up the search menu offering the horse-name and race-name search
//   15  backs up the four files of the weekly backup with MdbBackup
//   16  unload: closes the component's windows
//   17  opens the horse-name search
//   18  opens the race-name search
//
// The search and list windows work on the main window through the host set
// with setHost(): a chosen race selects its day and is marked on the card,
// and a changed watch mark refills the card so its counts follow at once.
// Integer arguments other than 4's are left as passed.
#pragma once

#include "services/SharedServicesApi.h"
#include "services/ui/WatchedHorsesDialog.h"

#include <QPointer>

class QMenu;

namespace rv {

class MainWindowHost;
class ClockDisplay;
class HorseSearchDialog;
class RaceSearchDialog;

class SharedServices : public SharedServicesApi {
 public:
  // The process-wide instance, created on first use.
  static SharedServices& instance();

  // The main window calls this at load (and with nullptr when it goes).
  void setHost(MainWindowHost* host) override;
  MainWindowHost* host() const { return m_host; }

  void op1() override;
  void op2() override;
  int op3() override;
  void op4(int& r) override;
  void op5(int& r) override;
  void op6(int& r) override;
  void op7(QString& s) override;
  void op9(QString& s) override;
  void op11() override;
  void op12() override;
  void op13() override;
  void op14(int& r) override;
  void op15(int& r) override;
  void op16() override;
  void op17(int& r) override;
  void op18(int& r) override;

  // The component's windows, created on first use (for the window's tests).
  ClockDisplay* clockDisplay();
  RaceSearchDialog* raceSearch();
  HorseSearchDialog* horseSearch();
  // The day's list (Scope::Day) and the list of all watched horses are two windows.
  WatchedHorsesDialog* watchedHorses(WatchedHorsesDialog::Scope scope);
  QMenu* searchMenu();

 private:
  SharedServices() = default;

  MainWindowHost* m_host = nullptr;
  QString m_prefix, m_day;
  QPointer<ClockDisplay> m_clock;
  QPointer<RaceSearchDialog> m_raceSearch;
  QPointer<HorseSearchDialog> m_horseSearch;
  QPointer<WatchedHorsesDialog> m_watchedDay, m_watchedAll;
  QPointer<QMenu> m_menu;
};

// Shorthand for SharedServices::instance().
inline SharedServices& sharedServices() { return SharedServices::instance(); }

}  // namespace rv

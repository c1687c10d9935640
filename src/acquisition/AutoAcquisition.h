// The automatic acquisition while the main window is open: the work of the
// one-second tick of the window's timer `timAuto`, done once per minute and
// keyed by the minute marker of the per-user settings ("GetOddsTime"), so
// that a restart within a minute does not repeat its work.
//
// A minute's work, in order:
//   00:00     stop the resident process, adjust the clock (mnuClock), start
//             the resident process again when the new day has races; a
//             start that fails is tried again in each of the next minutes,
//             up to kResidentRestartRetries times, each failure logged, the
//             last also told in panel 1;
//   GetOdds   odds and horse-weight requests (RaceRequests.h);
//   GetTyokuzen  when a race is posted TyokuzenInterval minutes later: the
//             day's last-minute data ("DeRuz TYBR 0 day"), then the
//             deviation scores of mode "TY" and the favourites;
//   GetSeiseki   when a race was posted SeisekiInterval minutes before: the
//             day's results and payouts ("SEC", then "HJC");
//   at GetDataTime: "RODidod.exe /AUTO" unless it runs.
// Status panel 1 says "各種データの自動取得を行っています。" meanwhile and
// gets its text back afterwards.
//
// Missed minutes. A tick's work can outlast the next minute (a data manager
// run takes a minute or more). The next tick then works off every minute
// after the marker, oldest first and each once, so that no race whose
// target time fell in between is skipped; at most the last
// kMaxCatchUpMinutes, the older ones are named in a log entry. The whole-day
// downloads (last-minute data, results and payouts) run at most once per
// tick: one run brings the day's data up to date for every minute of it.
//
// The marker is kept in memory and written to the settings store at once
// after a minute that did something (wrote a request, started a program,
// kept work for later, restarted the resident process); after minutes with
// nothing to do it is written at the latest kMarkerSaveMinutes later and
// when the object is saved or destroyed (the window's unload). A minute
// repeated after a crash is therefore one that had nothing to do.
//
// Other commands. While a menu command holds the busy guard (its data
// manager run lets window events, and so this tick, through) the tick still
// writes the request rows, which starts no program, and keeps the marker
// moving; the work that would run the data manager or stop the resident
// process (the downloads and the midnight restart) is kept and done by the
// first tick after the command has ended. The tick holds the busy guard
// itself while it runs the data manager or restarts the resident process,
// so a command the user starts meanwhile is refused instead of running a
// second data manager.
//
// Closing. A close of the main window while the tick runs the data manager
// waits for that run (AppState::ProgramEnding): nothing after it is begun,
// no work is kept for later.
#pragma once

#include "acquisition/MinuteSchedule.h"
#include "acquisition/RaceRequests.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>

namespace rv {

inline const QString kAutoAcquisitionStatus = QStringLiteral("各種データの自動取得を行っています。");

// The section and key of the minute marker in the per-user settings.
inline const QString kMinuteMarkerSection = QStringLiteral("GetOddsTime");
inline const QString kMinuteMarkerKey = QStringLiteral("GetOddsTime");
// Longest time the stored marker lags behind minutes without work.
inline constexpr int kMarkerSaveMinutes = 10;
// How often a failed start of the resident process after the midnight
// restart is tried again, once in each of the following minutes.
inline constexpr int kResidentRestartRetries = 10;

// What the tick needs from the main window; each may be left empty.
struct AutoAcquisitionHooks {
  // Status panel 1: its text and a new text (which lets window events run).
  std::function<QString()> statusText;
  std::function<void(const QString&)> setStatusText;
  // The command "現在時刻(&C)" (mnuClock): the clock adjustment at midnight.
  std::function<void()> adjustClock;
  // What follows the last-minute data: the deviation scores of mode "TY"
  // and, when FavoGetAfter is on, the day's favourites. Empty: that
  // recalculation (RecalcAfterAcquisition, silent, with RecalcDayFavourites).
  std::function<void()> recalcAfterTyokuzen;
};

class AutoAcquisition {
 public:
  AutoAcquisition();
  ~AutoAcquisition();
  AutoAcquisition(const AutoAcquisition&) = delete;
  AutoAcquisition& operator=(const AutoAcquisition&) = delete;

  AutoAcquisitionHooks& hooks() { return m_hooks; }

  // One tick. The caller disables the timer before and enables it again
  // afterwards (ticks never overlap; the work lets window events run).
  // Never fails: errors are logged under the procedures' names
  // ("timAuto_Timer", "GetOdds", "GetTyokuzen", "GetSeiseki",
  // "CheckGetData").
  void timAuto_Timer();

  // Downloads and the midnight restart kept while a command held the busy
  // guard, not yet done.
  bool hasDeferredWork() const { return m_deferred.any(); }

  // The last minute worked off ("hh:nn"; "" before the first tick).
  QString minuteMarker() const { return m_marker; }
  // Writes the marker to the settings store when it has moved since.
  void saveMarker();

 private:
  struct Deferred {
    QDate tyokuzenDay, seisekiDay;  // invalid: nothing kept
    bool midnight = false;
    bool any() const { return tyokuzenDay.isValid() || seisekiDay.isValid() || midnight; }
  };

  // Each returns true when it did something (see the marker above).
  bool workMinute(const QDateTime& minute);
  bool midnightRestart();
  bool retryResidentStart();
  bool GetTyokuzen(const QDateTime& minute);
  bool GetSeiseki(const QDateTime& minute);
  // True when a race of the minute's day is posted at the branch's target
  // time (`procedure` names the branch in the log).
  bool raceAtTarget(const QDateTime& minute, AutoBranch branch, const QString& procedure,
                    QString& reported);
  // `day` is a copy: the kept day it may come from is cleared on the way.
  void fetchTyokuzen(QDate day);
  void fetchSeiseki(QDate day);
  void runDeferred();
  void startAccountBook();
  void storeMarker(const QDateTime& minute, bool didWork);
  void setStatus(const QString& text);

  AutoAcquisitionHooks m_hooks;
  OddsRequests m_odds;
  Deferred m_deferred;
  // Whole-day downloads already run by the tick under way.
  bool m_tyokuzenDone = false, m_seisekiDone = false;
  // The race queries of the minute being worked off.
  RaceQueries m_races;
  // The marker as worked off and as last written to the store; read from
  // the store at the first tick.
  bool m_markerLoaded = false;
  // False while the marker is the one an earlier run left (see minutesToWork).
  bool m_markerFromThisRun = false;
  QString m_marker, m_storedMarker;
  QDateTime m_markerAt;  // the marker's date and time, once this run has worked a minute
  QDateTime m_storedAt;
  QString m_reportedTyokuzen, m_reportedSeiseki;
  // The retry of the resident process's start under way (1..), 0 when none.
  int m_residentRetries = 0;
  // What panel 1 shows after the tick instead of its earlier text.
  QString m_panelNote;
};

}  // namespace rv

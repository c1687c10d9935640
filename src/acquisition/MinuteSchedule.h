// The arithmetic of the automatic acquisition's once-a-minute schedule,
// without database or widget: which post time each branch looks for in a
// minute, the reverse (in which minute a race's data are requested or
// fetched), the minute of the account book's automatic start, and which
// minutes a tick has to work off since the stored minute marker.
//
// Branches and their direction:
//   Odds      request the race's odds       OddsInterval minutes before the post time
//   Weights   request the horse weights     BataijuInterval minutes before
//   Tyokuzen  fetch the last-minute data    TyokuzenInterval minutes before
//   Seiseki   fetch results and payouts     SeisekiInterval minutes after
// An interval is read as the time "0:" followed by the setting, so only
// 0 to 59 minutes are valid; anything else (60, "", "x") is no interval and
// the branch does nothing in any minute.
#pragma once

#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVector>

#include <optional>

namespace rv {

struct AppSettings;

enum class AutoBranch { Odds, Weights, Tyokuzen, Seiseki };

// A branch's switch (on when the setting is "1") and its interval text.
struct BranchSetting {
  bool on = false;
  QString interval;
};
BranchSetting branchSetting(const AppSettings& s, AutoBranch branch);
// The settings key of a branch's interval ("OddsInterval", "BataijuInterval",
// "TyokuzenInterval", "SeisekiInterval").
QString intervalKey(AutoBranch branch);

// The interval in minutes (0..59), or nothing when the text does not read as
// the minutes of a time.
std::optional<int> intervalMinutes(const QString& interval);

// The post time ("hhnn") that `branch` looks for in `minute`: the minute
// plus the interval, or minus it for results; the hours wrap past midnight
// (23:50 + 20 gives "0010"). Nothing when the interval is invalid.
std::optional<QString> targetPostTime(AutoBranch branch, const QTime& minute, const QString& interval);

// The reverse: the minute in which `branch` handles a race posted at
// `postTime` ("hhnn"). Nothing when the post time is not four digits of a
// time or the interval is invalid.
std::optional<QTime> branchMinute(AutoBranch branch, const QString& postTime, const QString& interval);

// A minute as the marker stores it: "hh:nn".
QString minuteText(const QTime& time);

// True when `minute` is the account book's start time `getDataTime` (hhmm,
// formatted with the mask "00:00": 830 and 0830 are 08:30; the default 9999
// is no time and never matches).
bool isGetDataMinute(const QTime& minute, const QString& getDataTime);

// How far back a tick works off minutes it has missed.
inline constexpr int kMaxCatchUpMinutes = 30;

// The minutes a tick at `now` works off after the marker `marker` ("hh:nn",
// the last minute worked off), oldest first, each with its own date (a
// minute before midnight belongs to the day before).
//  - No marker, or one that is no minute: the current minute alone.
//  - The marker is the current minute: none.
//  - Otherwise every minute after the marker up to the current one, at most
//    `maxMinutes` (the newest); the older ones are given up.
//  - A marker up to `maxMinutes` ahead of the current minute means the
//    clock was set back: those minutes were worked off already, so none.
// A marker of this run comes with its date and time (`markerAt`), so a
// clock set back further than `maxMinutes` is told from a long pause: the
// clock's own minute alone is worked (`clockMovedBack`), and the ticks after
// it go on from there.
// A marker left by an earlier run of the program (read at the first tick)
// is the last minute of that run, on a day the marker does not tell: it
// counts only when it is the current minute (a restart within the minute)
// or at most `maxMinutes` behind it (a restart soon after, whose missed
// minutes are worked off). Any other such marker, ahead or far behind, is
// from another day or long ago: the current minute alone, nothing given up.
enum class MarkerOrigin { ThisRun, EarlierRun };
struct MinuteBacklog {
  QVector<QDateTime> minutes;
  int givenUp = 0;             // minutes left out for the bound
  QDateTime firstGivenUp, lastGivenUp;
  bool clockMovedBack = false;  // the marker of this run lies ahead of the clock beyond the bound
};
MinuteBacklog minutesToWork(const QString& marker, const QDateTime& now,
                            MarkerOrigin origin = MarkerOrigin::ThisRun,
                            int maxMinutes = kMaxCatchUpMinutes, const QDateTime& markerAt = {});

}  // namespace rv

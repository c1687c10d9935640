// Target post times, branch minutes and the backlog of missed minutes.
#include "acquisition/MinuteSchedule.h"

#include "settings/AppSettings.h"

namespace rv {

namespace {

constexpr int kMinutesPerDay = 24 * 60;

// "hhnn" of a minute of the day.
QString hhnn(int minuteOfDay) {
  // Double modulo keeps the result in 0..1439 even for negative input: -10 becomes 1430, shown as
  // "2350", and 1450 becomes 10, shown as "0010".
  const int m = ((minuteOfDay % kMinutesPerDay) + kMinutesPerDay) % kMinutesPerDay;
  return QStringLiteral("%1%2").arg(m / 60, 2, 10, QLatin1Char('0')).arg(m % 60, 2, 10, QLatin1Char('0'));
}

int minuteOfDay(const QTime& t) { return t.hour() * 60 + t.minute(); }

// +1 for the branches that look ahead, -1 for results.
int direction(AutoBranch branch) { return branch == AutoBranch::Seiseki ? -1 : 1; }

// Only ASCII digits count, and an empty string is false, so a blank setting is rejected rather
// than read as 0.
bool allDigits(const QString& s) {
  for (QChar c : s)
    if (c < u'0' || c > u'9') return false;
  return !s.isEmpty();
}

}  // namespace

// A switch is on only for exactly "1"; " 1" or "true" counts as off.
BranchSetting branchSetting(const AppSettings& s, AutoBranch branch) {
  switch (branch) {
    case AutoBranch::Odds: return {s.AutoOdds == QLatin1String("1"), s.OddsInterval};
    case AutoBranch::Weights: return {s.AutoBataiju == QLatin1String("1"), s.BataijuInterval};
    case AutoBranch::Tyokuzen: return {s.AutoTyokuzen == QLatin1String("1"), s.TyokuzenInterval};
    case AutoBranch::Seiseki: return {s.AutoSeiseki == QLatin1String("1"), s.SeisekiInterval};
  }
  return {};
}

QString intervalKey(AutoBranch branch) {
  switch (branch) {
    case AutoBranch::Odds: return QStringLiteral("OddsInterval");
    case AutoBranch::Weights: return QStringLiteral("BataijuInterval");
    case AutoBranch::Tyokuzen: return QStringLiteral("TyokuzenInterval");
    case AutoBranch::Seiseki: return QStringLiteral("SeisekiInterval");
  }
  return QString();
}

// After trimming, one or two digits are accepted: "5" and "05" give 5, while "60", "123", "-5" and
// "" give nothing.
std::optional<int> intervalMinutes(const QString& interval) {
  // "0:" & n reads as a time only for the minutes 0..59 (one or two digits).
  const QString n = interval.trimmed();
  if (!allDigits(n) || n.size() > 2) return std::nullopt;
  const int minutes = n.toInt();
  if (minutes > 59) return std::nullopt;
  return minutes;
}

std::optional<QString> targetPostTime(AutoBranch branch, const QTime& minute, const QString& interval) {
  const std::optional<int> n = intervalMinutes(interval);
  if (!n || !minute.isValid()) return std::nullopt;
  // For example, Seiseki at 00:10 with interval "20" gives 10 - 20 = -10, which wraps to "2350".
  return hhnn(minuteOfDay(minute) + direction(branch) * *n);
}

std::optional<QTime> branchMinute(AutoBranch branch, const QString& postTime, const QString& interval) {
  const std::optional<int> n = intervalMinutes(interval);
  const QString p = postTime.trimmed();
  if (!n || p.size() != 4 || !allDigits(p)) return std::nullopt;
  const int h = p.left(2).toInt(), m = p.mid(2).toInt();
  if (h > 23 || m > 59) return std::nullopt;
  // This undoes targetPostTime by subtracting the direction: Odds, post "0010" and interval "20"
  // give 10 - 20 = -10, which wraps to 23:50.
  const int at = ((h * 60 + m - direction(branch) * *n) % kMinutesPerDay + kMinutesPerDay) % kMinutesPerDay;
  return QTime(at / 60, at % 60);
}

QString minuteText(const QTime& time) { return time.toString(QStringLiteral("HH:mm")); }

bool isGetDataMinute(const QTime& minute, const QString& getDataTime) {
  // The mask "00:00" on a number: the last two digits are the minutes, the
  // ones before them the hours (0830 -> 08:30, 9999 -> 99:99).
  const QString t = getDataTime.trimmed();
  // Up to four digits are read as hhmm: "830" gives hour 8 and minute 30, while "9999" gives hour
  // 99, which no QTime has.
  if (!allDigits(t) || t.size() > 4) return false;
  const int value = t.toInt();
  return value / 100 == minute.hour() && value % 100 == minute.minute();
}

MinuteBacklog minutesToWork(const QString& marker, const QDateTime& now, MarkerOrigin origin,
                            int maxMinutes, const QDateTime& markerAt) {
  MinuteBacklog out;
  // Seconds are dropped so that all comparisons below are in whole minutes.
  const QDateTime current(now.date(), QTime(now.time().hour(), now.time().minute()));
  const QTime last = QTime::fromString(marker.trimmed(), QStringLiteral("HH:mm"));
  // The size check also rejects a marker such as "8:05" even when it parses, so only exact "hh:nn"
  // counts.
  if (!last.isValid() || marker.trimmed().size() != 5) {
    out.minutes << current;
    return out;
  }
  // With no date this is the distance on the clock face, 0..1439: a marker of 23:58 and a current
  // minute of 00:03 give 5.
  qint64 behind = ((minuteOfDay(current.time()) - minuteOfDay(last)) % kMinutesPerDay + kMinutesPerDay) %
                  kMinutesPerDay;
  // With a full timestamp the real difference is used; a negative difference within the bound, or
  // zero, means nothing is left to do.
  if (origin == MarkerOrigin::ThisRun && markerAt.isValid()) {
    // The whole date and time of the marker: ahead is ahead, however far.
    const QDateTime lastAt(markerAt.date(), QTime(markerAt.time().hour(), markerAt.time().minute()));
    behind = lastAt.secsTo(current) / 60;
    if (behind < -maxMinutes) {
      out.clockMovedBack = true;
      out.minutes << current;
      return out;
    }
    if (behind <= 0) return out;
  }
  if (behind == 0) return out;
  // Reached with behind between 1 and 1439, since zero has already returned.
  if (origin == MarkerOrigin::EarlierRun && behind > maxMinutes) {
    out.minutes << current;
    return out;
  }
  // Up to maxMinutes ahead: the clock went back over minutes already done.
  if (!markerAt.isValid() && behind >= kMinutesPerDay - maxMinutes) return out;
  // For example, behind 45 with a bound of 30: the 30 minutes from current-29 to current are
  // worked, and 15 are given up, from current-44 to current-30.
  const qint64 worked = qMin<qint64>(behind, maxMinutes);
  if (behind > worked) {
    out.givenUp = static_cast<int>(behind - worked);
    out.firstGivenUp = current.addSecs(-60LL * (behind - 1));
    out.lastGivenUp = current.addSecs(-60LL * worked);
  }
  // Counting back down to zero lists the minutes oldest first, ending with the current minute.
  for (qint64 back = worked - 1; back >= 0; --back) out.minutes << current.addSecs(-60LL * back);
  return out;
}

}  // namespace rv

// The schedule's arithmetic: target post times, the reverse, the account
// book's minute and the minutes a tick works off.
#include "acquisition/MinuteSchedule.h"

#include <gtest/gtest.h>

using namespace rv;

namespace {

struct TargetCase {
  AutoBranch branch;
  int h, m;
  const char* interval;
  const char* expected;  // nullptr: no target
};

TEST(MinuteSchedule, TargetPostTimes) {
  const TargetCase cases[] = {
      {AutoBranch::Odds, 15, 10, "20", "1530"},
      {AutoBranch::Weights, 15, 0, "30", "1530"},
      {AutoBranch::Tyokuzen, 15, 15, "15", "1530"},
      {AutoBranch::Seiseki, 15, 40, "10", "1530"},
      {AutoBranch::Odds, 23, 50, "20", "0010"},     // past midnight the hours wrap
      {AutoBranch::Seiseki, 0, 5, "10", "2355"},
      {AutoBranch::Odds, 9, 0, "0", "0900"},
      {AutoBranch::Odds, 9, 0, "5", "0905"},
      {AutoBranch::Odds, 9, 0, "59", "0959"},
      {AutoBranch::Odds, 9, 0, "60", nullptr},      // 0:60 is no time
      {AutoBranch::Odds, 9, 0, "75", nullptr},
      {AutoBranch::Odds, 9, 0, "", nullptr},
      {AutoBranch::Odds, 9, 0, "-5", nullptr},
      {AutoBranch::Odds, 9, 0, "x", nullptr},
  };
  for (const TargetCase& c : cases) {
    const std::optional<QString> t = targetPostTime(c.branch, QTime(c.h, c.m), c.interval);
    SCOPED_TRACE(QString("%1:%2 + %3").arg(c.h).arg(c.m).arg(c.interval).toStdString());
    if (c.expected) {
      ASSERT_TRUE(t.has_value());
      EXPECT_EQ(*t, c.expected);
      // The reverse gives the minute back.
      const std::optional<QTime> back = branchMinute(c.branch, *t, c.interval);
      ASSERT_TRUE(back.has_value());
      EXPECT_EQ(*back, QTime(c.h, c.m));
    } else {
      EXPECT_FALSE(t.has_value());
    }
  }
  EXPECT_FALSE(branchMinute(AutoBranch::Odds, "15:3", "20").has_value());
  EXPECT_FALSE(branchMinute(AutoBranch::Odds, "2460", "20").has_value());
}

TEST(MinuteSchedule, AccountBookMinute) {
  EXPECT_TRUE(isGetDataMinute(QTime(8, 30), "0830"));
  EXPECT_TRUE(isGetDataMinute(QTime(8, 30), "830"));
  EXPECT_TRUE(isGetDataMinute(QTime(15, 30), "1530"));
  EXPECT_FALSE(isGetDataMinute(QTime(8, 31), "0830"));
  EXPECT_FALSE(isGetDataMinute(QTime(20, 30), "0830"));
  EXPECT_FALSE(isGetDataMinute(QTime(0, 0), "9999"));
  EXPECT_FALSE(isGetDataMinute(QTime(0, 0), ""));
  EXPECT_FALSE(isGetDataMinute(QTime(8, 30), "08:30"));
}

QStringList minutesOf(const MinuteBacklog& b) {
  QStringList out;
  for (const QDateTime& m : b.minutes) out << m.toString("MMdd HH:mm");
  return out;
}

TEST(MinuteSchedule, MinutesToWorkSinceTheMarker) {
  const QDateTime now(QDate(2024, 5, 12), QTime(15, 11, 10));
  struct Case {
    const char* marker;
    QStringList expected;
    int givenUp;
  };
  const Case cases[] = {
      {"", {"0512 15:11"}, 0},
      {"garbage", {"0512 15:11"}, 0},
      {"15:11", {}, 0},
      {"15:10", {"0512 15:11"}, 0},
      {"15:09", {"0512 15:10", "0512 15:11"}, 0},
      {"15:12", {}, 0},  // the clock went back a minute: that work is done
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marker);
    const MinuteBacklog b = minutesToWork(c.marker, now);
    EXPECT_EQ(minutesOf(b), c.expected);
    EXPECT_EQ(b.givenUp, c.givenUp);
  }
  // Exactly the bound behind: all 30 minutes, none given up.
  const MinuteBacklog full = minutesToWork("14:41", now);
  ASSERT_EQ(full.minutes.size(), 30);
  EXPECT_EQ(full.minutes.first().time(), QTime(14, 42));
  EXPECT_EQ(full.givenUp, 0);

  // An hour behind: the newest 30 minutes, the older 30 given up.
  const MinuteBacklog hour = minutesToWork("14:11", now);
  ASSERT_EQ(hour.minutes.size(), 30);
  EXPECT_EQ(hour.minutes.first().time(), QTime(14, 42));
  EXPECT_EQ(hour.minutes.last().time(), QTime(15, 11));
  EXPECT_EQ(hour.givenUp, 30);
  EXPECT_EQ(hour.firstGivenUp.time(), QTime(14, 12));
  EXPECT_EQ(hour.lastGivenUp.time(), QTime(14, 41));

  // A marker an earlier run left counts only as a restart within the bound:
  // ahead of now or further back it is from another day, and the current
  // minute alone is worked, nothing given up.
  const struct {
    const char* marker;
    QStringList expected;
  } earlier[] = {
      {"15:11", {}},
      {"15:09", {"0512 15:10", "0512 15:11"}},
      {"14:41", {}},  // filled in below: the full 30 minutes
      {"15:20", {"0512 15:11"}},  // yesterday's run went on until 15:20
      {"14:11", {"0512 15:11"}},
      {"16:40", {"0512 15:11"}},
  };
  for (const auto& c : earlier) {
    SCOPED_TRACE(c.marker);
    const MinuteBacklog b = minutesToWork(c.marker, now, MarkerOrigin::EarlierRun);
    if (QLatin1String(c.marker) == QLatin1String("14:41"))
      EXPECT_EQ(b.minutes.size(), 30);
    else
      EXPECT_EQ(minutesOf(b), c.expected);
    EXPECT_EQ(b.givenUp, 0);
  }

  // Across midnight each minute keeps its own day.
  const MinuteBacklog night = minutesToWork("23:58", QDateTime(QDate(2024, 5, 13), QTime(0, 1, 30)));
  EXPECT_EQ(minutesOf(night), (QStringList{"0512 23:59", "0513 00:00", "0513 00:01"}));
}

}  // namespace

// Racing calendar: dates, weekly venue plan and meeting numbering.
#include "Calendar.h"

#include <array>
#include <cstdio>
#include <map>
#include <mutex>

namespace deruz {

namespace {

// Days from civil date (proleptic Gregorian), after H. Hinnant.
Day civilToDays(int y, unsigned m, unsigned d) {
  // Counts January and February as months of the previous year, so the leap day falls at the end
  // of the counted year.
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Day of year counted from 1 March: 1 March gives 0, and 1 January (month 10 after the shift)
  // gives (1530+2)/5 = 306.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 146097 is the day count of a 400-year Gregorian cycle; for 1970-01-01 (y=1969, era 4, doe
  // 135080) the sum is 719468, so the result is 0.
  return era * 146097 + static_cast<int>(doe) - 719468;
}

// Ordered by code, since venue() indexes this array with code - 1.
const std::array<Venue, 10> kVenues = {{{"01", "札幌"}, {"02", "函館"}, {"03", "福島"},
                                        {"04", "新潟"}, {"05", "東京"}, {"06", "中山"},
                                        {"07", "中京"}, {"08", "京都"}, {"09", "阪神"},
                                        {"10", "小倉"}}};

// Venue plan by week of the year (week 1 holds the year's first Saturday):
// venue codes of the east, west and local meeting; 0 = no local meeting.
//                                   week: E  W  L
const int kWeekPlan[53][3] = {
    {6, 8, 7},  {6, 8, 7},  {6, 8, 7},  {5, 8, 10}, {5, 8, 10}, {5, 8, 10}, {5, 8, 10},  // 1-7
    {6, 9, 0},  {6, 9, 0},  {6, 9, 7},  {6, 9, 7},  {6, 9, 7},  {6, 9, 3},  {6, 9, 3},   // 8-14
    {6, 9, 3},  {5, 8, 3},  {5, 8, 4},  {5, 8, 4},  {5, 8, 4},  {5, 8, 0},  {5, 8, 0},   // 15-21
    {5, 9, 0},  {5, 9, 2},  {5, 9, 2},  {3, 9, 2},  {3, 7, 2},  {3, 7, 2},  {3, 7, 2},   // 22-28
    {4, 10, 1}, {4, 10, 1}, {4, 10, 1}, {4, 10, 1}, {4, 10, 1}, {4, 10, 1}, {6, 9, 0},   // 29-35
    {6, 9, 0},  {6, 9, 0},  {6, 9, 0},  {6, 9, 0},  {5, 8, 4},  {5, 8, 4},  {5, 8, 4},   // 36-42
    {5, 8, 4},  {5, 8, 3},  {5, 8, 3},  {5, 8, 3},  {5, 8, 3},  {6, 9, 7},  {6, 9, 7},   // 43-49
    {6, 9, 7},  {6, 9, 0},  {6, 9, 0},  {6, 9, 0}};                                      // 50-53

// Weekday 6 is Saturday, so the result is one of 1 to 7 January.
Day firstSaturday(int year) {
  Day d = dayFromYmd(year, 1, 1);
  while (weekday(d) != 6) ++d;
  return d;
}

// n-th Monday (1-based) of a month.
Day nthMonday(int year, int month, int n) {
  Day d = dayFromYmd(year, month, 1);
  while (weekday(d) != 1) ++d;
  return d + 7 * (n - 1);
}

// Both ends are inclusive: 29 December to 4 January.
bool isNewYearBreak(Day day) {
  int y, m, d;
  ymdFromDay(day, y, m, d);
  return (m == 12 && d >= 29) || (m == 1 && d <= 4);
}

// Racing days of one year's weeks, with meeting numbers, computed once.
struct YearPlan {
  std::map<Day, std::vector<RacingDay>> weeks;  // by Saturday
};

YearPlan buildYear(int year) {
  YearPlan plan;
  // Counters are indexed by venue code 1..10; index 0 stays unused.
  int kai[11] = {};
  int nichi[11] = {};
  int weeksInMeeting[11] = {};
  int lastWeek[11] = {};
  const Day first = firstSaturday(year);
  for (int w = 1; w <= 53; ++w) {
    const Day sat = first + 7 * (w - 1);
    int y, m, d;
    ymdFromDay(sat, y, m, d);
    // Stops once a Saturday falls in the next year, so the 53rd plan row is used only in years
    // with 53 Saturdays.
    if (y != year) break;
    std::vector<Day> days;
    for (Day day : {sat, sat + 1, sat + 2}) {
      if (day == sat + 2 && !isRacingHolidayMonday(day)) continue;
      int dy, dm, dd;
      ymdFromDay(day, dy, dm, dd);
      // Drops days of the next year and new-year break days, so a week can end up with no racing
      // days.
      if (dy != year || isNewYearBreak(day)) continue;
      days.push_back(day);
    }
    std::vector<RacingDay> racing;
    for (Day day : days) racing.push_back({day, {}});
    for (int side = 1; side <= 3; ++side) {
      const int v = kWeekPlan[w - 1][side - 1];
      // A week without racing days leaves lastWeek unchanged, so the venue starts a new meeting
      // when it races again.
      if (v == 0 || racing.empty()) continue;
      // Starts a new meeting when the venue did not race the week before, has already had four
      // weeks, or has not yet raced this year. For venue 6 in weeks 1–3 and 8–15, week 8 starts
      // meeting 2 and week 12 starts meeting 3.
      if (lastWeek[v] != w - 1 || weeksInMeeting[v] >= 4 || kai[v] == 0) {
        ++kai[v];
        nichi[v] = 0;
        weeksInMeeting[v] = 0;
      }
      ++weeksInMeeting[v];
      lastWeek[v] = w;
      for (RacingDay& rd : racing) {
        // The local meeting rests on a holiday Monday.
        if (side == 3 && weekday(rd.day) == 1) continue;
        ++nichi[v];
        rd.venues.push_back({v, side, kai[v], nichi[v], w});
      }
    }
    // Empty weeks are stored too and come back as empty vectors.
    plan.weeks[sat] = racing;
  }
  return plan;
}

const YearPlan& yearPlan(int year) {
  static std::mutex mutex;
  static std::map<int, YearPlan> cache;
  std::lock_guard<std::mutex> lock(mutex);
  auto it = cache.find(year);
  // The year is built while the lock is held, so concurrent callers wait. The returned reference
  // stays valid because std::map nodes never move.
  if (it == cache.end()) it = cache.emplace(year, buildYear(year)).first;
  return it->second;
}

}  // namespace

Day dayFromYmd(int y, int m, int d) {
  return civilToDays(y, static_cast<unsigned>(m), static_cast<unsigned>(d));
}

void ymdFromDay(Day z, int& y, int& m, int& d) {
  z += 719468;
  const int era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Year of the era, corrected for the 4-, 100- and 400-year leap rules.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // mp 0 is March, so mp 10 and 11 are January and February, and the year then moves up by one.
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe) + era * 400 + (m <= 2);
}

std::string ymdText(Day day) {
  int y, m, d;
  ymdFromDay(day, y, m, d);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, d);
  return buf;
}

bool parseYmd(const std::string& text, Day& day) {
  if (text.size() != 8) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  const int y = std::stoi(text.substr(0, 4));
  const int m = std::stoi(text.substr(4, 2));
  const int d = std::stoi(text.substr(6, 2));
  // Days up to 31 pass here. The round trip below rejects dates such as 20230231, which dayFromYmd
  // turns into 3 March.
  if (y < 1990 || y > 2089 || m < 1 || m > 12 || d < 1 || d > 31) return false;
  day = dayFromYmd(y, m, d);
  return ymdText(day) == text;
}

int weekday(Day day) {
  // 1970-01-01 was a Thursday (4).
  return ((day % 7) + 7 + 4) % 7;
}

const char* weekdayJa(Day day) {
  static const char* names[] = {"日", "月", "火", "水", "木", "金", "土"};
  return names[weekday(day)];
}

// Sunday and Monday belong to the previous Saturday's week; a Tuesday (wd 2) moves forward four
// days.
Day weekSaturday(Day day) {
  const int wd = weekday(day);
  if (wd == 0) return day - 1;  // Sunday
  if (wd == 1) return day - 2;  // Monday
  return day + (6 - wd);        // Tuesday .. Saturday
}

// No range check, so the code must be 1..10.
const Venue& venue(int code) { return kVenues[static_cast<size_t>(code - 1)]; }

bool isRacingHolidayMonday(Day day) {
  if (weekday(day) != 1) return false;
  int y, m, d;
  ymdFromDay(day, y, m, d);
  return day == nthMonday(y, 1, 2) || day == nthMonday(y, 9, 3) || day == nthMonday(y, 10, 2);
}

std::vector<RacingDay> racingDaysOfWeek(Day saturday) {
  int y, m, d;
  ymdFromDay(saturday, y, m, d);
  // A day that is not a Saturday starting one of the year's weeks finds no entry and yields an
  // empty vector.
  const YearPlan& plan = yearPlan(y);
  auto it = plan.weeks.find(saturday);
  return it == plan.weeks.end() ? std::vector<RacingDay>{} : it->second;
}

std::string raceKey(const RacingDay& rd, const VenueDay& vd, int raceNo) {
  int y, m, d;
  ymdFromDay(rd.day, y, m, d);
  // Meeting and day each take one character, 0-9 then a-z, wrapping at 36. Venue 06 in 2024 with
  // meeting 1, day 10, race 11 gives "06241a11".
  static const char dayChars[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  char buf[16];
  std::snprintf(buf, sizeof buf, "%s%02d%c%c%02d", venue(vd.venue).code, y % 100,
                dayChars[vd.kai % 36], dayChars[vd.nichi % 36], raceNo);
  return buf;
}

}  // namespace deruz

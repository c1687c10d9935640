// The racing calendar of the synthetic data: which days are racing days,
// which venues race on them with which meeting side, meeting number and
// day of the meeting, and so the race keys. The calendar follows fixed
// rules (no randomness): racing on Saturdays and Sundays, on three holiday
// Mondays a year (coming-of-age day, respect-for-the-aged day, sports day),
// no racing from 29 December to 4 January, and a yearly venue plan by week.
//
// A "week" runs from Tuesday to Monday; its racing days are the Saturday,
// the Sunday and a holiday Monday of that span. The week is named by its
// Saturday.
#pragma once

#include <string>
#include <vector>

namespace deruz {

// A day as a day number (days since 1970-01-01).
using Day = int;

Day dayFromYmd(int y, int m, int d);
void ymdFromDay(Day day, int& y, int& m, int& d);
// "yyyymmdd" text; parse returns false on malformed text or an invalid date.
std::string ymdText(Day day);
bool parseYmd(const std::string& text, Day& day);
int weekday(Day day);  // 0 = Sunday ... 6 = Saturday
// One-character Japanese weekday (日 月 火 水 木 金 土).
const char* weekdayJa(Day day);

// Saturday of the week (Tuesday to Monday) that contains `day`.
Day weekSaturday(Day day);

struct Venue {
  const char* code;  // "01" .. "10"
  const char* name;  // 札幌 .. 小倉
};
const Venue& venue(int code);  // 1..10

struct VenueDay {
  int venue = 0;   // 1..10
  int side = 0;    // 開催区分 1 (E), 2 (W), 3 (L)
  int kai = 0;     // meeting number of the venue in the year
  int nichi = 0;   // day of the meeting, 1..
  int weekOfYear = 0;
};

struct RacingDay {
  Day day = 0;
  std::vector<VenueDay> venues;  // in meeting-side order
};

// The racing days of the week whose Saturday is `saturday` (may be empty
// around the new year).
std::vector<RacingDay> racingDaysOfWeek(Day saturday);

// Race key: venue(2) year(2) meeting(1) day-of-meeting(1, 1-9 then a-c) race(2).
std::string raceKey(const RacingDay& rd, const VenueDay& vd, int raceNo);

// Whether `day` is one of the holiday Mondays that carry racing.
bool isRacingHolidayMonday(Day day);

}  // namespace deruz

// Deterministic synthetic racing data. Every value is a pure function of
// the seed and the identity of what it describes (race key, horse key ...),
// so the same seed yields the same races whether they are written at --init
// or later by a weekly switch, and the last-minute information, results and
// payouts written by later commands fit the races and runners written before.
#pragma once

#include "Calendar.h"

#include <cstdint>
#include <string>
#include <vector>

namespace deruz {

// Small fast generator (splitmix64) seeded from a hash of its inputs.
// Horses born per year; a horse is (birth year, serial in [0, kHorsesPerYear)).
constexpr int kHorsesPerYear = 7000;

class Rng {
 public:
  explicit Rng(uint64_t seed) : m_state(seed) {}
  uint64_t next();
  double uniform();                      // [0, 1)
  int range(int lo, int hi);             // [lo, hi]
  double normal(double mean, double sd);
  bool chance(double p) { return uniform() < p; }
  template <class T, size_t N>
  const T& pick(const T (&items)[N]) { return items[static_cast<size_t>(range(0, int(N) - 1))]; }

 private:
  uint64_t m_state;
};

uint64_t mix(uint64_t a, uint64_t b);
uint64_t hashText(const std::string& text);

struct Race {
  std::string key;         // レースキー
  std::string date;        // yyyymmdd
  Day day = 0;
  int venue = 0, side = 0, kai = 0, nichi = 0, raceNo = 0;
  std::string weekdayJa;
  std::string postTime;    // hhnn
  int distance = 0;
  char surface = '1';      // 1 芝, 2 ダ, 3 障害
  std::string rightLeft, innerOuter, course;
  std::string kind;        // 種別
  std::string cond;        // 条件
  std::string kigoA, kigoB, kigoC, weight;
  std::string grade;       // "1".."6" or " "
  std::string name, shortName, name9;
  int edition = 0;         // 回数 of a named race
  int runnerCount = 0;
  long prize1 = 0, prize2 = 0;
  // Going of the day at the venue.
  std::string weather, turfGoing, dirtGoing;
  std::string going() const { return surface == '2' ? dirtGoing : turfGoing; }
};

struct Horse {
  int birthYear = 0;
  int serial = 0;
  std::string id;          // 血統登録番号
  std::string name;
  char sex = '1';          // 1 牡, 2 牝, 3 セ
  double ability = 0.5;    // percentile of quality
};

struct Runner {
  Horse horse;
  int umaban = 0, waku = 0, age = 0;
  int kinryo = 0;          // tenths of a kilogram
  int jockey = 0, trainer = 0;  // indices into the people lists
  std::string resultKey;   // 競走成績キー
  double idm = 0, jockeyIndex = 0, infoIndex = 0, trainingIndex = 0, stableIndex = 0;
  double total = 0;        // 総合指数 (previous day)
  double gekiso = 0;       // 激走指数
  int gekisoRank = 0;
  double baseOdds = 0, basePlaceOdds = 0;
  int basePopularity = 0, basePlacePopularity = 0;
  bool scratched = false;
  // Race outcome (filled by raceOutcome).
  int finish = 0;          // 1.. ; 0 when scratched
  int timeTenths = 0;
  double winOdds = 0, placeOdds = 0;
  int popularity = 0;
  int last3f = 0, first3f = 0;  // tenths
  int corner[4] = {};
  int weight = 0, weightDiff = 0;
  double performance = 0;
};

// The races of one venue on one racing day (always 12).
std::vector<Race> racesOfVenueDay(uint64_t seed, const RacingDay& rd, const VenueDay& vd);
// Every race of a racing day, in (side, race number) order.
std::vector<Race> racesOfDay(uint64_t seed, const RacingDay& rd);

// Runners of a race, with the previous day's indices and base odds.
std::vector<Runner> runnersOf(uint64_t seed, const Race& race);
// Finishing order, times and odds.
void raceOutcome(uint64_t seed, const Race& race, std::vector<Runner>& runners);

Horse horse(uint64_t seed, int birthYear, int serial);
// Horse from its 血統登録番号; false for a malformed key.
bool horseFromId(uint64_t seed, const std::string& id, Horse& out);

struct Person {
  std::string code, name, kana, shortName, region;
  int birthYear = 0, licenceYear = 0, apprentice = 0;
};
const std::vector<Person>& jockeys(uint64_t seed);
const std::vector<Person>& trainers(uint64_t seed);

// Horse master data beyond the name.
struct HorseDetails {
  std::string coat, mark, birthDate, sire, dam, damSire, sireLine, damSireLine, owner,
      breeder, region;
};
HorseDetails horseDetails(uint64_t seed, const Horse& h);

// Fixed-choice helpers used by several tables.
std::string pad2(int v);
std::string fmt1(double v);  // round to one decimal
double round1(double v);

}  // namespace deruz

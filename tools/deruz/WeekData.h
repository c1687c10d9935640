// Writing whole racing weeks: a stored past week into the D tables, the
// current week's data pack into the T tables, the previous runs of this
// week's runners, and the horse master rows. Shared by --init and by the
// weekly switch.
#pragma once

#include "RaceTables.h"
#include "SqliteFile.h"
#include "Synth.h"

#include <string>
#include <vector>

namespace deruz {

// Which horses have been written, as a bit per (birth year, serial).
class HorseSet {
 public:
  explicit HorseSet(int firstBirthYear, int lastBirthYear);
  void add(const Horse& h);
  bool contains(int birthYear, int serial) const;
  int firstYear() const { return m_first; }
  int lastYear() const { return m_last; }

 private:
  int m_first, m_last;
  std::vector<bool> m_bits;
};

// The races of a week with their runners and outcomes, made ahead of writing.
struct RaceBatch {
  std::vector<Race> races;
  std::vector<std::vector<Runner>> runners;  // per race, outcome included
};
RaceBatch finishedWeek(uint64_t seed, Day saturday);
// Writes a batch as finished races; records the horses when `horses` is set.
bool writeFinishedBatch(RaceTables& tables, const RaceBatch& batch, Annotations annotations,
                        HorseSet* horses);

// All races of the week with everything known after them (program,
// runners, results, extended results, training, last-minute data, payouts).
// `prefix` is "D" for stored weeks or "T" for the current week's finished days.
bool writeFinishedRace(RaceTables& tables, uint64_t seed, const Race& race,
                       std::vector<Runner>& runners, Annotations annotations);
bool writePastWeek(RaceTables& tables, uint64_t seed, Day saturday, HorseSet* horses);

// The data pack of one racing day of the current week: program, runners,
// runner records and base odds. With `finished` the results and the rest
// of the day's data are written too.
bool writePackDay(RaceTables& tables, uint64_t seed, const RacingDay& rd, bool finished,
                  Annotations annotations, std::vector<Horse>* horses);

// Fills T前走データ and T前走拡張データ with the last five runs before
// `before` of every horse entered in T競走馬データ. `dataSchema` names the
// schema that holds the D tables ("main" or an attached name).
bool writePreviousRuns(SqliteFile& db, const std::string& dataSchema, Day before);

// Adds horse master rows (existing rows are kept as they are).
// `watchedShare` is the share of new rows that carry a user's check mark.
bool writeHorses(SqliteFile& db, uint64_t seed, const std::vector<Horse>& horses, double watchedShare);

// Jockey and trainer master rows.
bool writePeople(SqliteFile& db, uint64_t seed, Day asOf);

// Announcement time of the last-minute data: 30 minutes before the post time.
std::string announcedTime(const Race& race);

}  // namespace deruz

// KIND 0 yyyymmdd: updates the VOZA files for one kind of data and one day,
// the way the real data manager imports a downloaded file. Everything of
// one run happens in one transaction over voza_this.mdb (and voza_data.mdb
// for the weekly switch), so a failed run changes nothing.
#include "Commands.h"

#include "Schema.h"
#include "SqliteFile.h"
#include "WeekData.h"

#include "platform/IniFile.h"
#include "settings/AppSettings.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace deruz {

namespace {

// Name of the database property that holds the seed as text; when it is empty, runUpdateIn falls
// back to seed 1.
const char* kSeedProperty = "DeRuzSeed";
// Property holding the current week's Saturday as yyyymmdd. weeklySwitch writes it as its last
// step, so it only moves once the whole switch has succeeded.
const char* kWeekProperty = "DeRuzWeek";
// Schema name under which voza_data.mdb is attached; the D tables of past races are reached
// through it.
const char* kDataSchema = "vozadata";

// Race tables that exist for the current week and for the past.
const char* kRaceTableStems[] = {"番組データ", "競走馬データ", "成績データ", "成績レースデータ",
                                 "成績拡張データ", "調教分析データ", "直前情報データ", "払戻情報データ"};
// Tables that hold only the current week's pack.
const char* kWeekOnlyTables[] = {"T競走馬拡張データ", "T前走データ", "T前走拡張データ", "T分析結果テーブル",
                                 "Tオッズ単複", "Tオッズ枠連", "Tオッズ馬連", "Tオッズワイド", "Tオッズ馬単",
                                 "Tオッズ３連複", "T基準オッズ単複", "T基準オッズ枠連", "T基準オッズ馬連",
                                 "T基準オッズワイド", "T基準オッズ馬単", "T基準オッズ３連複",
                                 "T基準オッズ３連単"};

// The message is printed before the ROLLBACK so that db.error() still describes the failing step.
// The ROLLBACK's own result is ignored, so this may also run before BEGIN IMMEDIATE has opened a
// transaction. Always yields exit code 1.
int failWith(SqliteFile& db, const std::string& what) {
  std::fprintf(stderr, "DeRuz: %s%s%s\n", what.c_str(), db.error().empty() ? "" : ": ",
               db.error().c_str());
  db.exec("ROLLBACK");
  return 1;
}

// Builds the quoted, comma-separated column list of a table from its schema definition, so the
// T-to-D copy matches columns by name rather than by position.
std::string columnList(const std::string& table) {
  std::string cols;
  for (const std::string& def : findTable(table)->columns)
    cols += (cols.empty() ? "" : ", ") + quoteName(columnName(def));
  return cols;
}

// The races of `day` that T番組データ holds, regenerated with their runners.
struct DayRaces {
  // Parallel to runners: runners[i] belongs to races[i].
  std::vector<Race> races;
  std::vector<std::vector<Runner>> runners;
};

// Regenerates the races of `day` from the seed and keeps only those whose key is already stored,
// in racesOfDay order. It returns false only when the query fails. A day that is not a racing day,
// or has nothing loaded, leaves `out` empty, and the caller decides whether that is an error.
// Results are appended to `out`.
bool racesOfLoadedDay(SqliteFile& db, uint64_t seed, Day day, DayRaces& out) {
  bool ok = false;
  const std::vector<std::string> keys = db.column(
      "SELECT \"レースキー\" FROM \"T番組データ\" WHERE \"年月日\" = '" + ymdText(day) + "'", &ok);
  if (!ok) return false;
  const std::set<std::string> loaded(keys.begin(), keys.end());
  // Only the racing day equal to `day` within its week contributes.
  for (const RacingDay& rd : racingDaysOfWeek(weekSaturday(day))) {
    if (rd.day != day) continue;
    for (Race& race : racesOfDay(seed, rd)) {
      if (!loaded.count(race.key)) continue;
      // The runners are generated before `race` is moved into out.races, because runnersOf reads
      // the race.
      out.runners.push_back(runnersOf(seed, race));
      out.races.push_back(std::move(race));
    }
  }
  return true;
}

// Adds what is known after a race to every race still in the T tables,
// keeping what is already there (the old week leaves complete).
bool completeWeek(SqliteFile& db, uint64_t seed) {
  bool ok = false;
  const std::vector<std::string> days =
      db.column("SELECT DISTINCT \"年月日\" FROM \"T番組データ\"", &ok);
  if (!ok) return false;
  // OR IGNORE keeps rows that earlier SEC, HJC or other updates already wrote; only the missing
  // ones are added. Because raceOutcome is deterministic, the added rows agree with those already
  // present.
  RaceTables keep(db, "T", seed, "OR IGNORE");
  for (const std::string& text : days) {
    Day day = 0;
    // Dates that cannot be parsed are skipped rather than failing the switch.
    if (!parseYmd(text, day)) continue;
    DayRaces dr;
    if (!racesOfLoadedDay(db, seed, day, dr)) return false;
    for (size_t i = 0; i < dr.races.size(); ++i) {
      const Race& race = dr.races[i];
      std::vector<Runner>& runners = dr.runners[i];
      raceOutcome(seed, race, runners);
      if (!keep.results(race, runners) || !keep.summary(race, runners) ||
          !keep.extended(race, runners) || !keep.training(race, runners) ||
          !keep.lastMinute(race, runners, announcedTime(race)) || !keep.payout(race, runners))
        return false;
    }
  }
  return true;
}

// Loads the pack of the week of `newSaturday` after moving the old week
// into the past tables (with its annotations) and filling skipped weeks.
bool weeklySwitch(SqliteFile& db, uint64_t seed, Day oldSaturday, Day newSaturday) {
  // The old week is completed first, so the copy below moves full races into the D tables.
  if (!completeWeek(db, seed)) return false;
  // INSERT OR REPLACE overwrites D rows that clash with the copied T rows; the T table is then
  // emptied for the new week.
  for (const char* stem : kRaceTableStems) {
    const std::string t = std::string("T") + stem;
    const std::string d = std::string("D") + stem;
    const std::string cols = columnList(t);
    if (!db.exec("INSERT OR REPLACE INTO " + quoteName(kDataSchema) + "." + quoteName(d) + " (" + cols +
                 ") SELECT " + cols + " FROM main." + quoteName(t)) ||
        !db.exec("DELETE FROM main." + quoteName(t)))
      return false;
  }
  // These tables are cleared without any copy to the past.
  for (const char* table : kWeekOnlyTables)
    if (!db.exec(std::string("DELETE FROM main.") + quoteName(table))) return false;
  std::vector<Horse> horses;
  RaceTables past(db, "D", seed, "OR IGNORE");
  // Fills the weeks skipped between the two Saturdays as finished races. For example, old 0601 and
  // new 0622 write the weeks of 0608 and 0615. A switch to the very next week writes none.
  for (Day sat = oldSaturday + 7; sat < newSaturday; sat += 7) {
    const RaceBatch batch = finishedWeek(seed, sat);
    if (!writeFinishedBatch(past, batch, Annotations::None, nullptr)) return false;
    for (const auto& runners : batch.runners)
      for (const Runner& r : runners) horses.push_back(r.horse);
  }
  // The new week is written unfinished: program and runners with runner records and base odds, but
  // no results.
  RaceTables week(db, "T", seed, "OR IGNORE");
  for (const RacingDay& rd : racingDaysOfWeek(newSaturday))
    if (!writePackDay(week, seed, rd, false, Annotations::None, &horses)) return false;
  // Master data and previous runs are dated four days before the new Saturday. The week property
  // is set last, so a failure anywhere before it leaves the old week recorded.
  return writeHorses(db, seed, horses, 0.003) && writePeople(db, seed, newSaturday - 4) &&
         writePreviousRuns(db, kDataSchema, newSaturday - 4) &&
         db.setProperty(kWeekProperty, ymdText(newSaturday));
}

// VOZA for a day of the current week: loads that day's pack when missing.
bool loadPackDay(SqliteFile& db, uint64_t seed, Day day, bool& loaded) {
  loaded = false;
  bool ok = false;
  // COUNT(*) comes back as text; anything but "0" means the day's pack is already present.
  const std::string count =
      db.scalar("SELECT COUNT(*) FROM \"T番組データ\" WHERE \"年月日\" = '" + ymdText(day) + "'", &ok);
  if (!ok) return false;
  if (count != "0") return true;
  // If `day` is not a racing day of its week, nothing is written, `loaded` stays false and the
  // call still succeeds.
  for (const RacingDay& rd : racingDaysOfWeek(weekSaturday(day))) {
    if (rd.day != day) continue;
    RaceTables week(db, "T", seed, "OR IGNORE");
    std::vector<Horse> horses;
    if (!writePackDay(week, seed, rd, false, Annotations::None, &horses) ||
        !writeHorses(db, seed, horses, 0.003) || !writePreviousRuns(db, kDataSchema, weekSaturday(day) - 4))
      return false;
    loaded = true;
  }
  return true;
}

}  // namespace

// Accepted data kinds; VOZA loads packs, and the others rewrite tables of races already loaded.
bool isKnownKind(const std::string& kind) {
  for (const char* k : {"VOZA", "CYA", "TYBR", "TYB", "HJC", "SEC", "SKB", "OV"})
    if (kind == k) return true;
  return false;
}

int runUpdate(const std::string& kind, Day day) {
  const QString ini = rv::vozaIniPath();
  // DBDir from the [main] section of VOZA.INI, trimmed; backslashes become slashes below.
  QString dir = rv::iniReadString(QStringLiteral("main"), QStringLiteral("DBDir"), QString(), ini).trimmed();
  if (dir.isEmpty()) {
    std::fprintf(stderr,
                 "DeRuz: VOZA.INI (%s) names no database folder (DBDir); run DeRuz.exe without "
                 "arguments for the first-time set-up\n",
                 ini.toStdString().c_str());
    return 1;
  }
  dir.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return runUpdateIn(dir.toStdString(), kind, day);
}

// Exit codes are 2 for an unknown kind, 1 for any other failure and 0 on success.
int runUpdateIn(const std::string& dbDir, const std::string& kind, Day day) {
  if (!isKnownKind(kind)) {
    std::fprintf(stderr, "DeRuz: unknown kind of data \"%s\"\n", kind.c_str());
    return 2;
  }
  // Adds a separator only when needed: "C:/VOZA" becomes "C:/VOZA/", while an empty folder stays
  // empty.
  const std::string base = dbDir + (dbDir.empty() || dbDir.back() == '/' ? "" : "/");
  SqliteFile db;
  if (!db.open(base + fileName(VozaFile::This), SqliteFile::Mode::OpenExisting)) return failWith(db, "cannot open the database");
  if (!db.attach(base + fileName(VozaFile::Data), kDataSchema)) return failWith(db, "cannot open the past data");
  const std::string seedText = db.property(kSeedProperty);
  const uint64_t seed = seedText.empty() ? 1 : seedFromText(seedText);
  Day current = 0;
  // Without the week property, the current week is the one holding the earliest program date. An
  // empty T番組データ ends the run before any transaction has begun.
  if (!parseYmd(db.property(kWeekProperty), current)) {
    Day first = 0;
    if (!parseYmd(db.scalar("SELECT MIN(\"年月日\") FROM \"T番組データ\""), first)) {
      std::fprintf(stderr, "DeRuz: the database holds no current week\n");
      return 1;
    }
    current = weekSaturday(first);
  }
  // IMMEDIATE takes the write lock up front, so a busy database fails here instead of partway
  // through the writes.
  if (!db.exec("BEGIN IMMEDIATE")) return failWith(db, "the database is busy");
  const std::string dayText = ymdText(day);

  if (kind == "VOZA") {
    const Day target = weekSaturday(day);
    if (target < current)
      return failWith(db, "the day " + dayText + " lies before the current week (" + ymdText(current) + ")");
    // The switch loads every racing day of the target week, so no per-day load follows it.
    if (target > current) {
      if (!weeklySwitch(db, seed, current, target)) return failWith(db, "the weekly switch failed");
      if (!db.exec("COMMIT")) return failWith(db, "cannot commit");
      std::printf("DeRuz: VOZA %s: weekly switch from the week of %s to the week of %s\n", dayText.c_str(),
                  ymdText(current).c_str(), ymdText(target).c_str());
      return 0;
    }
    bool loaded = false;
    if (!loadPackDay(db, seed, day, loaded)) return failWith(db, "cannot load the data pack");
    if (!db.exec("COMMIT")) return failWith(db, "cannot commit");
    std::printf("DeRuz: VOZA %s: %s\n", dayText.c_str(),
                loaded ? "data pack loaded" : "nothing to load (no races, or already loaded)");
    return 0;
  }

  DayRaces dr;
  if (!racesOfLoadedDay(db, seed, day, dr)) return failWith(db, "cannot read the races");
  // A day whose races are not in T番組データ fails, including any day outside the current week.
  if (dr.races.empty())
    return failWith(db, "no races of " + dayText + " in the current week (" + ymdText(current) + ")");
  // OR REPLACE lets a repeated update of the same kind overwrite its earlier rows.
  RaceTables tables(db, "T", seed, "OR REPLACE");
  for (size_t i = 0; i < dr.races.size(); ++i) {
    const Race& race = dr.races[i];
    std::vector<Runner>& runners = dr.runners[i];
    bool ok = true;
    // Last-minute information is stamped 30 minutes before post time (see announcedTime).
    if (kind == "TYB" || kind == "TYBR") {
      ok = tables.lastMinute(race, runners, announcedTime(race));
    } else if (kind == "CYA") {
      ok = tables.training(race, runners);
    } else if (kind == "OV") {
      ok = tables.trifectaBaseOdds(race, runners);
    } else {
      // Results, extended results and payouts need the outcome first. Each call regenerates the
      // same outcome, so separate SEC, SKB and HJC runs agree with each other.
      raceOutcome(seed, race, runners);
      if (kind == "SEC") ok = tables.results(race, runners) && tables.summary(race, runners);
      if (kind == "SKB") ok = tables.extended(race, runners);
      if (kind == "HJC") ok = tables.payout(race, runners);
    }
    if (!ok) return failWith(db, "cannot write " + kind + " data");
  }
  if (!db.exec("COMMIT")) return failWith(db, "cannot commit");
  std::printf("DeRuz: %s %s: %zu races updated\n", kind.c_str(), dayText.c_str(), dr.races.size());
  return 0;
}

}  // namespace deruz

// Whole-week writers shared by --init and the weekly switch.
#include "WeekData.h"

#include "Schema.h"

#include <cstdio>
#include <map>

namespace deruz {

// One flag per possible horse in the birth-year range. For years 2018..2021 that is 4 × 7000 =
// 28000 flags, and a horse sits at (birthYear − first) × 7000 + serial.
HorseSet::HorseSet(int firstBirthYear, int lastBirthYear)
    : m_first(firstBirthYear),
      m_last(lastBirthYear),
      m_bits(static_cast<size_t>(lastBirthYear - firstBirthYear + 1) * kHorsesPerYear, false) {}

void HorseSet::add(const Horse& h) {
  // Horses born outside the range are silently not recorded.
  if (h.birthYear < m_first || h.birthYear > m_last) return;
  m_bits[static_cast<size_t>(h.birthYear - m_first) * kHorsesPerYear + static_cast<size_t>(h.serial)] = true;
}

bool HorseSet::contains(int birthYear, int serial) const {
  if (birthYear < m_first || birthYear > m_last) return false;
  return m_bits[static_cast<size_t>(birthYear - m_first) * kHorsesPerYear + static_cast<size_t>(serial)];
}

// Subtracts 30 minutes from the post time and formats the result as hhnn. For example, "1525"
// gives 15×60+25−30 = 895 minutes, which is "1455".
std::string announcedTime(const Race& race) {
  const int hh = std::stoi(race.postTime.substr(0, 2));
  const int mm = std::stoi(race.postTime.substr(2, 2));
  const int t = hh * 60 + mm - 30;
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d%02d", t / 60, t % 60);
  return buf;
}

namespace {

// Writes the program, the runners and every after-race table in that order, stopping at the first
// failure. The runners must already carry their outcome.
bool writeRaceWithOutcome(RaceTables& tables, const Race& race, const std::vector<Runner>& runners,
                          Annotations annotations) {
  return tables.program(race, annotations) && tables.runners(race, runners) &&
         tables.results(race, runners) && tables.summary(race, runners) &&
         tables.extended(race, runners) && tables.training(race, runners) &&
         tables.lastMinute(race, runners, announcedTime(race)) && tables.payout(race, runners);
}

}  // namespace

bool writeFinishedRace(RaceTables& tables, uint64_t seed, const Race& race,
                       std::vector<Runner>& runners, Annotations annotations) {
  raceOutcome(seed, race, runners);
  return writeRaceWithOutcome(tables, race, runners, annotations);
}

// Every race of every racing day of the week, with runners and outcome, kept as parallel vectors.
RaceBatch finishedWeek(uint64_t seed, Day saturday) {
  RaceBatch batch;
  for (const RacingDay& rd : racingDaysOfWeek(saturday)) {
    for (Race& race : racesOfDay(seed, rd)) {
      std::vector<Runner> runners = runnersOf(seed, race);
      raceOutcome(seed, race, runners);
      batch.races.push_back(std::move(race));
      batch.runners.push_back(std::move(runners));
    }
  }
  return batch;
}

// A race's horses are added to the set only after that race has been written. On a failure,
// earlier races stay written, and it is up to the caller's transaction to undo them.
bool writeFinishedBatch(RaceTables& tables, const RaceBatch& batch, Annotations annotations,
                        HorseSet* horses) {
  for (size_t i = 0; i < batch.races.size(); ++i) {
    if (!writeRaceWithOutcome(tables, batch.races[i], batch.runners[i], annotations)) return false;
    if (horses)
      for (const Runner& r : batch.runners[i]) horses->add(r.horse);
  }
  return true;
}

// Past weeks written at --init carry rare annotations; the weekly switch writes skipped weeks with
// none.
bool writePastWeek(RaceTables& tables, uint64_t seed, Day saturday, HorseSet* horses) {
  return writeFinishedBatch(tables, finishedWeek(seed, saturday), Annotations::Rare, horses);
}

// With `finished`, the race is written complete; otherwise only program and runners are written.
// Both paths add runner records and base odds. Horses are appended once per run, so a horse may
// appear more than once.
bool writePackDay(RaceTables& tables, uint64_t seed, const RacingDay& rd, bool finished,
                  Annotations annotations, std::vector<Horse>* horses) {
  for (const Race& race : racesOfDay(seed, rd)) {
    std::vector<Runner> runners = runnersOf(seed, race);
    if (finished) {
      if (!writeFinishedRace(tables, seed, race, runners, annotations)) return false;
    } else if (!tables.program(race, annotations) || !tables.runners(race, runners)) {
      return false;
    }
    if (!tables.runnerRecords(race, runners) || !tables.baseOdds(race, runners)) return false;
    if (horses)
      for (const Runner& r : runners) horses->push_back(r.horse);
  }
  return true;
}

// For each horse in T競走馬データ, copies its five latest results dated before `before` into T前走データ.
// Race-level columns come from D番組データ, and the going is picked by surface from D成績レースデータ. Other
// columns come from the result under the same name. The LEFT JOIN keeps runs that have no
// race-summary row.
bool writePreviousRuns(SqliteFile& db, const std::string& dataSchema, Day before) {
  const std::string ds = quoteName(dataSchema) + ".";
  // Columns that come from the race rather than from the runner's result.
  const std::map<std::string, std::string> fromRace = {
      {"距離", "b.\"距離\""}, {"芝ダ障害コード", "b.\"芝ダ障害コード\""}, {"右左", "b.\"右左\""},
      {"内外", "b.\"内外\""}, {"種別", "b.\"種別\""}, {"条件", "b.\"条件\""},
      {"記号Ａ", "b.\"記号Ａ\""}, {"記号Ｂ", "b.\"記号Ｂ\""}, {"記号Ｃ", "b.\"記号Ｃ\""},
      {"重量", "b.\"重量\""}, {"グレード", "b.\"グレード\""}, {"レース名略称", "b.\"レース名短縮\""},
      {"頭数", "b.\"頭数\""},
      {"馬場状態", "CASE b.\"芝ダ障害コード\" WHEN '2' THEN x.\"ダ馬場状態コード\" ELSE x.\"芝馬場状態コード\" END"}};
  std::string cols, values;
  for (const std::string& def : findTable("T前走データ")->columns) {
    const std::string name = columnName(def);
    if (!cols.empty()) {
      cols += ", ";
      values += ", ";
    }
    cols += quoteName(name);
    auto it = fromRace.find(name);
    values += it != fromRace.end() ? it->second : "s." + quoteName(name);
  }
  const std::string insertRuns =
      "INSERT OR IGNORE INTO \"T前走データ\" (" + cols + ") SELECT " + values + " FROM " + ds +
      "\"D成績データ\" s JOIN " + ds + "\"D番組データ\" b ON b.\"レースキー\" = s.\"レースキー\" LEFT JOIN " +
      ds + "\"D成績レースデータ\" x ON x.\"レースキー\" = s.\"レースキー\" WHERE s.\"競走成績キー\" IN "
      "(SELECT s2.\"競走成績キー\" FROM " + ds + "\"D成績データ\" s2 WHERE s2.\"血統登録番号\" = ? AND "
      "s2.\"年月日\" < ? ORDER BY s2.\"年月日\" DESC LIMIT 5)";
  // Prepared once, then bound and stepped per horse.
  Statement st(db, insertRuns);
  if (!st.ok()) {
    db.setError(std::string(sqlite3_errmsg(db.handle())) + " [previous runs]");
    return false;
  }
  bool ok = false;
  const std::vector<std::string> horses =
      db.column("SELECT DISTINCT \"血統登録番号\" FROM \"T競走馬データ\"", &ok);
  if (!ok) return false;
  // yyyymmdd text compares in date order, so `<` on the text selects earlier days.
  const std::string beforeText = ymdText(before);
  for (const std::string& id : horses) {
    st.text(1, id).text(2, beforeText);
    st.step();
    if (!st.done()) {
      db.setError(sqlite3_errmsg(db.handle()));
      return false;
    }
  }
  // Extended results of the same runs, found by their race key and horse number.
  std::string extCols, extValues;
  // Produces `e."c1", e."c2"` alongside `"c1", "c2"`.
  for (const std::string& def : findTable("T前走拡張データ")->columns) {
    extCols += (extCols.empty() ? "" : ", ") + quoteName(columnName(def));
    extValues += (extValues.empty() ? "e." : ", e.") + quoteName(columnName(def));
  }
  // The join covers every row of T前走データ, including ones inserted earlier; OR IGNORE leaves
  // existing extended rows in place.
  return db.exec("INSERT OR IGNORE INTO \"T前走拡張データ\" (" + extCols + ") SELECT " + extValues +
                 " FROM \"T前走データ\" p JOIN " + ds + "\"D成績拡張データ\" e ON e.\"レースキー\" = "
                 "p.\"レースキー\" AND e.\"馬番\" = p.\"馬番\"");
}

// Each horse's generator is seeded from the seed and its id, so a horse always draws the same
// annotations. About watchedShare of horses get them; 0.003 means roughly 3 in 1000.
bool writeHorses(SqliteFile& db, uint64_t seed, const std::vector<Horse>& horses, double watchedShare) {
  Statement st(db, insertSql("T馬基本データ",
                             {"血統登録番号", "馬名", "性別コード", "毛色コード", "馬記号コード", "生年月日",
                              "父馬名", "母馬名", "母父馬名", "父系統コード", "母父系統コード", "馬主名",
                              "生産者名", "産地名", "登録抹消フラグ", "データ年月日", "チェック",
                              "ユーザ短評", "ユーザメモ"},
                             "OR IGNORE"));
  if (!st.ok()) {
    db.setError(sqlite3_errmsg(db.handle()));
    return false;
  }
  static const char* checks[] = {"注目", "◎", "穴", "追", "狙い"};
  static const char* shortComments[] = {"叩き良化型", "道悪巧者", "距離延長で", "左回り得意", "休み明け注意"};
  static const char* memos[] = {"次走注目", "重馬場で狙う", "東京替わりで", ""};
  for (const Horse& h : horses) {
    const HorseDetails d = horseDetails(seed, h);
    Rng rng(mix(mix(seed, 91), hashText(h.id)));
    Binder b(st);
    b.t(h.id).t(h.name).t(std::string(1, h.sex)).t(d.coat).t(d.mark).t(d.birthDate).t(d.sire)
        .t(d.dam).t(d.damSire).t(d.sireLine).t(d.damSireLine).t(d.owner).t(d.breeder).t(d.region)
        .t("0").t(d.birthDate);
    // The order of draws fixes which horses are annotated and with what; reordering them changes
    // every horse's annotations.
    if (rng.chance(watchedShare)) {
      b.t(rng.pick(checks));
      if (rng.chance(0.5)) b.t(rng.pick(shortComments)); else b.n();
      // The memo is dated from two years after birth: a horse born in 2020 gets
      // "%AD{20220601}%ED{20220615}" followed by the memo text.
      b.t(std::string("%AD{") + std::to_string(h.birthYear + 2) + "0601}%ED{" +
          std::to_string(h.birthYear + 2) + "0615}" + rng.pick(memos));
    } else {
      // NULL for チェック, ユーザ短評 and ユーザメモ, completing the 19 bound values.
      b.n().n().n();
    }
    st.step();
    if (!st.done()) {
      db.setError(sqlite3_errmsg(db.handle()));
      return false;
    }
  }
  return true;
}

// OR REPLACE refreshes both masters, including データ年月日, on every call.
bool writePeople(SqliteFile& db, uint64_t seed, Day asOf) {
  Statement js(db, insertSql("T騎手マスタ",
                             {"騎手コード", "騎手名", "騎手名カナ", "騎手名略称", "所属", "所属厩舎",
                              "見習い区分", "生年月日", "初免許年", "データ年月日"},
                             "OR REPLACE"));
  Statement ts(db, insertSql("T調教師マスタ",
                             {"調教師コード", "調教師名", "調教師名カナ", "調教師名略称", "所属",
                              "生年月日", "初免許年", "データ年月日"},
                             "OR REPLACE"));
  if (!js.ok() || !ts.ok()) {
    db.setError(sqlite3_errmsg(db.handle()));
    return false;
  }
  const std::string asOfText = ymdText(asOf);
  const auto& trainerList = trainers(seed);
  for (size_t i = 0; i < jockeys(seed).size(); ++i) {
    const Person& p = jockeys(seed)[i];
    // Each jockey's 所属厩舎 cycles through the trainers: with 3 trainers, jockey 4 gets trainer 1.
    Binder(js).t(p.code).t(p.name).t(p.kana).t(p.shortName).t(p.region)
        .t(trainerList[i % trainerList.size()].shortName).t(std::to_string(p.apprentice))
        .t(std::to_string(p.birthYear) + "0401").t(std::to_string(p.licenceYear)).t(asOfText);
    js.step();
    if (!js.done()) return false;
  }
  for (const Person& p : trainerList) {
    Binder(ts).t(p.code).t(p.name).t(p.kana).t(p.shortName).t(p.region)
        .t(std::to_string(p.birthYear - 15) + "0401").t(std::to_string(p.licenceYear + 15)).t(asOfText);
    ts.step();
    if (!ts.done()) return false;
  }
  return true;
}

}  // namespace deruz

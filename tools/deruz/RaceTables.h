// Writes synthetic races into the race tables of one prefix ("T" current
// week, "D" past races) through prepared statements made once per table.
#pragma once

#include "SqliteFile.h"
#include "Synth.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace deruz {

enum class Annotations { None, Rare, Frequent };

class RaceTables {
 public:
  // `conflict` is "" (plain insert, fails on a duplicate key), "OR IGNORE"
  // or "OR REPLACE".
  RaceTables(SqliteFile& db, std::string prefix, uint64_t seed, std::string conflict = "");

  // Each returns false with db.error() set when a statement fails.
  bool program(const Race& race, Annotations annotations);
  bool runners(const Race& race, const std::vector<Runner>& runners);
  bool results(const Race& race, const std::vector<Runner>& runners);       // 成績データ
  bool summary(const Race& race, const std::vector<Runner>& runners);       // 成績レースデータ
  bool extended(const Race& race, const std::vector<Runner>& runners);      // 成績拡張データ
  bool training(const Race& race, const std::vector<Runner>& runners);      // 調教分析データ
  bool lastMinute(const Race& race, const std::vector<Runner>& runners,
                  const std::string& announced);                            // 直前情報データ
  bool payout(const Race& race, const std::vector<Runner>& runners);        // 払戻情報データ
  // Current week only: runner extras and the base odds of the pack.
  bool runnerRecords(const Race& race, const std::vector<Runner>& runners); // T競走馬拡張データ
  bool baseOdds(const Race& race, const std::vector<Runner>& runners);
  bool trifectaBaseOdds(const Race& race, const std::vector<Runner>& runners);

 private:
  Statement& statement(const std::string& table, const std::vector<std::string>& columns);
  bool run(Statement& st);

  SqliteFile& m_db;
  std::string m_prefix;
  uint64_t m_seed;
  std::string m_conflict;
  std::map<std::string, std::unique_ptr<Statement>> m_statements;
};

// Fills positions of a statement one after the other.
class Binder {
 public:
  explicit Binder(Statement& st) : m_st(st) {}
  Binder& t(std::string_view v) { m_st.text(++m_i, v); return *this; }
  Binder& tn(std::string_view v) { m_st.textOrNull(++m_i, v); return *this; }
  Binder& i(long long v) { m_st.integer(++m_i, v); return *this; }
  Binder& r(double v) { m_st.real(++m_i, v); return *this; }
  Binder& n() { m_st.null(++m_i); return *this; }

 private:
  Statement& m_st;
  int m_i = 0;
};

}  // namespace deruz

// Row layouts of the race tables and the values written into them.
#include "RaceTables.h"

#include "Schema.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace deruz {

namespace {

// Text pools drawn from with rng.pick. An empty entry means some draws yield an empty comment.
const char* kPaddockComments[] = {"気配良好", "落ち着きあり", "やや入れ込み", "毛艶良い", "腹回り余裕",
                                  "踏み込み力強い", "トモ寂しい", "発汗目立つ", "仕上がり上々", ""};
// The leading empty entries make "no comment" a possible draw for gear and leg comments.
const char* kGearComments[] = {"", "", "", "ブリンカー着用", "メンコ着用", "チークピーシーズ初装着"};
const char* kLegComments[] = {"", "", "", "", "歩様やや硬い", "球節に腫れ", "蹄に不安"};
const char* kRaceComments[] = {"好位から粘る", "後方から追い込む", "逃げて失速", "直線伸びず",
                               "内から抜け出す", "外を回って届かず", "スタートで出遅れ",
                               "道中掛かり気味", "直線で不利", "楽に抜け出す", "最後まで脚色衰えず"};
const char* kTrainingComments[] = {"動き軽快", "併せ馬で先着", "単走で馬なり", "終い伸びる",
                                   "少し重め残り", "状態キープ", "上積み十分", "時計平凡"};
const char* kRaceReviews[] = {"前が止まらない展開", "ハイペースで差し決着", "スローの瞬発力勝負",
                              "内枠有利の馬場", "外差しが決まる馬場", "平均ペースで実力通り"};
// Pools used only for the rare user annotations written by program.
const char* kRaceChecks[] = {"勝負", "見送", "注目", "穴", "本命", "軸"};
const char* kRaceShortComments[] = {"堅い決着か", "荒れそうな一戦", "先行有利の舞台",
                                    "内枠の逃げ馬を狙う", "人気薄の差し馬に注意"};
const char* kRaceMemoTexts[] = {"本命は１番人気", "馬場状態を要確認", "前走の内容を重視",
                                "パドックで最終判断", ""};

// Gives positive values an explicit plus and leaves others as printed: 4 gives "+4", -6 gives
// "-6", 0 gives "0".
std::string signedText(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, v > 0 ? "+%d" : "%d", v);
  return buf;
}

// Writes exactly three digits after clamping to 0..999: 57 gives "057", 1234 gives "999", and a
// negative value gives "000".
std::string tenths3(int tenths) {
  const int v = std::clamp(tenths, 0, 999);
  return std::string{static_cast<char>('0' + v / 100), static_cast<char>('0' + v / 10 % 10),
                     static_cast<char>('0' + v % 10)};
}

// Example: 1234 tenths is 2 minutes and 34 tenths left over, which prints as "2", "03", "4", that
// is "2034". Minutes above 9 are printed as 9.
std::string raceTimeText(int tenths) {
  // m ss d (one digit of minutes, two of seconds, one of tenths)
  const int minutes = tenths / 600;
  const int rest = tenths % 600;
  char buf[8];
  std::snprintf(buf, sizeof buf, "%d%02d%d", std::min(minutes, 9), rest / 10, rest % 10);
  return buf;
}

// Runners ordered by finishing position (scratched ones left out).
std::vector<const Runner*> byFinish(const std::vector<Runner>& runners) {
  // Holds pointers into `runners`, so the result is only usable while that vector is alive and
  // unchanged.
  std::vector<const Runner*> out;
  for (const Runner& r : runners)
    if (!r.scratched) out.push_back(&r);
  // std::sort is not stable, so runners sharing a finish value come out in unspecified order.
  std::sort(out.begin(), out.end(), [](const Runner* a, const Runner* b) { return a->finish < b->finish; });
  return out;
}

// Puts the smaller number first, so (7, 3) and (3, 7) give the same combination text.
std::string pair(int a, int b) { return pad2(std::min(a, b)) + pad2(std::max(a, b)); }

}  // namespace

// The prefix is put before most table names below. `conflict` goes into every INSERT built by
// statement.
RaceTables::RaceTables(SqliteFile& db, std::string prefix, uint64_t seed, std::string conflict)
    : m_db(db), m_prefix(std::move(prefix)), m_seed(seed), m_conflict(std::move(conflict)) {}

// Statements are cached per table name. `columns` is read only on the first call for a table;
// later calls reuse that statement whatever columns they pass.
Statement& RaceTables::statement(const std::string& table, const std::vector<std::string>& columns) {
  auto it = m_statements.find(table);
  if (it == m_statements.end())
    it = m_statements.emplace(table, std::make_unique<Statement>(m_db, insertSql(table, columns, m_conflict)))
             .first;
  return *it->second;
}

// One step must reach done for success. A statement that failed to prepare, or a step that errs,
// leaves the SQLite message on m_db and returns false.
bool RaceTables::run(Statement& st) {
  if (st.ok()) {
    st.step();
    if (st.done()) return true;
  }
  m_db.setError(sqlite3_errmsg(m_db.handle()));
  return false;
}

// Each writer seeds a fresh Rng from m_seed, a per-table salt (77 to 84) and the race or result
// key. A row's draws therefore do not depend on which rows were written before it.
bool RaceTables::program(const Race& race, Annotations annotations) {
  Statement& st = statement(
      m_prefix + "番組データ",
      {"レースキー", "年月日", "曜日", "発走時間", "開催区分", "距離", "芝ダ障害コード", "右左", "内外",
       "種別", "条件", "記号Ａ", "記号Ｂ", "記号Ｃ", "重量", "グレード", "レース名", "レース名短縮",
       "レース名９文字", "回数", "頭数", "コース", "１着賞金", "２着賞金", "馬券発売フラグ",
       "データ年月日", "チェック", "ユーザ短評", "ユーザメモ"});
  Rng rng(mix(mix(m_seed, 77), hashText(race.key)));
  // Frequent annotates about 12% of races, Rare 0.4%, and any other setting none, since a zero
  // chance keeps the else branch.
  const double share = annotations == Annotations::Frequent ? 0.12 : (annotations == Annotations::Rare ? 0.004 : 0);
  Binder b(st);
  // Values are bound in the exact order of the column list above; a mismatch shifts every later
  // column.
  b.t(race.key).t(race.date).t(race.weekdayJa).t(race.postTime).t(std::to_string(race.side))
      .i(race.distance).t(std::string(1, race.surface)).t(race.rightLeft).t(race.innerOuter)
      .t(race.kind).t(race.cond).t(race.kigoA).t(race.kigoB).t(race.kigoC).t(race.weight)
      .t(race.grade).t(race.name).t(race.shortName).t(race.name9);
  // A zero edition is stored as NULL rather than 0.
  if (race.edition) b.i(race.edition); else b.n();
  b.i(race.runnerCount).t(race.course).i(race.prize1).i(race.prize2).t("11111111")
      .t(ymdText(race.day - 2));
  // An annotated race fills the last three columns with a check, an optional short comment and a
  // memo. Other races bind three NULLs so the column count still matches.
  if (rng.chance(share)) {
    const std::string check = rng.pick(kRaceChecks);
    std::string memo;
    // Colour tags appear only for colours other than the defaults (white on red).
    if (rng.chance(0.4)) memo += "%FC{" + std::to_string(rng.chance(0.5) ? 0 : 16711680) + "}";
    if (rng.chance(0.4)) memo += "%BC{" + std::to_string(rng.chance(0.5) ? 65535 : 16744448) + "}";
    // Every memo carries both date tags, three days and one day before the race, after any
    // optional colour tags.
    memo += "%AD{" + ymdText(race.day - 3) + "}%ED{" + ymdText(race.day - 1) + "}";
    memo += rng.pick(kRaceMemoTexts);
    b.t(check);
    if (rng.chance(0.6)) b.t(rng.pick(kRaceShortComments)); else b.n();
    b.t(memo);
  } else {
    b.n().n().n();
  }
  return run(st);
}

bool RaceTables::runners(const Race& race, const std::vector<Runner>& runners) {
  Statement& st = statement(
      m_prefix + "競走馬データ",
      {"レースキー", "馬番", "競走成績キー", "血統登録番号", "年月日", "枠番", "馬名", "性別コード", "年齢",
       "斤量", "騎手コード", "騎手名", "見習い区分", "調教師コード", "調教師名", "ＩＤＭ", "騎手指数",
       "情報指数", "調教指数", "厩舎指数", "総合指数", "激走指数", "激走順位", "脚質", "距離適性",
       "上昇度", "ローテーション", "基準オッズ", "基準人気順位", "基準複勝オッズ", "基準複勝人気順位",
       "印コード", "ＩＤＭ印", "蹄コード", "重適性コード", "クラスコード", "ブリンカー", "取消フラグ"});
  // r.jockey and r.trainer are used unchecked as indexes into these lists, so they must be in
  // range.
  const auto& js = jockeys(m_seed);
  const auto& ts = trainers(m_seed);
  for (const Runner& r : runners) {
    Rng rng(mix(mix(m_seed, 78), hashText(r.resultKey)));
    const Person& j = js[static_cast<size_t>(r.jockey)];
    const Person& t = ts[static_cast<size_t>(r.trainer)];
    // Base popularity 1 to 3 gives marks "1" to "3"; any other runner gets "5" one time in five,
    // else an empty mark. The same mark fills both mark columns.
    const char* mark = r.basePopularity == 1 ? "1" : r.basePopularity == 2 ? "2" : r.basePopularity == 3 ? "3"
                                                                          : (rng.chance(0.2) ? "5" : "");
    Binder b(st);
    b.t(race.key).t(pad2(r.umaban)).t(r.resultKey).t(r.horse.id).t(race.date)
        .t(std::to_string(r.waku)).t(r.horse.name).t(std::string(1, r.horse.sex)).i(r.age)
        .i(r.kinryo).t(j.code).t(j.name).t(std::to_string(j.apprentice)).t(t.code).t(t.name)
        .r(r.idm).r(r.jockeyIndex).r(r.infoIndex).r(r.trainingIndex).r(r.stableIndex).r(r.total)
        .r(r.gekiso).i(r.gekisoRank).t(std::to_string(rng.range(1, 6)))
        .t(std::to_string(rng.range(1, 3))).t(std::to_string(rng.range(1, 5)))
        .i(rng.range(1, 20)).r(r.baseOdds).i(r.basePopularity).r(r.basePlaceOdds)
        .i(r.basePlacePopularity).tn(mark).tn(mark).t(pad2(rng.range(1, 12)))
        .t(std::to_string(rng.range(1, 3))).t(pad2(rng.range(4, 12))).tn(rng.chance(0.1) ? "1" : "")
        .t(r.scratched ? "1" : "0");
    if (!run(st)) return false;
  }
  return true;
}

bool RaceTables::results(const Race& race, const std::vector<Runner>& runners) {
  Statement& st = statement(
      m_prefix + "成績データ",
      {"レースキー", "馬番", "競走成績キー", "血統登録番号", "年月日", "馬名", "着順", "異常区分", "タイム",
       "斤量", "騎手コード", "騎手名", "調教師コード", "調教師名", "確定単勝オッズ", "確定単勝人気順位",
       "確定複勝オッズ", "ＩＤＭ", "素点", "馬場差", "ペース", "出遅", "位置取", "不利", "前不利",
       "中不利", "後不利", "レース", "コース取り", "上昇度コード", "クラスコード", "馬体コード",
       "気配コード", "レースペース", "馬ペース", "テン指数", "上がり指数", "ペース指数", "レースＰ指数",
       "1(2)着馬名", "1(2)着タイム差", "前３Ｆ", "後３Ｆ", "備考", "10時単勝オッズ", "10時複勝オッズ",
       "コーナー順位1", "コーナー順位2", "コーナー順位3", "コーナー順位4", "前３Ｆ先頭差", "後３Ｆ先頭差",
       "馬体重", "馬体重増減", "特記1", "特記2", "特記3", "特記4", "特記5", "特記6"});
  const auto& js = jockeys(m_seed);
  const auto& ts = trainers(m_seed);
  // first is the winner, and second falls back to it when only one runner finished. Both are null
  // when every runner is scratched.
  const std::vector<const Runner*> order = byFinish(runners);
  const Runner* first = order.empty() ? nullptr : order[0];
  const Runner* second = order.size() > 1 ? order[1] : first;
  // The fastest opening and closing sections across finishers, used below for each runner's gap to
  // the leader.
  int bestLast3 = 999, bestFirst3 = 999;
  for (const Runner* r : order) {
    bestLast3 = std::min(bestLast3, r->last3f);
    bestFirst3 = std::min(bestFirst3, r->first3f);
  }
  // One pace letter per race comes from the race key's hash, not the rng, so every runner's row
  // carries the same value.
  const char pace = "HMS"[mix(m_seed, hashText(race.key)) % 3];
  for (const Runner& r : runners) {
    Rng rng(mix(mix(m_seed, 79), hashText(r.resultKey)));
    const Person& j = js[static_cast<size_t>(r.jockey)];
    const Person& t = ts[static_cast<size_t>(r.trainer)];
    Binder b(st);
    b.t(race.key).t(pad2(r.umaban)).t(r.resultKey).t(r.horse.id).t(race.date).t(r.horse.name);
    // A scratched runner gets finish "00", a "1" in the next column, and blanks or NULLs for the
    // rest. These run counts must stay in step with the column list.
    if (r.scratched) {
      b.t("00").t("1").t("").i(r.kinryo).t(j.code).t(j.name).t(t.code).t(t.name).n().n().n()
          .r(r.idm);
      for (int k = 0; k < 11; ++k) b.n();
      for (int k = 0; k < 6; ++k) b.t("");
      for (int k = 0; k < 4; ++k) b.n();
      b.t("").t("").t("").t("").t("").n().n();
      for (int k = 0; k < 4; ++k) b.t("00");
      b.t("").t("").n().t("");
      for (int k = 0; k < 6; ++k) b.t("");
      if (!run(st)) return false;
      continue;
    }
    // The winner's margin is measured against the runner-up and everyone else's against the
    // winner. Winner 1234 and runner-up 1240 give -6 and 6.
    const Runner* other = r.finish == 1 ? second : first;
    const int margin = r.timeTenths - (other ? other->timeTenths : r.timeTenths);
    const double soten = round1(r.performance);
    b.t(pad2(r.finish)).t("0").t(raceTimeText(r.timeTenths)).i(r.kinryo).t(j.code).t(j.name)
        .t(t.code).t(t.name).r(r.winOdds).i(r.popularity).r(r.placeOdds).r(round1(r.performance - 2.0))
        .r(soten).i(rng.range(-25, 15)).i(rng.range(-5, 5)).i(rng.chance(0.08) ? rng.range(1, 3) : 0)
        .i(rng.range(1, 8)).i(rng.chance(0.1) ? rng.range(1, 3) : 0).i(0).i(0).i(0).i(rng.range(-3, 5))
        .t(std::to_string(rng.range(1, 5))).t(std::to_string(rng.range(1, 5)))
        .t(pad2(rng.range(1, 32))).t(std::to_string(rng.range(1, 7))).t(std::to_string(rng.range(1, 8)))
        .t(std::string(1, pace)).t(std::string(1, "HMS"[rng.range(0, 2)]))
        .r(round1(rng.normal(50, 10))).r(round1(rng.normal(50, 10))).r(round1(rng.normal(50, 8)))
        .r(round1(rng.normal(50, 6))).t(other ? other->horse.name : "").t(std::to_string(margin))
        .t(tenths3(r.first3f)).t(tenths3(r.last3f)).t("").r(round1(r.winOdds * rng.normal(1.0, 0.15) + 0.1))
        .r(round1(r.placeOdds * rng.normal(1.0, 0.1) + 0.05));
    for (int c = 0; c < 4; ++c) b.t(pad2(r.corner[c]));
    // Gaps to the fastest sections. A runner with the best time gets "000", and tenths3 caps large
    // gaps at 999.
    b.t(tenths3(r.first3f - bestFirst3)).t(tenths3(r.last3f - bestLast3)).i(r.weight)
        .t(signedText(r.weightDiff));
    // Only the first two special-note columns can get a code, each with a 12% chance; the other
    // four stay empty.
    for (int k = 0; k < 6; ++k) {
      if (k < 2 && rng.chance(0.12)) b.t("0" + pad2(rng.range(1, 10))); else b.t("");
    }
    if (!run(st)) return false;
  }
  return true;
}

bool RaceTables::summary(const Race& race, const std::vector<Runner>& runners) {
  Statement& st = statement(
      m_prefix + "成績レースデータ",
      {"レースキー", "年月日", "天候コード", "芝馬場状態コード", "ダ馬場状態コード", "ハロンタイム",
       "コーナー通過順位1", "コーナー通過順位2", "コーナー通過順位3", "コーナー通過順位4",
       "ペースアップ位置", "トラックバイアス", "レース総評"});
  Rng rng(mix(mix(m_seed, 80), hashText(race.key)));
  const std::vector<const Runner*> order = byFinish(runners);
  std::string furlongs;
  // One split per 200 m: 1600 m gives 8. Each split is the even share plus up to ±8 tenths, and
  // the first is 8 tenths longer. For distances up to 3600 m the last split takes the remainder,
  // so the splits add up to the winner's time.
  const int count = race.distance / 200;
  // With no finishers the total is 0, so every split is small or clamped to "000".
  const int total = order.empty() ? 0 : order[0]->timeTenths;
  int used = 0;
  for (int i = 0; i < count && i < 18; ++i) {
    int f = i == count - 1 ? total - used : total / count + rng.range(-8, 8);
    if (i == 0) f += 8;
    used += f;
    furlongs += tenths3(f);
  }
  Binder b(st);
  b.t(race.key).t(race.date).t(race.weather).t(race.turfGoing).t(race.dirtGoing).t(furlongs);
  // Each corner's order sorts finishers by their position there. It is left empty when the lowest
  // position is 0.
  for (int c = 0; c < 4; ++c) {
    std::vector<const Runner*> atCorner = order;
    std::sort(atCorner.begin(), atCorner.end(),
              [c](const Runner* a, const Runner* x) { return a->corner[c] < x->corner[c]; });
    std::string text;
    if (!atCorner.empty() && atCorner[0]->corner[c] != 0) {
      for (const Runner* r : atCorner) text += (text.empty() ? "" : ",") + std::to_string(r->umaban);
    }
    b.t(text);
  }
  std::string bias;
  // Nine digits, each from '1' to '5'.
  for (int k = 0; k < 9; ++k) bias += static_cast<char>('1' + rng.range(0, 4));
  b.i(rng.range(1, 5)).t(bias).t(rng.pick(kRaceReviews));
  return run(st);
}

bool RaceTables::extended(const Race& race, const std::vector<Runner>& runners) {
  // The list is 3 keys, 8 gear slots, 15 leg slots (five parts times three) and 4 comments: 30
  // columns.
  std::vector<std::string> cols = {"競走成績キー", "レースキー", "馬番"};
  for (int i = 1; i <= 8; ++i) cols.push_back("馬具" + std::to_string(i));
  for (const char* part : {"総合", "左前", "右前", "左後", "右後"})
    for (int i = 1; i <= 3; ++i) cols.push_back(std::string("脚元") + part + std::to_string(i));
  for (const char* c : {"パドックコメント", "馬具コメント", "脚元コメント", "レースコメント"}) cols.push_back(c);
  Statement& st = statement(m_prefix + "成績拡張データ", cols);
  for (const Runner& r : runners) {
    Rng rng(mix(mix(m_seed, 81), hashText(r.resultKey)));
    Binder b(st);
    b.t(r.resultKey).t(race.key).t(pad2(r.umaban));
    // Most runners get no gear; about 35% get one or two, filled into the first slots.
    const int gear = rng.chance(0.35) ? rng.range(1, 2) : 0;
    for (int i = 0; i < 8; ++i) b.t(i < gear ? "0" + pad2(rng.range(1, 10)) : "");
    // Only the first slot of each leg triple (i = 0, 3, 6, 9, 12) can hold a code, each with a 4%
    // chance.
    for (int i = 0; i < 15; ++i) b.t(i % 3 == 0 && rng.chance(0.04) ? "0" + pad2(rng.range(1, 10)) : "");
    // The gear comment is drawn only when gear was fitted. A scratched runner's race comment is
    // fixed.
    b.t(rng.pick(kPaddockComments)).t(gear ? rng.pick(kGearComments) : "").t(rng.pick(kLegComments))
        .t(r.scratched ? "出走取消" : rng.pick(kRaceComments));
    if (!run(st)) return false;
  }
  return true;
}

bool RaceTables::training(const Race& race, const std::vector<Runner>& runners) {
  // The training comment date is three days before the race for every runner.
  const std::string commentDay = ymdText(race.day - 3);
  Statement& st = statement(
      m_prefix + "調教分析データ",
      {"レースキー", "馬番", "競走成績キー", "調教タイプ", "調教コース種別", "調教距離", "調教重点",
       "追切指数", "仕上指数", "調教量評価", "仕上指数変化", "調教矢印コード", "調教コメント",
       "コメント年月日", "調教評価", "一週前追切指数", "一週前追切コース"});
  for (const Runner& r : runners) {
    Rng rng(mix(mix(m_seed, 82), hashText(r.resultKey)));
    Binder b(st);
    b.t(race.key).t(pad2(r.umaban)).t(r.resultKey).t(pad2(rng.range(1, 12)))
        .t(std::to_string(rng.range(1, 5))).t(std::to_string(rng.range(1, 3)))
        .t(std::to_string(rng.range(1, 3))).i(std::clamp(static_cast<int>(rng.normal(55, 10)), 20, 90))
        .i(std::clamp(static_cast<int>(rng.normal(55, 10)), 20, 90)).t(std::string(1, "ABCD"[rng.range(0, 3)]))
        .t(std::to_string(rng.range(1, 4))).t(std::to_string(rng.range(1, 5))).t(rng.pick(kTrainingComments))
        .t(commentDay).t(std::to_string(rng.range(1, 3)))
        .i(std::clamp(static_cast<int>(rng.normal(52, 10)), 20, 90)).t(pad2(rng.range(1, 5)));
    if (!run(st)) return false;
  }
  return true;
}

bool RaceTables::lastMinute(const Race& race, const std::vector<Runner>& runners,
                            const std::string& announced) {
  Statement& st = statement(
      m_prefix + "直前情報データ",
      {"レースキー", "馬番", "競走成績キー", "年月日", "直前ＩＤＭ", "直前騎手指数", "直前情報指数",
       "直前オッズ指数", "直前パドック指数", "直前総合指数", "馬具変更情報", "脚元情報", "取消フラグ",
       "天候コード", "芝馬場状態コード", "ダ馬場状態コード", "直前馬体重", "直前馬体重増減",
       "直前単勝オッズ", "直前複勝オッズ", "発表時刻"});
  for (const Runner& r : runners) {
    Rng rng(mix(mix(m_seed, 83), hashText(r.resultKey)));
    Binder b(st);
    b.t(race.key).t(pad2(r.umaban)).t(r.resultKey).t(race.date);
    if (r.scratched) {
      b.n().n().n().n().n().n().t("0").t("0").t("1");
    } else {
      // The odds index falls as base odds rise, limited to ±10. Odds 2.0 give 10 - 3·ln 2 ≈ 7.92,
      // stored as 7.9.
      const double oddsIndex = round1(std::clamp(10.0 - std::log(r.baseOdds) * 3.0, -10.0, 10.0));
      const double paddock = round1(std::clamp(rng.normal(5.0, 3.0), 0.0, 15.0));
      const double idm = round1(r.idm + rng.normal(0, 1.0));
      // The total index reuses the drawn IDM, adds half the paddock's distance from 5 and 0.3 of
      // the odds index, and uses the base info index rather than the drawn one.
      b.r(idm).r(r.jockeyIndex).r(round1(r.infoIndex + rng.normal(0, 1.0))).r(oddsIndex).r(paddock)
          .r(round1(idm + r.jockeyIndex + r.infoIndex + (paddock - 5.0) * 0.5 + oddsIndex * 0.3))
          .t(rng.chance(0.1) ? "1" : "0").t(rng.chance(0.05) ? "1" : "0").t("0");
    }
    b.t(race.weather).t(race.turfGoing).t(race.dirtGoing);
    // A scratched runner has no weight or same-day odds, so those columns are NULL or empty.
    if (r.scratched) b.n().t("").n().n();
    else b.i(r.weight).t(signedText(r.weightDiff)).r(round1(r.baseOdds * rng.normal(1.0, 0.12) + 0.1))
             .r(round1(r.basePlaceOdds * rng.normal(1.0, 0.08) + 0.05));
    // Every row of the race gets the same announcement time.
    b.t(announced);
    if (!run(st)) return false;
  }
  return true;
}

bool RaceTables::payout(const Race& race, const std::vector<Runner>& runners) {
  // Columns come from the schema's definition of the table, so the long slot list binds in the
  // table's own order.
  const TableDef* def = findTable(m_prefix + "払戻情報データ");
  std::vector<std::string> cols;
  for (const std::string& c : def->columns) cols.push_back(columnName(c));
  Statement& st = statement(m_prefix + "払戻情報データ", cols);
  const std::vector<const Runner*> o = byFinish(runners);
  // A race with fewer than three finishers writes no payout row and still counts as success.
  if (o.size() < 3) return true;
  // Rounds to the nearest 10 yen with a floor of 100: odds 3.4 give 340, and 0.5 would give 50,
  // raised to 100.
  auto yen = [](double v) { return static_cast<long long>(std::max(100.0, std::round(v / 10.0) * 10.0)); };
  const double o1 = o[0]->winOdds, o2 = o[1]->winOdds, o3 = o[2]->winOdds;
  Binder b(st);
  b.t(race.key).t(race.date);
  // 単勝 (3 slots)
  b.t(pad2(o[0]->umaban)).i(yen(o1 * 100)).i(o[0]->popularity);
  for (int k = 0; k < 2; ++k) b.n().n().n();
  // 複勝 (5 slots): three places, two with fewer than 8 runners
  const size_t places = o.size() >= 8 ? 3 : 2;
  for (size_t k = 0; k < 5; ++k) {
    if (k < places) b.t(pad2(o[k]->umaban)).i(yen(o[k]->placeOdds * 100)).i(o[k]->popularity);
    else b.n().n().n();
  }
  // 枠連
  const int w1 = std::min(o[0]->waku, o[1]->waku), w2 = std::max(o[0]->waku, o[1]->waku);
  // Each combination's popularity is the product of the runners' popularities, capped per bet
  // type.
  b.t(std::to_string(w1) + std::to_string(w2)).i(yen(o1 * o2 * 30)).i(std::min(o[0]->popularity * o[1]->popularity, 36));
  for (int k = 0; k < 2; ++k) b.n().n().n();
  // 馬連
  b.t(pair(o[0]->umaban, o[1]->umaban)).i(yen(o1 * o2 * 45)).i(std::min(o[0]->popularity * o[1]->popularity, 153));
  for (int k = 0; k < 2; ++k) b.n().n().n();
  // ワイド (7 slots)
  b.t(pair(o[0]->umaban, o[1]->umaban)).i(yen(o1 * o2 * 14)).i(std::min(o[0]->popularity * o[1]->popularity, 153));
  b.t(pair(o[0]->umaban, o[2]->umaban)).i(yen(o1 * o3 * 14)).i(std::min(o[0]->popularity * o[2]->popularity, 153));
  b.t(pair(o[1]->umaban, o[2]->umaban)).i(yen(o2 * o3 * 14)).i(std::min(o[1]->popularity * o[2]->popularity, 153));
  for (int k = 0; k < 4; ++k) b.n().n().n();
  // 馬単 (6 slots)
  b.t(pad2(o[0]->umaban) + pad2(o[1]->umaban)).i(yen(o1 * o2 * 85)).i(std::min(o[0]->popularity * o[1]->popularity, 306));
  for (int k = 0; k < 5; ++k) b.n().n().n();
  // ３連複 (3 slots)
  int trio[3] = {o[0]->umaban, o[1]->umaban, o[2]->umaban};
  std::sort(trio, trio + 3);
  b.t(pad2(trio[0]) + pad2(trio[1]) + pad2(trio[2])).i(yen(o1 * o2 * o3 * 25))
      .i(std::min(o[0]->popularity * o[1]->popularity * o[2]->popularity, 816));
  for (int k = 0; k < 2; ++k) b.n().n().n();
  // ３連単 (6 slots)
  b.t(pad2(o[0]->umaban) + pad2(o[1]->umaban) + pad2(o[2]->umaban)).i(yen(o1 * o2 * o3 * 140))
      .i(std::min(o[0]->popularity * o[1]->popularity * o[2]->popularity, 4896));
  for (int k = 0; k < 5; ++k) b.n().n().n();
  return run(st);
}

bool RaceTables::runnerRecords(const Race& race, const std::vector<Runner>& runners) {
  // This table name is used without m_prefix, unlike the writers above.
  Statement& st = statement(
      "T競走馬拡張データ",
      {"レースキー", "馬番", "競走成績キー", "血統登録番号", "ＪＲＡ成績", "交流成績", "他成績",
       "芝ダ障害別成績", "芝ダ障害別距離成績", "トラック距離成績", "ローテ成績", "回り成績", "騎手成績",
       "良成績", "稍成績", "重成績", "父馬産駒連対率", "母父馬産駒連対率"});
  for (const Runner& r : runners) {
    Rng rng(mix(mix(m_seed, 84), hashText(r.resultKey)));
    // Splits a random run count into four parts that always add up to it. Example: 10 runs may
    // give w=2, s=2 from 0..2, t=1 from 0..2, and 5 left, which is "2-2-1-5".
    auto record = [&](int scale) {
      const int runs = rng.range(0, scale);
      const int w = rng.range(0, runs / 3), s = rng.range(0, (runs - w) / 3);
      const int t = rng.range(0, (runs - w - s) / 3);
      return std::to_string(w) + "-" + std::to_string(s) + "-" + std::to_string(t) + "-" +
             std::to_string(runs - w - s - t);
    };
    Binder b(st);
    // The first record scales with age, five runs per year. The two records after it are fixed at
    // zero.
    b.t(race.key).t(pad2(r.umaban)).t(r.resultKey).t(r.horse.id).t(record(r.age * 5)).t("0-0-0-0")
        .t("0-0-0-0");
    for (int k = 0; k < 9; ++k) b.t(record(8));
    b.r(round1(rng.normal(18, 5))).r(round1(rng.normal(17, 5)));
    if (!run(st)) return false;
  }
  return true;
}

bool RaceTables::baseOdds(const Race& race, const std::vector<Runner>& runners) {
  Statement& wp = statement("T基準オッズ単複", {"レースキー", "馬番", "単勝オッズ", "単勝人気", "複勝オッズ下限",
                                          "複勝オッズ上限", "複勝人気", "発表時刻"});
  for (const Runner& r : runners) {
    if (r.scratched) continue;
    // Scratched runners get no win/place row. The place range's upper bound is 1.6 times its lower
    // bound.
    Binder(wp).t(race.key).t(pad2(r.umaban)).r(r.baseOdds).i(r.basePopularity).r(r.basePlaceOdds)
        .r(round1(r.basePlaceOdds * 1.6)).i(r.basePlacePopularity).t("");
    if (!run(wp)) return false;
  }
  std::vector<const Runner*> rs;
  for (const Runner& r : runners)
    if (!r.scratched) rs.push_back(&r);
  struct Scored { std::string comb; double odds; };
  // Popularity is each item's rank by ascending unclamped odds, starting at 1. Ties take whatever
  // order the unstable sort leaves. Rows are written in item order, not rank order; range tables
  // add an upper bound of 1.8 times the clamped odds.
  auto rankAndWrite = [&](const std::string& table, std::vector<Scored> items, bool range) {
    std::vector<size_t> idx(items.size());
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
    std::sort(idx.begin(), idx.end(), [&](size_t a, size_t b) { return items[a].odds < items[b].odds; });
    std::vector<int> pop(items.size());
    for (size_t k = 0; k < idx.size(); ++k) pop[idx[k]] = static_cast<int>(k) + 1;
    std::vector<std::string> cols = {"レースキー", "組番"};
    if (range) { cols.push_back("オッズ下限"); cols.push_back("オッズ上限"); } else cols.push_back("オッズ");
    cols.push_back("人気");
    Statement& st = statement(table, cols);
    for (size_t i = 0; i < items.size(); ++i) {
      const double odds = round1(std::clamp(items[i].odds, 1.0, 99999.9));
      Binder b(st);
      b.t(race.key).t(items[i].comb).r(odds);
      if (range) b.r(round1(odds * 1.8));
      b.i(pop[i]);
      if (!run(st)) return false;
    }
    return true;
  };
  std::vector<Scored> frames, quinella, wide, exacta, trio;
  // Keeps the lowest odds seen for each frame pair. The map also orders frame rows by their text.
  std::map<std::string, double> framePairs;
  // Ordered pairs feed exacta, pairs with a < c feed quinella, wide and frames, and triples a < c
  // < d feed trio. Three runners give 6, 3 and 1 items.
  for (size_t a = 0; a < rs.size(); ++a) {
    for (size_t c = 0; c < rs.size(); ++c) {
      if (a == c) continue;
      const double v = rs[a]->baseOdds * rs[c]->baseOdds;
      exacta.push_back({pad2(rs[a]->umaban) + pad2(rs[c]->umaban), v * 0.85});
      if (a < c) {
        quinella.push_back({pair(rs[a]->umaban, rs[c]->umaban), v * 0.45});
        wide.push_back({pair(rs[a]->umaban, rs[c]->umaban), v * 0.14});
        const int f1 = std::min(rs[a]->waku, rs[c]->waku), f2 = std::max(rs[a]->waku, rs[c]->waku);
        const std::string fc = std::to_string(f1) + std::to_string(f2);
        auto it = framePairs.find(fc);
        const double fo = v * 0.3;
        if (it == framePairs.end() || fo < it->second) framePairs[fc] = fo;
        for (size_t d = c + 1; d < rs.size(); ++d) {
          int t[3] = {rs[a]->umaban, rs[c]->umaban, rs[d]->umaban};
          std::sort(t, t + 3);
          trio.push_back({pad2(t[0]) + pad2(t[1]) + pad2(t[2]), v * rs[d]->baseOdds * 0.25});
        }
      }
    }
  }
  for (const auto& [comb, odds] : framePairs) frames.push_back({comb, odds});
  // The && chain stops at the first failed table, so later tables are not written.
  return rankAndWrite("T基準オッズ枠連", frames, false) && rankAndWrite("T基準オッズ馬連", quinella, false) &&
         rankAndWrite("T基準オッズワイド", wide, true) && rankAndWrite("T基準オッズ馬単", exacta, false) &&
         rankAndWrite("T基準オッズ３連複", trio, false);
}

// Every ordered triple of distinct non-scratched runners gets a row: 18 runners give 18·17·16 =
// 4896.
bool RaceTables::trifectaBaseOdds(const Race& race, const std::vector<Runner>& runners) {
  Statement& st = statement("T基準オッズ３連単", {"レースキー", "組番", "オッズ", "人気"});
  std::vector<const Runner*> rs;
  for (const Runner& r : runners)
    if (!r.scratched) rs.push_back(&r);
  struct Item { std::string comb; double odds; };
  std::vector<Item> items;
  for (const Runner* a : rs)
    for (const Runner* b : rs)
      for (const Runner* c : rs)
        if (a != b && b != c && a != c)
          items.push_back({pad2(a->umaban) + pad2(b->umaban) + pad2(c->umaban),
                           round1(std::clamp(a->baseOdds * b->baseOdds * c->baseOdds * 1.4, 1.0, 99999.9))});
  std::vector<size_t> idx(items.size());
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
  std::sort(idx.begin(), idx.end(), [&](size_t a, size_t b) { return items[a].odds < items[b].odds; });
  // Rows are written in ascending odds, so each row's popularity is simply its position plus one.
  for (size_t k = 0; k < idx.size(); ++k) {
    const Item& it = items[idx[k]];
    Binder(st).t(race.key).t(it.comb).r(it.odds).i(static_cast<long long>(k) + 1);
    if (!run(st)) return false;
  }
  return true;
}

}  // namespace deruz

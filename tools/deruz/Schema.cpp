// Table definitions of the VOZA files. Race tables exist twice, with the
// prefix "T" (current week, voza_this.mdb) and "D" (stored past races,
// voza_data.mdb), with the same columns and keys. Code tables ("C") live in
// voza_code.mdb; the add-in registry ("S") and the week-only tables in
// voza_this.mdb.
#include "Schema.h"

#include <map>

namespace deruz {

namespace {

using Cols = std::vector<std::string>;

// Appends in order, because the order of a column list is the column order of the CREATE TABLE
// that createTableSql builds from it.
void append(Cols& to, const Cols& more) { to.insert(to.end(), more.begin(), more.end()); }

// Numbered columns: numbered("馬具", 1, 8, "TEXT(3)") -> 馬具1 ... 馬具8.
Cols numbered(const std::string& stem, int from, int to, const std::string& type) {
  Cols cols;
  // Both ends are inclusive and `from` > `to` yields nothing. For example, numbered("コーナー順位", 1,
  // 4, "TEXT(2)") gives "コーナー順位1 TEXT(2)" through "コーナー順位4 TEXT(2)".
  for (int i = from; i <= to; ++i) cols.push_back(stem + std::to_string(i) + " " + type);
  return cols;
}

// Race program: one row per race.
Cols raceProgramColumns() {
  // Each entry is "name TYPE" with a single space before a type that holds no space, because
  // columnName and createTableSql split each entry at its last space.
  return {"レースキー TEXT(8)", "年月日 TEXT(8)", "曜日 TEXT(2)", "発走時間 TEXT(4)",
          "開催区分 TEXT(1)", "距離 SHORT", "芝ダ障害コード TEXT(1)", "右左 TEXT(1)",
          "内外 TEXT(1)", "種別 TEXT(2)", "条件 TEXT(2)", "記号Ａ TEXT(1)", "記号Ｂ TEXT(1)",
          "記号Ｃ TEXT(1)", "重量 TEXT(1)", "グレード TEXT(1)", "レース名 TEXT(50)",
          "レース名短縮 TEXT(12)", "レース名９文字 TEXT(18)", "回数 SHORT", "頭数 SHORT",
          "コース TEXT(1)", "１着賞金 LONG", "２着賞金 LONG", "馬券発売フラグ TEXT(16)",
          "データ年月日 TEXT(8)", "チェック TEXT(4)", "ユーザ短評 TEXT(255)", "ユーザメモ MEMO"};
}

// Runner entries with the previous day's indices.
Cols runnerColumns() {
  // The key columns named in the pk() calls of buildTables (here レースキー and 馬番) must appear in this
  // list under exactly those names, or the CREATE INDEX that createIndexSql builds for them fails.
  return {"レースキー TEXT(8)", "馬番 TEXT(2)", "競走成績キー TEXT(16)", "血統登録番号 TEXT(8)",
          "年月日 TEXT(8)", "枠番 TEXT(1)", "馬名 TEXT(36)", "性別コード TEXT(1)", "年齢 SHORT",
          "斤量 SHORT", "騎手コード TEXT(5)", "騎手名 TEXT(12)", "見習い区分 TEXT(1)",
          "調教師コード TEXT(5)", "調教師名 TEXT(12)", "ＩＤＭ SINGLE", "騎手指数 SINGLE",
          "情報指数 SINGLE", "調教指数 SINGLE", "厩舎指数 SINGLE", "総合指数 SINGLE",
          "激走指数 SINGLE", "激走順位 SHORT", "脚質 TEXT(1)", "距離適性 TEXT(1)",
          "上昇度 TEXT(1)", "ローテーション SHORT", "基準オッズ SINGLE", "基準人気順位 SHORT",
          "基準複勝オッズ SINGLE", "基準複勝人気順位 SHORT", "印コード TEXT(1)",
          "ＩＤＭ印 TEXT(1)", "蹄コード TEXT(2)", "重適性コード TEXT(1)", "クラスコード TEXT(2)",
          "ブリンカー TEXT(1)", "取消フラグ TEXT(1)"};
}

// Per-runner results; the same columns feed the previous-race table.
Cols resultColumns() {
  // These columns hold no race key or horse identity, so the callers put their own key columns
  // first. The order is the fixed list, then コーナー順位1–4, then four weight and gap columns, then
  // 特記1–6.
  Cols cols = {"着順 TEXT(2)", "異常区分 TEXT(1)", "タイム TEXT(4)", "斤量 SHORT",
               "騎手コード TEXT(5)", "騎手名 TEXT(12)", "調教師コード TEXT(5)",
               "調教師名 TEXT(12)", "確定単勝オッズ SINGLE", "確定単勝人気順位 SHORT",
               "確定複勝オッズ SINGLE", "ＩＤＭ SINGLE", "素点 SINGLE", "馬場差 SHORT",
               "ペース SHORT", "出遅 SHORT", "位置取 SHORT", "不利 SHORT", "前不利 SHORT",
               "中不利 SHORT", "後不利 SHORT", "レース SHORT", "コース取り TEXT(1)",
               "上昇度コード TEXT(1)", "クラスコード TEXT(2)", "馬体コード TEXT(1)",
               "気配コード TEXT(1)", "レースペース TEXT(1)", "馬ペース TEXT(1)",
               "テン指数 SINGLE", "上がり指数 SINGLE", "ペース指数 SINGLE", "レースＰ指数 SINGLE",
               "1(2)着馬名 TEXT(36)", "1(2)着タイム差 TEXT(3)", "前３Ｆ TEXT(3)", "後３Ｆ TEXT(3)",
               "備考 TEXT(24)", "10時単勝オッズ SINGLE", "10時複勝オッズ SINGLE"};
  append(cols, numbered("コーナー順位", 1, 4, "TEXT(2)"));
  append(cols, {"前３Ｆ先頭差 TEXT(3)", "後３Ｆ先頭差 TEXT(3)", "馬体重 SHORT",
                "馬体重増減 TEXT(3)"});
  append(cols, numbered("特記", 1, 6, "TEXT(3)"));
  return cols;
}

// The six identifying columns come first, and then the shared result columns. 斤量 and the jockey
// and trainer columns come only from resultColumns, so they are not repeated here; SQLite rejects
// a table with a duplicate column name.
Cols raceResultColumns() {
  Cols cols = {"レースキー TEXT(8)", "馬番 TEXT(2)", "競走成績キー TEXT(16)",
               "血統登録番号 TEXT(8)", "年月日 TEXT(8)", "馬名 TEXT(36)"};
  append(cols, resultColumns());
  return cols;
}

// Previous runs of this week's runners: the result columns plus the race's own.
Cols previousRaceColumns() {
  // Adds race-level columns such as 距離, 馬場状態 and 頭数 between the identity and the results. None of
  // them occurs in resultColumns, which keeps every column name in the table distinct.
  Cols cols = {"レースキー TEXT(8)", "馬番 TEXT(2)", "競走成績キー TEXT(16)",
               "血統登録番号 TEXT(8)", "年月日 TEXT(8)", "馬名 TEXT(36)", "距離 SHORT",
               "芝ダ障害コード TEXT(1)", "右左 TEXT(1)", "内外 TEXT(1)", "馬場状態 TEXT(2)",
               "種別 TEXT(2)", "条件 TEXT(2)", "記号Ａ TEXT(1)", "記号Ｂ TEXT(1)",
               "記号Ｃ TEXT(1)", "重量 TEXT(1)", "グレード TEXT(1)", "レース名略称 TEXT(12)",
               "頭数 SHORT"};
  append(cols, resultColumns());
  return cols;
}

// Extended results: equipment, leg condition and comments per runner.
Cols extendedResultColumns() {
  // Column order is 馬具1–8, then 脚元総合1–3, 脚元左前1–3, 脚元右前1–3, 脚元左後1–3 and 脚元右後1–3, then the four
  // comments. For example, part "左前" yields "脚元左前1 TEXT(3)" through "脚元左前3 TEXT(3)".
  Cols cols = {"競走成績キー TEXT(16)", "レースキー TEXT(8)", "馬番 TEXT(2)"};
  append(cols, numbered("馬具", 1, 8, "TEXT(3)"));
  for (const char* part : {"総合", "左前", "右前", "左後", "右後"})
    append(cols, numbered(std::string("脚元") + part, 1, 3, "TEXT(3)"));
  append(cols, {"パドックコメント TEXT(80)", "馬具コメント TEXT(80)", "脚元コメント TEXT(80)",
                "レースコメント TEXT(80)"});
  return cols;
}

Cols raceSummaryColumns() {
  Cols cols = {"レースキー TEXT(8)", "年月日 TEXT(8)", "天候コード TEXT(1)",
               "芝馬場状態コード TEXT(2)", "ダ馬場状態コード TEXT(2)", "ハロンタイム TEXT(54)"};
  // There are four corner columns of TEXT(64), one per corner number 1–4.
  append(cols, numbered("コーナー通過順位", 1, 4, "TEXT(64)"));
  append(cols, {"ペースアップ位置 SHORT", "トラックバイアス TEXT(9)", "レース総評 MEMO"});
  return cols;
}

Cols trainingColumns() {
  return {"レースキー TEXT(8)", "馬番 TEXT(2)", "競走成績キー TEXT(16)", "調教タイプ TEXT(2)",
          "調教コース種別 TEXT(1)", "調教距離 TEXT(1)", "調教重点 TEXT(1)", "追切指数 SHORT",
          "仕上指数 SHORT", "調教量評価 TEXT(1)", "仕上指数変化 TEXT(1)", "調教矢印コード TEXT(1)",
          "調教コメント TEXT(80)", "コメント年月日 TEXT(8)", "調教評価 TEXT(1)",
          "一週前追切指数 SHORT", "一週前追切コース TEXT(2)"};
}

Cols lastMinuteColumns() {
  return {"レースキー TEXT(8)", "馬番 TEXT(2)", "競走成績キー TEXT(16)", "年月日 TEXT(8)",
          "直前ＩＤＭ SINGLE", "直前騎手指数 SINGLE", "直前情報指数 SINGLE", "直前オッズ指数 SINGLE",
          "直前パドック指数 SINGLE", "直前総合指数 SINGLE", "馬具変更情報 TEXT(1)",
          "脚元情報 TEXT(1)", "取消フラグ TEXT(1)", "天候コード TEXT(1)",
          "芝馬場状態コード TEXT(2)", "ダ馬場状態コード TEXT(2)", "直前馬体重 SHORT",
          "直前馬体重増減 TEXT(3)", "直前単勝オッズ SINGLE", "直前複勝オッズ SINGLE",
          "発表時刻 TEXT(4)"};
}

// Payouts: one row per race with fixed slots per bet type.
Cols payoutColumns() {
  Cols cols = {"レースキー TEXT(8)", "年月日 TEXT(8)"};
  // `count` is the number of slots for a bet type. `width` is the TEXT width of that type's
  // combination column.
  struct Slot { const char* kind; const char* comb; int count; int width; };
  const Slot slots[] = {{"単勝", "馬番", 3, 2},    {"複勝", "馬番", 5, 2},
                        {"枠連", "組番", 3, 2},    {"馬連", "組番", 3, 4},
                        {"ワイド", "組番", 7, 4},  {"馬単", "組番", 6, 4},
                        {"３連複", "組番", 3, 6},  {"３連単", "組番", 6, 6}};
  // Each slot gives `count` triples in the order combination, payout, popularity. For example,
  // {"馬連", "組番", 3, 4} yields 馬連組番1 TEXT(4), 馬連払戻1 LONG and 馬連人気1 SHORT, then the same for 2 and
  // 3. The eight slots together give 36 triples, so the table has 2 + 108 = 110 columns.
  for (const Slot& s : slots) {
    for (int i = 1; i <= s.count; ++i) {
      cols.push_back(std::string(s.kind) + s.comb + std::to_string(i) + " TEXT(" +
                     std::to_string(s.width) + ")");
      cols.push_back(std::string(s.kind) + "払戻" + std::to_string(i) + " LONG");
      cols.push_back(std::string(s.kind) + "人気" + std::to_string(i) + " SHORT");
    }
  }
  return cols;
}

// Every primary key is unique and named "PrimaryKey". createIndexSql prefixes it with the table
// name, so each table's index name still differs.
IndexDef pk(std::vector<std::string> cols) { return {"PrimaryKey", true, std::move(cols)}; }
// A single-column index that allows duplicates and is named after its column.
IndexDef idx(const std::string& col) { return {col, false, {col}}; }

// Adds the T and D version of a race table.
void addRaceTable(std::vector<TableDef>& out, const std::string& stem, const Cols& cols,
                  const std::vector<IndexDef>& indexes) {
  // Both versions share one column list and one index list. Only the name prefix and the target
  // file differ.
  out.push_back({"T" + stem, VozaFile::This, cols, indexes});
  out.push_back({"D" + stem, VozaFile::Data, cols, indexes});
}

// Odds tables: win/place per runner, the others per combination.
void addOddsTables(std::vector<TableDef>& out, const std::string& prefix) {
  // Called with "Tオッズ" and "T基準オッズ". Each call adds one per-runner table (e.g. Tオッズ単複) and one
  // table per pool (e.g. Tオッズ馬連), six tables in all.
  out.push_back({prefix + "単複", VozaFile::This,
                 {"レースキー TEXT(8)", "馬番 TEXT(2)", "単勝オッズ SINGLE", "単勝人気 SHORT",
                  "複勝オッズ下限 SINGLE", "複勝オッズ上限 SINGLE", "複勝人気 SHORT",
                  "発表時刻 TEXT(4)"},
                 {pk({"レースキー", "馬番"})}});
  struct Pool { const char* name; int width; bool range; };
  const Pool pools[] = {{"枠連", 2, false}, {"馬連", 4, false}, {"ワイド", 4, true},
                        {"馬単", 4, false}, {"３連複", 6, false}};
  for (const Pool& p : pools) {
    // For example, {"ワイド", 4, true} gives レースキー TEXT(8), 組番 TEXT(4), オッズ下限 SINGLE, オッズ上限 SINGLE,
    // 人気 SHORT and 発表時刻 TEXT(4). A pool without a range gets a single オッズ column instead.
    Cols cols = {"レースキー TEXT(8)", "組番 TEXT(" + std::to_string(p.width) + ")"};
    if (p.range)
      append(cols, {"オッズ下限 SINGLE", "オッズ上限 SINGLE"});
    else
      cols.push_back("オッズ SINGLE");
    append(cols, {"人気 SHORT", "発表時刻 TEXT(4)"});
    out.push_back({prefix + p.name, VozaFile::This, cols, {pk({"レースキー", "組番"})}});
  }
}

// Code table with a code column, a name column and optional extra columns.
void addCode(std::vector<TableDef>& out, const std::string& table, const std::string& codeCol,
             int codeWidth, const std::string& nameCol, int nameWidth, const Cols& extra = {}) {
  // The code column alone is the primary key. For example, addCode(t, "C印", "印コード", 1, "印", 4,
  // {"印名称 TEXT(8)"}) gives 印コード TEXT(1), 印 TEXT(4) and 印名称 TEXT(8), keyed on 印コード.
  Cols cols = {codeCol + " TEXT(" + std::to_string(codeWidth) + ")",
               nameCol + " TEXT(" + std::to_string(nameWidth) + ")"};
  append(cols, extra);
  out.push_back({table, VozaFile::Code, cols, {pk({codeCol})}});
}

// The push order is the creation order that allTables reports: code tables, T/D race table pairs,
// the add-in registry, week-only tables, then the odds tables. Index column names are bare names
// without a type, because createIndexSql quotes them as they stand.
std::vector<TableDef> buildTables() {
  std::vector<TableDef> t;
  // Code tables.
  t.push_back({"CJRAコード変換", VozaFile::Code,
               {"変換区分 TEXT(2)", "JRAコード TEXT(4)", "VOZAコード TEXT(4)", "名称 TEXT(20)"},
               {pk({"変換区分", "JRAコード"})}});
  addCode(t, "Cクラス", "クラスコード", 2, "クラス", 20);
  addCode(t, "Cグレード", "グレードコード", 1, "グレード", 8);
  addCode(t, "Cコース取り", "コース取りコード", 1, "コース取り", 8);
  addCode(t, "C異常区分", "異常区分コード", 1, "異常区分", 8);
  addCode(t, "C印", "印コード", 1, "印", 4, {"印名称 TEXT(8)"});
  addCode(t, "C気配", "気配コード", 1, "気配", 8);
  addCode(t, "C脚元", "脚元コード", 3, "脚元", 20, {"脚元短縮 TEXT(6)"});
  addCode(t, "C脚質", "脚質コード", 1, "脚質", 8);
  addCode(t, "C距離適性", "距離適性コード", 1, "距離適性", 8);
  addCode(t, "C競走記号Ａ", "競走記号Ａコード", 1, "競走記号Ａ", 12);
  addCode(t, "C競走記号Ｂ", "競走記号Ｂコード", 1, "競走記号Ｂ", 12);
  addCode(t, "C競走記号Ｃ", "競走記号Ｃコード", 1, "競走記号Ｃ", 12);
  addCode(t, "C競走種別", "競走種別コード", 2, "競走種別", 12);
  addCode(t, "C競走条件", "競走条件コード", 2, "競走条件", 12, {"競走条件短縮 TEXT(6)"});
  addCode(t, "C系統", "系統コード", 4, "系統", 30);
  addCode(t, "C重適性", "重適性コード", 1, "重適性", 4);
  addCode(t, "C重量", "重量コード", 1, "重量", 8);
  addCode(t, "C上昇度", "上昇度コード", 1, "上昇度", 8);
  addCode(t, "C場", "場コード", 2, "場", 4, {"場略称 TEXT(2)"});
  addCode(t, "C調教タイプ", "調教タイプコード", 2, "調教タイプ", 12);
  addCode(t, "C調教矢印", "調教矢印コード", 1, "調教矢印", 12);
  addCode(t, "C蹄", "蹄コード", 2, "蹄", 8);
  addCode(t, "C天候", "天候コード", 1, "天候", 4);
  addCode(t, "C特記", "特記コード", 3, "特記", 20, {"特記短縮 TEXT(6)"});
  addCode(t, "C馬記号", "馬記号コード", 2, "馬記号", 8);
  addCode(t, "C馬具", "馬具コード", 3, "馬具", 20, {"馬具短縮 TEXT(6)"});
  addCode(t, "C馬場状態", "馬場状態コード", 2, "馬場状態", 8);
  addCode(t, "C馬体", "馬体コード", 1, "馬体", 8);
  addCode(t, "C毛色", "毛色コード", 2, "毛色", 8);

  // Race tables, current week and past.
  addRaceTable(t, "番組データ", raceProgramColumns(), {pk({"レースキー"}), idx("年月日")});
  addRaceTable(t, "競走馬データ", runnerColumns(),
               {pk({"レースキー", "馬番"}), idx("競走成績キー"), idx("血統登録番号")});
  addRaceTable(t, "成績データ", raceResultColumns(),
               {pk({"レースキー", "馬番"}), idx("競走成績キー"), idx("血統登録番号")});
  addRaceTable(t, "成績レースデータ", raceSummaryColumns(), {pk({"レースキー"}), idx("年月日")});
  addRaceTable(t, "成績拡張データ", extendedResultColumns(), {pk({"レースキー", "馬番"})});
  addRaceTable(t, "調教分析データ", trainingColumns(), {pk({"レースキー", "馬番"})});
  addRaceTable(t, "直前情報データ", lastMinuteColumns(),
               {pk({"レースキー", "馬番"}), idx("競走成績キー")});
  addRaceTable(t, "払戻情報データ", payoutColumns(), {pk({"レースキー"}), idx("年月日")});

  // Shared add-in registry.
  t.push_back({"Sアドイン管理", VozaFile::This,
               {"ソフトID TEXT(20)", "名称 TEXT(50)", "パス TEXT(255)", "買い目出力 TEXT(1)",
                "起動オプション TEXT(255)", "説明 TEXT(255)", "登録日時 DATETIME"},
               {pk({"ソフトID"}), idx("名称")}});
  t.push_back({"Sアドイン項目管理", VozaFile::This,
               {"ソフトID TEXT(20)", "区分 TEXT(1)", "MDB名 TEXT(255)", "テーブル名 TEXT(64)",
                "項目名 TEXT(64)", "説明 TEXT(255)"},
               {pk({"ソフトID", "テーブル名", "項目名"})}});

  // Current-week-only tables.
  t.push_back({"T騎手マスタ", VozaFile::This,
               {"騎手コード TEXT(5)", "騎手名 TEXT(12)", "騎手名カナ TEXT(30)",
                "騎手名略称 TEXT(6)", "所属 TEXT(4)", "所属厩舎 TEXT(12)", "見習い区分 TEXT(1)",
                "生年月日 TEXT(8)", "初免許年 TEXT(4)", "データ年月日 TEXT(8)"},
               {pk({"騎手コード"})}});
  t.push_back({"T調教師マスタ", VozaFile::This,
               {"調教師コード TEXT(5)", "調教師名 TEXT(12)", "調教師名カナ TEXT(30)",
                "調教師名略称 TEXT(6)", "所属 TEXT(4)", "生年月日 TEXT(8)", "初免許年 TEXT(4)",
                "データ年月日 TEXT(8)"},
               {pk({"調教師コード"})}});
  t.push_back({"T競走馬拡張データ", VozaFile::This,
               {"レースキー TEXT(8)", "馬番 TEXT(2)", "競走成績キー TEXT(16)",
                "血統登録番号 TEXT(8)", "ＪＲＡ成績 TEXT(12)", "交流成績 TEXT(12)",
                "他成績 TEXT(12)", "芝ダ障害別成績 TEXT(12)", "芝ダ障害別距離成績 TEXT(12)",
                "トラック距離成績 TEXT(12)", "ローテ成績 TEXT(12)", "回り成績 TEXT(12)",
                "騎手成績 TEXT(12)", "良成績 TEXT(12)", "稍成績 TEXT(12)", "重成績 TEXT(12)",
                "父馬産駒連対率 SINGLE", "母父馬産駒連対率 SINGLE"},
               {pk({"レースキー", "馬番"}), idx("競走成績キー")}});
  // Keyed by 競走成績キー alone, unlike the race tables, which are keyed by race and horse number.
  t.push_back({"T前走データ", VozaFile::This, previousRaceColumns(),
               {pk({"競走成績キー"}), idx("血統登録番号"), idx("レースキー")}});
  // Reuses the extended-result columns, but with a 競走成績キー primary key and a レースキー index.
  t.push_back({"T前走拡張データ", VozaFile::This, extendedResultColumns(),
               {pk({"競走成績キー"}), idx("レースキー")}});
  t.push_back({"T馬基本データ", VozaFile::This,
               {"血統登録番号 TEXT(8)", "馬名 TEXT(36)", "性別コード TEXT(1)", "毛色コード TEXT(2)",
                "馬記号コード TEXT(2)", "生年月日 TEXT(8)", "父馬名 TEXT(36)", "母馬名 TEXT(36)",
                "母父馬名 TEXT(36)", "父系統コード TEXT(4)", "母父系統コード TEXT(4)",
                "馬主名 TEXT(40)", "生産者名 TEXT(40)", "産地名 TEXT(8)",
                "登録抹消フラグ TEXT(1)", "データ年月日 TEXT(8)", "チェック TEXT(4)",
                "ユーザ短評 TEXT(255)", "ユーザメモ MEMO"},
               {pk({"血統登録番号"}), idx("馬名"), idx("チェック")}});
  t.push_back({"T分析結果テーブル", VozaFile::This,
               {"レースキー TEXT(8)", "馬番 TEXT(2)", "競走成績キー TEXT(16)",
                "分析区分 TEXT(2)", "評価値 SINGLE", "評価印 TEXT(2)", "分析コメント TEXT(80)",
                "作成日時 DATETIME"},
               {pk({"レースキー", "馬番", "分析区分"})}});
  addOddsTables(t, "Tオッズ");
  addOddsTables(t, "T基準オッズ");
  // Trifecta base odds, fetched separately for each racing day.
  t.push_back({"T基準オッズ３連単", VozaFile::This,
               {"レースキー TEXT(8)", "組番 TEXT(6)", "オッズ SINGLE", "人気 SHORT"},
               {pk({"レースキー", "組番"})}});
  return t;
}

// Doubles each double quote and wraps the whole name in double quotes, e.g. a"b becomes "a""b".
// This is the same rule as quoteName in SqliteFile.cpp.
std::string sqlName(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

}  // namespace

const std::vector<TableDef>& allTables() {
  // The function-local static is built once, on the first call. It is never changed afterwards, so
  // references and pointers into it stay valid for the rest of the run.
  static const std::vector<TableDef> tables = buildTables();
  return tables;
}

const TableDef* findTable(const std::string& name) {
  // The map is built once, from the static vector of allTables, so its pointers never dangle. A
  // name that occurred twice would map to the later definition.
  static const std::map<std::string, const TableDef*> byName = [] {
    std::map<std::string, const TableDef*> m;
    for (const TableDef& t : allTables()) m[t.name] = &t;
    return m;
  }();
  // std::string ordering makes this an exact, byte-wise match, with no folding of case.
  auto it = byName.find(name);
  return it == byName.end() ? nullptr : it->second;
}

const char* fileName(VozaFile file) {
  switch (file) {
    case VozaFile::This: return "voza_this.mdb";
    case VozaFile::Data: return "voza_data.mdb";
    case VozaFile::Code: return "voza_code.mdb";
  }
  // Reached only by a value outside the three enumerators.
  return "";
}

std::string columnName(const std::string& columnDef) {
  // Keeps everything before the last space, e.g. "馬具1 TEXT(3)" gives "馬具1". With no space, rfind
  // yields npos and the whole string is returned.
  return columnDef.substr(0, columnDef.rfind(' '));
}

std::string createTableSql(const TableDef& table) {
  std::string sql = "CREATE TABLE " + sqlName(table.name) + " (";
  for (size_t i = 0; i < table.columns.size(); ++i) {
    const std::string& def = table.columns[i];
    // A definition without a space would give npos here. space + 1 would then be 0, so the name
    // and the type would both be the whole entry.
    const size_t space = def.rfind(' ');
    const std::string type = def.substr(space + 1);
    if (i) sql += ", ";
    // "MEMO TEXT", not "MEMO": SQLite would give a bare MEMO column numeric
    // affinity and turn a memo such as "0012" into the number 12.
    sql += sqlName(def.substr(0, space)) + " " + (type == "MEMO" ? std::string("MEMO TEXT") : type);
    // rfind at position 0 is a prefix test, so TEXT(8) and the like match. Text and memo columns
    // get NOCASE, so comparisons and unique keys on them ignore ASCII letter case.
    if (type.rfind("TEXT", 0) == 0 || type == "MEMO") sql += " COLLATE NOCASE";
  }
  return sql + ")";
}

std::vector<std::string> createIndexSql(const TableDef& table) {
  std::vector<std::string> out;
  for (const IndexDef& index : table.indexes) {
    // SQLite index names share one namespace per database, so the table-name prefix keeps names
    // such as "…$PrimaryKey" from colliding between tables.
    std::string sql = std::string("CREATE ") + (index.unique ? "UNIQUE " : "") + "INDEX " +
                      sqlName(table.name + "$" + index.name) + " ON " + sqlName(table.name) + " (";
    for (size_t i = 0; i < index.columns.size(); ++i) {
      if (i) sql += ", ";
      sql += sqlName(index.columns[i]) + " ASC";
    }
    out.push_back(sql + ")");
  }
  return out;
}

}  // namespace deruz

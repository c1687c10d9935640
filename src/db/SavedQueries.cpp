// SQL text of the saved queries of RV.mdb. The statistics and deviation
// queries share one shape per kind; the tables below hold what differs
// between the four indices, and small builders put the text together.
#include "db/SavedQueries.h"

#include <QStringList>

namespace rv {
namespace {

// One VOZA index with the tables that hold it.
//   runners     current-week runner table     value      column of the index
//   pastRunners past runner table             prefix     prefix of statistics columns
//   suffix      name part of the queries      score      deviation score column
struct IndexKind {
  // The suffix also names the queries and the statistics table, and "直前情報" selects the variant SQL
  // for the last-minute index.
  QString suffix;       // ＩＤＭ, 激走指数, 前日情報, 直前情報
  QString runners;      // T... table of the current week
  QString pastRunners;  // D... table of past races
  QString value;
  // The statistics columns are named prefix + 平均, 標準偏差, 分散, 最大, 最小; for example "激走" gives 激走平均.
  QString prefix;
  QString score;
};

// The table is built on the first call. Its order sets the order of the queries in buildQueries.
const QVector<IndexKind>& indexKinds() {
  static const QVector<IndexKind> kinds = {
      // suffix        runners              pastRunners          value             prefix     score
      {"ＩＤＭ",       "T競走馬データ",     "D競走馬データ",     "ＩＤＭ",         "ＩＤＭ",  "ＩＤＭ偏差値"},
      {"激走指数",     "T競走馬データ",     "D競走馬データ",     "激走指数",       "激走",    "激走偏差値"},
      {"前日情報",     "T競走馬データ",     "D競走馬データ",     "総合指数",       "前日",    "前日偏差値"},
      {"直前情報",     "T直前情報データ",   "D直前情報データ",   "直前総合指数",   "直前",    "直前偏差値"},
  };
  return kinds;
}

// For ＩＤＭ, this gives "Q標準偏差（ＩＤＭ）", or "Q標準偏差（ＩＤＭ・過去分）" for past races.
QString statisticsQueryName(const IndexKind& k, bool past) {
  return past ? "Q標準偏差（" + k.suffix + "・過去分）" : "Q標準偏差（" + k.suffix + "）";
}

QString deviationQueryName(const IndexKind& k, bool past) {
  return past ? "Q偏差値（" + k.suffix + "・過去分）" : "Q偏差値（" + k.suffix + "）";
}

// Past deviation queries join this stored table, while current-week ones join the live statistics
// query.
QString statisticsTableName(const IndexKind& k) { return "レース単位情報（" + k.suffix + "）"; }

// Returns one row per レースキー with Avg, StDev, Var, Max and Min of column `v` of table `src`.
QString statisticsSql(const QString& src, const QString& v, const QString& p) {
  return "SELECT " + src + ".レースキー, Avg(" + src + "." + v + ") AS " + p + "平均, StDev(" + src +
         "." + v + ") AS " + p + "標準偏差, Var(" + src + "." + v + ") AS " + p + "分散, Max(" + src +
         "." + v + ") AS " + p + "最大, Min(" + src + "." + v + ") AS " + p + "最小 From " + src +
         " GROUP BY " + src + ".レースキー";
}

// Current week: mean and standard deviation from the live statistics query.
QString currentDeviationSql(const IndexKind& k) {
  const QString t = k.runners;
  const QString q = statisticsQueryName(k, false);
  // Score = (value − mean) × 10 / standard deviation + 50. For example, a value of 60 with mean 50
  // and deviation 5 gives 70.
  const QString select = "SELECT " + t + ".レースキー, " + t + ".馬番, " + t + ".競走成績キー, ((" +
                         "[" + t + "]![" + k.value + "]-[" + q + "]![" + k.prefix + "平均])*10/[" + q +
                         "]![" + k.prefix + "標準偏差])+50 AS " + k.score;
  if (k.suffix == QStringLiteral("直前情報")) {
    // Runners without a last-minute index are left out; the statistics
    // query comes first in this join.
    return select + " FROM " + q + " INNER JOIN " + t + " ON " + q + ".レースキー = " + t +
           ".レースキー WHERE (((" + t + "." + k.value + ") Is Not Null))";
  }
  // The inner join leaves out runners whose race has no statistics row.
  return select + " FROM " + t + " INNER JOIN " + q + " ON " + t + ".レースキー = " + q + ".レースキー";
}

// Past races: mean and standard deviation from the stored statistics table.
QString pastDeviationSql(const IndexKind& k) {
  const QString d = k.pastRunners;
  const QString r = statisticsTableName(k);
  // Same formula as the current-week query, with the mean and deviation read from the stored
  // statistics table.
  QString sql = "SELECT " + d + ".レースキー, " + d + ".馬番, " + d + ".競走成績キー, ((" + "[" + d +
                "].[" + k.value + "]-[" + r + "].[" + k.prefix + "平均])*10/[" + r + "].[" + k.prefix +
                "標準偏差])+50 AS " + k.score + " FROM " + d + " INNER JOIN " + r + " ON " + d +
                ".レースキー = " + r + ".レースキー";
  if (k.suffix == QStringLiteral("直前情報")) {
    // Races whose stored last-minute mean is 0 are left out.
    sql += " WHERE (((" + r + "." + k.prefix + "平均)<>0))";
  }
  return sql;
}

// Takes the requests of PAT通信tblWK with MODE 5, in ID order. Venue code is key characters 1-2 and
// race number is characters 7-8 as a number. 枚数 is 金額 divided by 100 with the remainder dropped,
// so 1500 gives 15. Requests whose key is not in T番組データ drop out of the inner join.
QString betRequestsSql() {
  return QStringLiteral(
      "SELECT Mid([PAT通信tblWK].[レースキー],1,2) AS 場コード, "
      "Format(DateValue(Format([T番組データ].[年月日],'@@@@\\/@@\\/@@')),'aaa') AS 曜日, "
      "CLng(Mid([PAT通信tblWK].[レースキー],7,2)) AS レース番号, PAT通信tblWK.式別, "
      "PAT通信tblWK.馬枠, [金額]\\100 AS 枚数 "
      "FROM PAT通信tblWK INNER JOIN T番組データ ON PAT通信tblWK.レースキー = T番組データ.レースキー "
      "Where (((PAT通信tblWK.MODE) = 5)) ORDER BY PAT通信tblWK.ID");
}

// Columns of T前走データ (or T前走拡張データ) taken as they are.
QString plain(const QString& table, const QStringList& columns) {
  QStringList out;
  for (const QString& c : columns) {
    // Column names that contain "(" or start with a digit must be bracketed, so "10時単勝オッズ" becomes
    // T前走データ.[10時単勝オッズ]. Each name must be non-empty, because front() is read.
    const bool needsBrackets = c.contains('(') || c.front().isDigit();
    out << table + "." + (needsBrackets ? "[" + c + "]" : c);
  }
  return out.join(", ");
}

QString previousRaceSql() {
  const QString t = QStringLiteral("T前走データ");
  const QString x = QStringLiteral("T前走拡張データ");
  QStringList cols;
  // When the key has a venue code, its name is looked up in C場; otherwise 備考 is shown as the
  // venue.
  cols << "IIf(Mid([T前走データ].[レースキー],1,2)<>'',(select 場 from C場 where 場コード = "
          "mid(T前走データ.レースキー,1,2)),[備考]) AS 場";
  // Year, meeting and day come from key characters 3-4, 5 and 6, the layout that isRaceKey checks.
  cols << "Mid([T前走データ].[レースキー],3,2) AS 年"
       << "Mid([T前走データ].[レースキー],5,1) AS 回"
       << "Mid([T前走データ].[レースキー],6,1) AS 日";
  // The race number loses its leading zero and gets "R" appended, so "07" gives "7R"; a missing or
  // empty number gives "".
  cols << "IIf(IsNull(Mid([T前走データ].[レースキー],7,2))=True Or Mid([T前走データ].[レースキー],7,2)='','',"
          "CInt(Mid([T前走データ].[レースキー],7,2)) & 'R') AS R";
  cols << plain(t, {"レースキー", "馬番", "競走成績キー", "血統登録番号"});
  // "20040509" becomes "2004/05/09", and 月日 takes the text from the fifth character on, giving
  // "05/09".
  cols << "Format([T前走データ].[年月日],'@@@@\\/@@\\/@@') AS 年月日"
       << "Format(Mid([T前走データ].[年月日],5),'@@\\/@@') AS 月日";
  cols << plain(t, {"馬名", "距離"});
  cols << "(SELECT C芝ダ障害.芝ダート FROM C芝ダ障害 WHERE C芝ダ障害.芝ダ障害コード=T前走データ.芝ダ障害コード) AS 芝ダート";
  cols << plain(t, {"右左", "内外"});
  cols << "(SELECT C馬場状態.馬場状態 FROM C馬場状態 WHERE C馬場状態.馬場状態コード=T前走データ.馬場状態) AS 馬場状態";
  cols << plain(t, {"種別", "条件", "記号Ａ", "記号Ｂ", "記号Ｃ", "重量"});
  // An empty short name falls back to the condition text. An OP race gets its grade appended only
  // when グレード compares as text at or below '3'; other races get the shortened condition.
  cols << "IIf(Trim([T前走データ].[レース名略称])='',[C競走条件].[競走条件],[T前走データ].[レース名略称] & "
          "IIf([T前走データ].[条件]='OP',IIf([T前走データ].[グレード]<='3',' ' & [Cグレード].[グレード],''),"
          "[C競走条件].[競走条件短縮])) AS レース名";
  cols << plain(t, {"頭数", "着順", "異常区分", "タイム"});
  // The stored weight is in tenths, so 550 gives 55.
  cols << "[T前走データ]![斤量]/10 AS 斤量";
  cols << plain(t, {"騎手名", "調教師名", "確定単勝オッズ", "確定単勝人気順位", "ＩＤＭ", "素点", "馬場差",
                    "ペース", "出遅", "位置取", "不利", "前不利", "中不利", "後不利", "レース", "コース取り"});
  cols << "(SELECT C上昇度.上昇度 FROM C上昇度 WHERE C上昇度.上昇度コード=T前走データ.上昇度コード) AS 上昇度";
  cols << plain(t, {"クラスコード"});
  cols << "(SELECT C馬体.馬体 FROM C馬体 WHERE C馬体.馬体コード=T前走データ.馬体コード) AS 馬体";
  // A paddock index that is not above 0, or that has no D直前情報データ row, shows as ""; otherwise it
  // shows with one decimal.
  cols << "IIf([D直前情報データ].[直前パドック指数]>0,Format([D直前情報データ].[直前パドック指数],'0.0'),'') "
          "AS 直前パドック指数";
  cols << "(SELECT C気配.気配 FROM C気配 WHERE C気配.気配コード=T前走データ.気配コード) AS 気配";
  cols << plain(t, {"レースペース", "馬ペース", "テン指数", "上がり指数", "ペース指数", "レースＰ指数",
                    "1(2)着馬名"});
  // Tenth-second values are divided by 10, and 前３Ｆ 352 shows as "35.2"; blank texts stay "".
  cols << "IIf(Trim([T前走データ].[1(2)着タイム差])<>'',[T前走データ].[1(2)着タイム差]/10,'') AS [1(2)着タイム差]";
  cols << "IIf(Trim([T前走データ].[前３Ｆ])<>'',Format([T前走データ].[前３Ｆ]/10,'0.0'),'') AS 前３Ｆ"
       << "IIf(Trim([T前走データ].[後３Ｆ])<>'',Format([T前走データ].[後３Ｆ]/10,'0.0'),'') AS 後３Ｆ";
  cols << plain(t, {"備考", "確定複勝オッズ", "10時単勝オッズ", "10時複勝オッズ"});
  for (int n = 1; n <= 4; ++n) {
    const QString c = "コーナー順位" + QString::number(n);
    // A corner position of "00" shows as "", and "05" shows as "5".
    cols << "IIf([T前走データ]![" + c + "]='00','',Format([T前走データ]![" + c + "],'0')) AS " + c;
  }
  cols << plain(t, {"前３Ｆ先頭差", "後３Ｆ先頭差", "騎手コード", "調教師コード"});
  for (int n = 1; n <= 6; ++n) {
    const QString c = "特記" + QString::number(n);
    cols << "(SELECT 特記短縮 FROM C特記 WHERE 特記コード = " + c + ") AS " + c;
  }
  QStringList equipment;
  for (int n = 1; n <= 8; ++n) {
    // The eight equipment codes of T前走拡張データ are looked up separately and joined with spaces into
    // the single column 馬具.
    equipment << "(SELECT C馬具.馬具短縮 FROM C馬具 WHERE C馬具.馬具コード=T前走拡張データ.馬具" +
                     QString::number(n) + ")";
  }
  cols << equipment.join(" & ' ' & ") + " AS 馬具";
  for (const char* leg : {"総合", "左前", "右前", "左後", "右後"}) {
    for (int n = 1; n <= 3; ++n) {
      // Gives the fifteen columns 脚元総合1 to 脚元右後3, each shown by its short text from C脚元.
      const QString c = QStringLiteral("脚元") + QString::fromUtf8(leg) + QString::number(n);
      cols << "(SELECT 脚元短縮 FROM C脚元 WHERE 脚元コード = " + c + ") AS " + c;
    }
  }
  cols << plain(x, {"パドックコメント", "馬具コメント", "脚元コメント", "レースコメント"});

  // All joins are left joins, so every T前走データ row appears even without a condition, grade,
  // extension or last-minute row; the missing columns are then Null.
  return "SELECT " + cols.join(", ") + " " +
         "FROM (((T前走データ "
         "LEFT JOIN C競走条件 ON T前走データ.条件 = C競走条件.競走条件コード) "
         "LEFT JOIN Cグレード ON T前走データ.グレード = Cグレード.グレードコード) "
         "LEFT JOIN T前走拡張データ ON T前走データ.競走成績キー = T前走拡張データ.競走成績キー) "
         "LEFT JOIN D直前情報データ ON T前走データ.競走成績キー = D直前情報データ.競走成績キー ";
}

// Gives 1 + 8 + 8 + 1 = 18 queries. Each index's current and past statistics come before all
// deviation queries.
QVector<SavedQuery> buildQueries() {
  QVector<SavedQuery> q;
  q.append({QStringLiteral("IPAT投票抽出"), betRequestsSql()});
  for (const IndexKind& k : indexKinds()) {
    q.append({statisticsQueryName(k, false), statisticsSql(k.runners, k.value, k.prefix)});
    q.append({statisticsQueryName(k, true), statisticsSql(k.pastRunners, k.value, k.prefix)});
  }
  for (const IndexKind& k : indexKinds()) {
    q.append({deviationQueryName(k, false), currentDeviationSql(k)});
    q.append({deviationQueryName(k, true), pastDeviationSql(k)});
  }
  q.append({QStringLiteral("前走データ"), previousRaceSql()});
  return q;
}

}  // namespace

// Built once, on the first call, and shared by every later call.
const QVector<SavedQuery>& workingDatabaseQueries() {
  static const QVector<SavedQuery> queries = buildQueries();
  return queries;
}

}  // namespace rv

// The four VOZA indices that the system scores by deviation, with the names
// of their tables, columns and saved queries. Every deviation operation
// builds its statements from this one table, so a name is spelled once.
#pragma once

#include <QString>

#include <array>

namespace rv {

struct HensaIndex {
  QString mode;         // CalcHensa mode of this index alone ("IDM", "ZE", ...)
  QString tableSuffix;  // part inside the full-width brackets: ＩＤＭ, 激走指数, ...
  QString statPrefix;   // prefix of the statistics columns: ＩＤＭ, 激走, 前日, 直前
  QString scoreColumn;  // score column of the per-runner tables
  QString runnerStem;   // VOZA table of the index values, without T/D prefix
  QString valueColumn;  // index value column of that table

  // レース単位情報（ＩＤＭ）: per-race statistics, current and past races.
  QString statsTable() const { return QStringLiteral("レース単位情報（") + tableSuffix + QStringLiteral("）"); }
  // 偏差値（ＩＤＭ）: scores of the current week's runners.
  QString scoreTable() const { return QStringLiteral("偏差値（") + tableSuffix + QStringLiteral("）"); }
  // 偏差値（ＩＤＭ・過去分）: scores of past runners.
  QString pastScoreTable() const { return QStringLiteral("偏差値（") + tableSuffix + QStringLiteral("・過去分）"); }
  // Q標準偏差（ＩＤＭ） / Q標準偏差（ＩＤＭ・過去分）: statistics queries.
  QString statsQuery() const { return QStringLiteral("Q標準偏差（") + tableSuffix + QStringLiteral("）"); }
  QString pastStatsQuery() const { return QStringLiteral("Q標準偏差（") + tableSuffix + QStringLiteral("・過去分）"); }
  // Q偏差値（ＩＤＭ） / Q偏差値（ＩＤＭ・過去分）: score queries.
  QString scoreQuery() const { return QStringLiteral("Q偏差値（") + tableSuffix + QStringLiteral("）"); }
  QString pastScoreQuery() const { return QStringLiteral("Q偏差値（") + tableSuffix + QStringLiteral("・過去分）"); }
};

// In table order: IDM, surge index, previous-day overall, overall just
// before the race.
inline const std::array<HensaIndex, 4>& hensaIndicesTableOrder() {
  static const std::array<HensaIndex, 4> k = {{
      {QStringLiteral("IDM"), QStringLiteral("ＩＤＭ"), QStringLiteral("ＩＤＭ"), QStringLiteral("ＩＤＭ偏差値"),
       QStringLiteral("競走馬データ"), QStringLiteral("ＩＤＭ")},
      {QStringLiteral("GE"), QStringLiteral("激走指数"), QStringLiteral("激走"), QStringLiteral("激走偏差値"),
       QStringLiteral("競走馬データ"), QStringLiteral("激走指数")},
      {QStringLiteral("ZE"), QStringLiteral("前日情報"), QStringLiteral("前日"), QStringLiteral("前日偏差値"),
       QStringLiteral("競走馬データ"), QStringLiteral("総合指数")},
      {QStringLiteral("TY"), QStringLiteral("直前情報"), QStringLiteral("直前"), QStringLiteral("直前偏差値"),
       QStringLiteral("直前情報データ"), QStringLiteral("直前総合指数")},
  }};
  return k;
}

// The order in which the runs compute and move scores: IDM, previous-day
// overall, surge index, overall just before the race.
inline const std::array<HensaIndex, 4>& hensaIndicesRunOrder() {
  static const std::array<HensaIndex, 4> k = {{
      hensaIndicesTableOrder()[0], hensaIndicesTableOrder()[2],
      hensaIndicesTableOrder()[1], hensaIndicesTableOrder()[3],
  }};
  return k;
}

}  // namespace rv

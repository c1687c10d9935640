// The status-line note about failed data-manager runs.
#include "acquisition/DeruzFailureNote.h"

namespace rv {

// Looks the code up by exact match in a fixed table, where TYBR and TYB share one menu name; a
// kind missing from the table comes back unchanged, so the note still names it.
QString deruzKindName(const QString& kind) {
  // kind      name in the menu
  static const QVector<std::pair<QString, QString>> names = {
      {QStringLiteral("VOZA"), QStringLiteral("VOZAデータパック")},
      {QStringLiteral("CYA"),  QStringLiteral("調教分析データ")},
      {QStringLiteral("TYBR"), QStringLiteral("直前情報データ")},
      {QStringLiteral("TYB"),  QStringLiteral("直前情報データ")},
      {QStringLiteral("HJC"),  QStringLiteral("払戻情報データ")},
      {QStringLiteral("SEC"),  QStringLiteral("成績データ")},
      {QStringLiteral("SKB"),  QStringLiteral("成績拡張データ")},
      {QStringLiteral("OV"),   QStringLiteral("基準オッズ３連単データ")},
  };
  for (const auto& [code, name] : names)
    if (code == kind) return name;
  return kind;
}

// Keeps only failed runs, in the order they are added, so the note's first failure is the earliest
// one of the command or batch.
void DeruzFailureNote::add(const QString& kind, const QString& day, const DeruzRun& run) {
  if (run.succeeded()) return;
  m_failures.push_back({kind, day, run});
}

QString DeruzFailureNote::text() const {
  if (m_failures.isEmpty()) return {};
  const Failure& first = m_failures.front();
  // A day of eight characters is split 4/2/2 with slashes; any other length is shown as given.
  const QString day = first.day.size() == 8
                          ? first.day.left(4) + u'/' + first.day.mid(4, 2) + u'/' + first.day.mid(6, 2)
                          : first.day;
  const QString what = deruzKindName(first.kind) + QStringLiteral(" ") + day;
  QString note;
  // The wording depends on the first failure only: not started, a negative exit code read as an
  // abnormal end, or otherwise an error end that shows its code.
  if (!first.run.started)
    note = QStringLiteral("DeRuz.exe を起動できませんでした（") + what + QStringLiteral("）。");
  else if (first.run.exitCode < 0)
    note = QStringLiteral("DeRuz.exe が異常終了しました（") + what + QStringLiteral("）。");
  else
    note = QStringLiteral("DeRuz.exe がエラーで終了しました（") + what +
           QStringLiteral("、終了コード %1）。").arg(first.run.exitCode);
  // With three failures this adds "2 more" after the first one's text.
  if (m_failures.size() > 1) note += QStringLiteral("ほかに %1 件失敗しました。").arg(m_failures.size() - 1);
  return note + QStringLiteral("詳しくはログを参照してください。");
}

}  // namespace rv

// The race tip's lines about the automatic acquisition.
#include "acquisition/AcquisitionTip.h"

#include "acquisition/CheckGetData.h"
#include "acquisition/MinuteSchedule.h"
#include "db/DbAccess.h"
#include "db/MeetingSide.h"
#include "db/QueryRows.h"
#include "settings/AppSettings.h"
#include "suite/ResidentProcess.h"

namespace rv {

namespace {

// Procedure name under which the tip's failed queries are logged.
const QString kSource = QStringLiteral("AcquisitionTip");
const QString kNone = QStringLiteral("—");

// Request modes other than the three named ones show as their number.
QString modeName(int mode) {
  switch (mode) {
    case kRequestOdds: return QStringLiteral("オッズ");
    case kRequestHorseWeights: return QStringLiteral("馬体重");
    case kRequestPayouts: return QStringLiteral("払戻(当日分)");
    default: return QString::number(mode);
  }
}

}  // namespace

QString acquisitionPlanLine(const AppSettings& s, const QString& postTime,
                            const std::function<bool(const QString& kind)>& selected) {
  struct Part {
    AutoBranch branch;
    const char* label;
    QString kind;  // the selection consulted; "" for the whole-day downloads
  };
  const Part parts[] = {
      {AutoBranch::Odds, "オッズ依頼", kSelectOdds},
      {AutoBranch::Weights, "馬体重依頼", kSelectWeights},
      {AutoBranch::Tyokuzen, "直前情報", QString()},
      {AutoBranch::Seiseki, "成績・払戻", QString()},
  };
  QStringList out;
  for (const Part& p : parts) {
    const BranchSetting b = branchSetting(s, p.branch);
    QString when = kNone;
    // The time is shown only when the branch is on and, for odds and weights, the race is
    // selected; an empty `selected` counts as selected.
    if (b.on && (p.kind.isEmpty() || !selected || selected(p.kind))) {
      // branchMinute gives nothing for an interval that is no minute value, and the part keeps
      // "—".
      if (const std::optional<QTime> at = branchMinute(p.branch, postTime, b.interval)) when = minuteText(*at);
    }
    out << QString::fromUtf8(p.label) + QLatin1Char(' ') + when;
  }
  return QStringLiteral("自動取得: ") + out.join(QStringLiteral(" / "));
}

QString requestHistoryLine(const QVector<RequestRow>& rows) {
  if (rows.isEmpty()) return QStringLiteral("依頼: なし");
  QStringList out;
  for (const RequestRow& r : rows) {
    // A row with a valid handled time reads "処理済 hh:mm:ss", any other "未処理".
    out << modeName(r.mode) + QLatin1Char(' ') +
               (r.handledAt.isValid() ? QStringLiteral("処理済 ") + r.handledAt.toString(QStringLiteral("HH:mm:ss"))
                                      : QStringLiteral("未処理"));
  }
  return QStringLiteral("依頼: ") + out.join(QStringLiteral(" / "));
}

QString raceAcquisitionTip(const QString& raceKey) {
  bool ok = false;
  DbHandle db = DBOpn(settings().RvMdbPath, ok);
  if (!ok || !db) return QString();
  QVector<Row> race;
  const bool read = selectRows(*db,
                               QStringLiteral("SELECT 発走時間, 開催区分 FROM T番組データ WHERE レースキー = ") +
                                   jet::sqlQuote(raceKey),
                               kSource, race);
  QVector<RequestRow> rows;
  // Request rows are read only when the race query succeeded and found the race; any failure
  // yields an empty tip.
  const bool requestsRead = read && !race.isEmpty() && requestRowsOf(*db, raceKey, kSource, rows);
  // The database is closed before the settings and VOZA.INI are consulted for the first line.
  db->close();
  if (!requestsRead) return QString();
  const QString postTime = text(race.first().value(0));
  // The side letter of 開催区分 enters the selection key: kind "Odds", side "E" and a key ending in
  // "11" look up OddsE11.
  const QString side = sideLetter(text(race.first().value(1)));
  return acquisitionPlanLine(settings(), postTime,
                             [&](const QString& kind) { return selectionValue(selectionKey(kind, side, raceKey)); }) +
         QLatin1Char('\n') + requestHistoryLine(rows);
}

}  // namespace rv

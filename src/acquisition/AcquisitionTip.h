// What the race card's tip of a race of today says about the automatic
// acquisition: when this system will request or fetch the race's odds,
// horse weights, last-minute data and results (from the settings, the
// per-race selection and the post time), and the request rows written for
// the race with whether the resident process has worked them off.
//
// Example (OddsInterval 20, weights off, TyokuzenInterval 15,
// SeisekiInterval 10, race posted 15:40):
//   自動取得: オッズ依頼 15:20 / 馬体重依頼 — / 直前情報 15:25 / 成績・払戻 15:50
//   依頼: オッズ 処理済 15:20:31
// "—" where the switch is off, the race is not selected, or the interval
// is no interval. Without rows the second line reads "依頼: なし".
#pragma once

#include "acquisition/RaceRequests.h"

#include <QString>
#include <QVector>

#include <functional>

namespace rv {

struct AppSettings;

// The first line, from the settings, the race's post time ("hhnn") and the
// race's selection for "Odds" / "Bataiju" (`selected(kind)`).
QString acquisitionPlanLine(const AppSettings& s, const QString& postTime,
                            const std::function<bool(const QString& kind)>& selected);

// The second line, from the race's request rows.
QString requestHistoryLine(const QVector<RequestRow>& rows);

// Both lines for race `raceKey` of T番組データ, read from the working
// database and VOZA.INI; "" when the race is not in T番組データ or cannot
// be read (a failed query is logged under "AcquisitionTip").
QString raceAcquisitionTip(const QString& raceKey);

}  // namespace rv

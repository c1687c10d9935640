// The per-race selection of the automatic acquisition: VOZA.INI, section
// [RVAuto], one key per kind, meeting side and race number (OddsE11,
// BataijuW3), "1" = acquire for the race, "0" = skip it; a missing key
// counts as "1". The race selection dialog writes the keys.
#pragma once

#include <QString>

namespace rv {

// The kinds whose selection the minute step consults.
inline const QString kSelectOdds = QStringLiteral("Odds");
inline const QString kSelectWeights = QStringLiteral("Bataiju");

// The key of a race: kind, side letter ("E", "W", "L"; GetEWL) and the race
// number (the key's last two characters) in decimal without a leading zero.
// Empty when the race number is not a number.
QString selectionKey(const QString& kind, const QString& side, const QString& raceKey);

// True when the key's value is "1" (a missing key reads as "1").
bool selectionValue(const QString& key);

// True when race `raceKey` is selected for `kind`. Its side is looked up in
// T番組データ (GetEWL). On an error (a race number that is no number) logs
// under "CheckGetData" and returns false.
bool CheckGetData(const QString& raceKey, const QString& kind);

}  // namespace rv

// The per-race selection of automatic acquisition in VOZA.INI, section
// RVAuto: one key per mode, meeting side and race number (OddsE1,
// OddsW12, SeisekiL5), "1" to acquire for that race and "0" to skip it. A
// missing key reads as "1", so a fresh installation acquires for every
// race.
#pragma once

#include <QString>

#include <array>

namespace rv {

inline constexpr int kSelRaceRaces = 12;  // race numbers 1 to 12
inline constexpr int kSelRaceSides = 3;   // meeting sides E, W, L

// The stored texts of one mode: [race - 1][side], side 0 E, 1 W, 2 L.
using RaceSelectionCells = std::array<std::array<QString, kSelRaceSides>, kSelRaceRaces>;

// The mode word of a dialog caption: "オッズ取得レース選択" gives "Odds",
// "馬体重取得レース選択" "Bataiju", "競走成績取得レース選択" "Seiseki";
// empty for any other caption.
QString raceSelectionMode(const QString& caption);

// The key of one cell: mode & side letter & race number, e.g. "OddsE1".
QString raceSelectionKey(const QString& mode, int side, int race);

// The texts stored for `mode`, "1" where a key is missing.
RaceSelectionCells loadRaceSelection(const QString& mode);

// Writes all 36 keys of `mode` in one durable write of VOZA.INI: "1" for a
// cell whose text is "1", "0" for any other. False when the file cannot be
// written (nothing of it is then changed).
bool saveRaceSelection(const QString& mode, const RaceSelectionCells& cells);

}  // namespace rv

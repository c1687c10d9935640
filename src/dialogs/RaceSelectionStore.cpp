/*
 * Reads and writes the race-selection ticks in VOZA.INI's RVAuto section, with one key per side
 * and race built by raceSelectionKey. Loading reads each key on its own with "1" as the default.
 * Saving gathers all 36 entries into a single iniWriteStrings call.
 */
#include "dialogs/RaceSelectionStore.h"

#include "platform/IniFile.h"
#include "settings/AppSettings.h"

#include <QList>

namespace rv {

namespace {

const QString kSection = QStringLiteral("RVAuto");
const QString kOn = QStringLiteral("1");

}  // namespace

QString raceSelectionMode(const QString& caption) {
  if (caption == QStringLiteral("オッズ取得レース選択")) return QStringLiteral("Odds");
  if (caption == QStringLiteral("馬体重取得レース選択")) return QStringLiteral("Bataiju");
  if (caption == QStringLiteral("競走成績取得レース選択")) return QStringLiteral("Seiseki");
  return QString();
}

// For example, mode "Seiseki", side 2 and race 5 give "SeisekiL5"; side must be 0-2.
QString raceSelectionKey(const QString& mode, int side, int race) {
  static const char kSides[kSelRaceSides] = {'E', 'W', 'L'};
  return mode + QLatin1Char(kSides[side]) + QString::number(race);
}

RaceSelectionCells loadRaceSelection(const QString& mode) {
  RaceSelectionCells cells;
  const QString file = vozaIniPath();
  for (int side = 0; side < kSelRaceSides; ++side) {
    for (int race = 1; race <= kSelRaceRaces; ++race)
      cells[race - 1][side] = iniReadString(kSection, raceSelectionKey(mode, side, race), kOn, file);
  }
  return cells;
}

bool saveRaceSelection(const QString& mode, const RaceSelectionCells& cells) {
  QList<IniEntry> writes;
  for (int side = 0; side < kSelRaceSides; ++side) {
    for (int race = 1; race <= kSelRaceRaces; ++race) {
      // Anything but exactly "1" is written as "0", including the empty text the model leaves for
      // a cleared cell.
      const bool on = cells[race - 1][side] == kOn;
      writes << IniEntry{kSection, raceSelectionKey(mode, side, race), on ? kOn : QStringLiteral("0")};
    }
  }
  return iniWriteStrings(vozaIniPath(), writes);
}

}  // namespace rv

// What the demo race viewer shows for one race: the race (day, venue,
// number, name, conditions) from the race tables of the working database,
// each runner's four index values, and their deviation scores and per-race
// statistics as stored in the deviation database. Current-week races are
// read from the T tables and their scores from the current score tables,
// past races from the D tables and the past score tables.
#pragma once

#include <QString>
#include <QVector>

#include <array>
#include <optional>

namespace rv {

inline constexpr int kSheetIndexCount = 4;  // in the deviation tables' order

struct SheetRunner {
  QString horseNumber;  // 馬番
  QString name;         // 馬名
  std::array<std::optional<double>, kSheetIndexCount> value;  // ＩＤＭ, 激走指数, 総合指数, 直前総合指数
  std::array<std::optional<double>, kSheetIndexCount> score;  // stored deviation scores
};

// The statistics line of one index: how many runners have a value, and the
// race's mean and standard deviation as stored (empty when not stored).
struct SheetSummary {
  int count = 0;
  std::optional<double> mean, standardDeviation;
};

struct RaceSheet {
  bool found = false;
  QString message;  // why nothing is shown, or that the race has no scores
  QString raceKey, date /* yyyymmdd */, venue, name, conditions, tablePrefix;
  int raceNumber = 0;
  QVector<SheetRunner> runners;  // by horse number
  std::array<SheetSummary, kSheetIndexCount> summary;
  bool hasScores = false;

  // "2004/05/09 東京 11R 日本ダービー".
  QString title() const;
};

struct RaceSheetSources {
  QString workingDb;  // RV.mdb with its links to the race and code tables
  QString hensaDb;    // RVHensaD.mdb
};

// The sources named by the settings record (RvMdbPath, HensaMdbPath).
RaceSheetSources defaultRaceSheetSources();

// Captions of the four index columns and of their score columns.
const std::array<QString, kSheetIndexCount>& sheetIndexCaptions();
const std::array<QString, kSheetIndexCount>& sheetScoreCaptions();

// The sheet of the race `raceKey`. An unknown key or an unreadable source
// gives found = false with a message that says so.
RaceSheet loadRaceSheet(const QString& raceKey, const RaceSheetSources& sources);

// The race key handed over in `iniPath` ([RVView] RACE_KEY). Empty, with
// `message` saying why, when the file or the key is missing.
QString readHandOverKey(const QString& iniPath, QString& message);

// Messages of the viewer window.
inline const QString kNoScoresMessage = QStringLiteral("このレースの偏差値はありません");

}  // namespace rv

// How a race is named in the search and watched-horse lists: its name, else
// its short name, else race kind and condition, as the race card reads a
// race that has no name. The SQL pieces below select and join what that
// needs from the VOZA code tables.
#pragma once

#include <QString>

namespace rv {

// The list name from the four columns (each may be empty).
QString raceListName(const QString& name, const QString& shortName, const QString& kind,
                     const QString& condition);

// Columns to add to a SELECT list: race kind and condition of the code tables.
inline const QString kRaceKindConditionColumns = QStringLiteral("C競走種別.競走種別, C競走条件.競走条件");

// `from` (a FROM clause's table expression that names `programTable`,
// "T番組データ" or "D番組データ") left-joined with the two code tables, so
// a race whose codes are unknown is still listed.
QString joinRaceKindCondition(const QString& from, const QString& programTable);

}  // namespace rv

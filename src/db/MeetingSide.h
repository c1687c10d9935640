// The meeting side of a race of the current week: the letter "E", "W" or
// "L" of its 開催区分 "1", "2" or "3", by which the race card divides the
// day's venues into three blocks and the per-race selection of the
// automatic acquisition names its keys (OddsE11, BataijuW3).
#pragma once

#include <QString>

namespace rv {

// "E", "W" or "L" for the meeting side (開催区分 1, 2, 3) of a race of
// T番組データ in the working database; "" for a race that is not there, for
// another value, or on an error (logged "GetEWL").
QString GetEWL(const QString& raceKey);

// The letter of a 開催区分 value ("1" -> "E", "2" -> "W", "3" -> "L"); "" for
// any other value.
QString sideLetter(const QString& meetingSide);

}  // namespace rv

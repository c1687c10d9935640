// The source of the past grade-race list: one statement over the race
// programs of the current week (T番組データ) and the stored past
// (D番組データ) on the working database, every graded race with its day,
// venue, meeting side, meeting and race number, sorted by day, meeting
// side, grade code and race number (descending), and the fill of a
// PastRaceList from it.
#pragma once

#include "pastraces/PastRaceList.h"

#include <QString>

#include <functional>

namespace rv {

// The statement in the engine's dialect.
QString pastRaceSourceSql();

// Told before the first row (done 0) and after every row; `total` is the
// number of rows of the query.
using PastRaceProgress = std::function<void(int done, int total)>;

enum class PastRaceFillResult {
  Filled,  // every row taken (none at all is an empty list, no failure)
  Failed,  // logged under "ViewData"; the days read so far stay in the list
};

// Clears `list` and fills it from the source query on the working database
// at `rvMdbPath`.
PastRaceFillResult fillPastRaceList(const QString& rvMdbPath, PastRaceList& list,
                                    const PastRaceProgress& progress = {});

}  // namespace rv

// Removal of the per-race files that the suite's programs leave in the
// data folder once their race is no longer in the current week:
// odds-click files "RVBET" + race key (no extension) and memo files
// "RVMEMO" + race key + ".txt".
#pragma once

#include "jet/JetError.h"

#include <QString>

namespace rv {

enum class RaceFileKind { OddsClick, Memo };

// The race key that a per-race file name carries, or an empty text when the
// name does not follow the pattern of `kind` ("RVBET????????" or
// "RVMEMO????????.txt", letters compared without regard to case, exactly
// eight characters in the place of the key).
QString RaceKeyOfFileName(const QString& fileName, RaceFileKind kind);

// Deletes in `folder` each per-race file whose race key is not in
// `T番組データ` of the working database at `rvMdbPath`, odds-click files
// first, then memo files, with their status texts. Files whose names do not
// follow the patterns are never touched, and nothing is deleted when the
// race table cannot be read: that error is handed back.
jet::Error CleanUpRaceFiles(const QString& folder, const QString& rvMdbPath);

}  // namespace rv

// The start-up check of the stored past statistics: which past race days
// have races without an IDM statistics row.
#pragma once

#include "jet/JetError.h"

namespace rv {

// Counts the races of D番組データ without a row in レース単位情報（ＩＤＭ）
// (the IDM statistics stand for all past data). For each race day with such
// a race it writes an information entry "欠落過去分偏差値データ 年月日
// yyyy/mm/dd" under "CheckDatabaseHensaD", shows it on the status line
// (unless DebugMode) and asks whether to stop showing these boxes (No is
// the default); after a Yes the remaining days are only logged. At the end
// one closing message tells the user to recompute the past scores: the
// "tables changed" text when CreateHensaTables restructured a past score
// table in this process, otherwise the "missing" text when a day was
// missing. No message at all when nothing is missing and nothing changed.
// An engine failure is returned unhandled for the caller's error handling.
jet::Error CheckDatabaseHensaD();

}  // namespace rv

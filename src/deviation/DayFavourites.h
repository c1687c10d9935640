// The day's favourites ("本日のお気に入り"): recomputed from the current
// deviation scores into `T本日のお気に入り` of RVAnalyze.mdb after data
// acquisition (when FavoGetAfter is on) and by the menu command
// "「お気に入り」再計算".
//
// (The rule that ranks the runners is described with its implementation.)
#pragma once

#include <QString>

namespace rv {

// Recomputes the favourites of the newest race day. `text` is reserved by
// the suite's interface and passed as "" by every caller. Returns 0 on
// success, a non-zero status otherwise (the callers ignore it; errors are
// logged under "RecalcDayFavourites").
int RecalcDayFavourites(const QString& text);

}  // namespace rv

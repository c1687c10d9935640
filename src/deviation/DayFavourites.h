// The day's favourites ("本日のお気に入り"): recomputed from the current
// deviation scores into `T本日のお気に入り` of RVAnalyze.mdb (a linked table
// of RV.mdb) after data acquisition (when FavoGetAfter is on), after the
// data manager command and by the menu command "「お気に入り」再計算".
//
// The rule:
//  - The day is today when `T番組データ` has races of today (clock seam);
//    on a day without races the next race day of the program (the
//    smallest `年月日` after today); when the program has no later day
//    (the week's races are over), its last race day. Every race of that day is scored,
//    every runner of `T競走馬データ` in it gets a row (`年月日`, `レースキー`,
//    `馬番`, `血統登録番号`, `馬名`).
//  - `評価点`: the mean of the runner's current deviation scores that exist
//    (ＩＤＭ偏差値, 激走偏差値, 前日偏差値, 直前偏差値 of the four current-week
//    score tables; a missing row or a Null score is left out, so a runner
//    scored on two indices gets the mean of those two), rounded to one
//    decimal, halves away from zero. Null when the runner has no score.
//  - `順位`: 1, 2, 3 ... within the race by `評価点`, highest first; equal
//    points are ordered by `馬番`, so every rank is given once. Null for a
//    runner without `評価点`.
//  - `印`: "◎" for rank 1, "○" for 2, "▲" for 3, "△" for 4 and 5; Null for
//    the others.
//  - `更新日時`: the time of the run (clock seam).
// The rows of that day (by `年月日`, and any row of its races) are replaced
// in one transaction: a failure leaves the table as it was. Rows of other
// days are left alone. Same data, same rows. An empty race program changes
// nothing.
#pragma once

#include <QString>

namespace rv {

// Recomputes the favourites of today's race day (see the rule above). `text` is reserved by
// the suite's interface and passed as "" by every caller. Returns 0 on
// success, a non-zero status otherwise (errors are logged under
// "RecalcDayFavourites"). `runners`, when given, receives on success how
// many runners were recomputed (0 for an empty race program).
int RecalcDayFavourites(const QString& text, int* runners = nullptr);

}  // namespace rv

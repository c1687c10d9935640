// The weekly switch of the deviation scores: scores of races that have left
// the current race program move into the past tables.
#pragma once

#include "jet/JetError.h"

#include <functional>

namespace rv {

// Decides by 偏差値（ＩＤＭ） alone: when it holds rows whose race is not in
// T番組データ, the rows of the four current-week score tables whose races
// are gone are copied into the four past tables (a row whose key is already
// there keeps the stored values) and deleted from the current tables, and
// the result is true. False when the IDM table has no such row (nothing is
// touched) or on failure (logged under "ClearHensa").
//
// The copies and deletions are one transaction: a failure, or a process
// killed half-way, leaves the tables as they were before, never last
// week's rows in both places or in neither. `beforeCommit`, when given, runs
// after the statements and before the commit; false from it rolls the move
// back (a failure as above, logged by the callee).
// `failure`, when given, receives the error of a failed move.
bool ClearHensa(const std::function<bool()>& beforeCommit = {}, jet::Error* failure = nullptr);

}  // namespace rv

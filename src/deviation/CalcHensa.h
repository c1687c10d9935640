// The current week's deviation run: statistics and scores of the races in
// the current race program, added where missing.
#pragma once

#include <QString>

namespace rv {

// Runs on RV.mdb, for mode "IDM", "ZE", "GE", "TY" (that index's statistics
// then its scores) or "ALL" (the four statistics in the order IDM, 前日,
// 激走, 直前, then the four scores in that order); any other mode opens the
// database and does nothing. Rows already stored keep their values: an
// insert leaves out rows whose key exists. A statement failing with a
// busy/locked error (3045, 3050, 3239, 3343, 3734) is run again at once, up
// to 19 retries per call in all; any other failure, or the twentieth
// retryable one, is logged under "CalcHensa(" + mode + ")" and ends the
// call. Nothing is reported to the caller. Index values that are texts but
// no number are read as Null, so they are left out of the statistics and
// get no score; after the statements the run logs their number under the
// same name (one entry, only when there are any).
void CalcHensa(const QString& mode);

}  // namespace rv

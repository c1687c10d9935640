// The index values that a deviation run leaves out: texts in an index
// column that are no number. The statistics and score queries read them as
// Null (the engine's numeric reading), so they count neither in a race's
// mean and spread nor get a score; the run tells how many there were.
#pragma once

#include "deviation/HensaIndices.h"

#include <QString>
#include <QVector>

namespace jet {
class Database;
}

namespace rv {

// Counts, in the race tables of `tablePrefix` ("T" current week, "D" past
// races), the values of the index columns of `indices` that are not Null
// and not a number, and when there are any writes one log entry under
// `source` with their number per index. Returns the total (0 also when a
// count cannot be made: the run's own statements report a missing table).
long long logNonNumericIndexValues(jet::Database& db, const QString& tablePrefix,
                                   const QVector<HensaIndex>& indices, const QString& source);

}  // namespace rv

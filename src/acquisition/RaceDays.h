// Which race days of the current race program the data commands ask the
// data manager about: read from `T番組データ` of the working database with
// the statements the commands are defined by, each run when a command runs
// (nothing is cached).
#pragma once

#include "jet/Database.h"

#include <QString>
#include <QStringList>

namespace rv {

// How the list of every race day ends its statement: the extended-results
// command has always asked with one more blank.
enum class DayListText { Plain, TwoBlanks };

// True when `T番組データ` has races of `day` (yyyymmdd). `ok` is false after
// a failure, which is logged under `source`.
bool raceDayLoaded(jet::Database& db, const QString& day, const QString& source, bool& ok);

// Every day of `T番組データ`, in the order the database returns them.
QStringList loadedRaceDays(jet::Database& db, DayListText text, const QString& source, bool& ok);

// Every day of `T番組データ` with a race that has no row in
// `T調教分析データ`.
QStringList daysWithoutTrainingAnalysis(jet::Database& db, const QString& source, bool& ok);

}  // namespace rv

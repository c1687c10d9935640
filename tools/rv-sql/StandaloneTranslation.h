// Translation of a statement without any database: every table or query
// name is taken to be a local table of that name.
#pragma once

#include "jet/JetError.h"

#include <QString>

namespace rvsql {

// The SQLite text of `jetSql` (statements separated by ";\n"), or the
// translator's error in `err`.
QString translateStandalone(const QString& jetSql, jet::Error& err);

}  // namespace rvsql

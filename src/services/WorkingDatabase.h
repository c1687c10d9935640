// Opening the working database for the services and the dialogs that read
// or change its rows: the path given, or the settings record's RvMdbPath
// when that is empty (tests and tools pass their own file). The file must
// exist: a missing working database is a failure here, never a new file.
#pragma once

#include "db/DbAccess.h"

#include <QString>

namespace rv {

// `ok` tells the outcome; a failure has been logged by DBOpn.
DbHandle openWorkingDatabase(const QString& workingDbPath, bool& ok);

}  // namespace rv

// The start-up half of the add-in registry: registering the suite's own
// programs in the shared add-in table `Sアドイン管理` (reached through its
// link in the working database) and starting the add-ins that ask to be
// started together with this system.
#pragma once

#include "jet/Database.h"
#include "jet/JetError.h"

#include <QString>

namespace rv {

// Replaces the rows of "RVView" and "RODidod" by rows whose paths lie in
// `installDir` (which ends in "/") and deletes the row of "RVHensa"; rows
// of other programs are untouched. A statement failing with 3371/3376 is
// skipped; any other engine error is handed back at once.
jet::Error RegisterSuitePrograms(jet::Database& rvDb, const QString& installDir);

// Starts, minimised and without activating it, every add-in whose
// `買い目出力` is "1", unless a process of the same program already runs.
// An add-in that cannot be started is logged under "Main" and the next one
// is tried. An error reading the table is handed back.
jet::Error StartMarkedAddins(jet::Database& rvDb);

// Step 22 of the start-up: both of the above on the working database, with
// their status texts.
jet::Error RegisterAndStartAddins();

}  // namespace rv

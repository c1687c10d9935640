// The database compaction and data backup that the menus hand to the shared
// services component: which files they touch and in which order.
#pragma once

#include <QStringList>

namespace rv {

// The suite's databases that the compaction command compacts, in order:
// in the install folder RV.mdb, RVHensaD.mdb, RVViewD.mdb, RVAnalyze.mdb,
// in the VOZA folder voza_this.mdb, voza_data.mdb, voza_code.mdb and the
// account book's RODidod.mdb. Files that do not exist are left out.
QStringList compactionTargets();

// Compacts every target with DBComp, showing each file on the status line,
// and stops at the first failure. True when every compaction succeeded (a
// file held open by another program counts as success, as DBComp says);
// false after the failure was told and logged, the remaining files
// untouched. A completion message closes a successful run.
bool compactSuiteDatabases();

// Adds a backup generation (MdbBackup) of each of the four files of the
// weekly backup that exists, showing each on the status line, then tells
// the user that the backup ended, or, when any file could not be backed up
// (each told by MdbBackup), which files have no new generation.
void backupWeeklyFiles();

}  // namespace rv

// Clean-up of copies that a killed run left half-written.
//
// A database copy is written as "<target>.<pid>.copying" beside its target
// and renamed when complete (jet/DatabaseFiles.h). A process killed during
// the copy leaves that file behind, as large as the database. Such a file
// is stale when its process no longer runs, or when the pid now belongs to
// another program; a copy of a running instance of this program is left
// alone.
#pragma once

#include <QStringList>

namespace rv {

// Removes the stale copies in `folders` (not in their sub-folders); only
// names of exactly the form "<name>.<digits>.copying" are considered.
// Returns the paths removed.
QStringList removeStaleCopies(const QStringList& folders);

}  // namespace rv

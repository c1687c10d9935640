// Whole-file operations on database files that other processes may be
// using: a consistent copy, and removal together with the side files of the
// write-ahead log.
//
// A database file in use has side files beside it: "<file>-wal" (committed
// writes not yet moved into the file), "<file>-shm" (the log's index) and,
// for files still on the older journal, "<file>-journal". A plain byte copy
// of the file alone can miss committed writes or catch a write halfway, and
// a leftover log beside a new file of the same name would be read into that
// file. These functions are the only way the system copies or removes
// database files.
#pragma once

#include "jet/JetError.h"

#include <QString>
#include <QStringList>

namespace jet {

// The side files that may stand beside the database file `path`.
QStringList sideFiles(const QString& path);

enum class CopyTarget { Overwrite, FailIfExists };

// Copies the database at `source` to `target` as one consistent snapshot
// (every write committed before the copy began, none after), also while
// other processes read and write the source. The target appears complete
// or not at all; it is a self-contained file without side files. A source
// that is no database file of this system (an Access-format file, a file
// of another kind) is copied byte for byte. Errors: 3024/3044 missing
// source, 3204 target exists with FailIfExists, 3045 source held for a
// compaction, 3051 and 3000 for failures of the file system.
Error copyDatabaseFile(const QString& source, const QString& target, CopyTarget mode);

// Removes the database file and its side files. Only for a file that no
// process has open (the caller holds its ExclusiveFileLock or knows it is
// unused). False when the file itself could not be removed.
bool removeDatabaseFile(const QString& path);

// Removes the side files of `path` only, under the same condition.
void removeSideFiles(const QString& path);

}  // namespace jet

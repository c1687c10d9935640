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

// Forces the file's contents to disk (fsync). False when the file cannot
// be opened or the sync fails.
bool syncFile(const QString& path);
// Forces the folder entry of `path` (a rename or removal in its folder) to
// disk; errors are ignored, the entry is then as durable as the file system
// makes it.
void syncFolderOf(const QString& path);

// The side files that may stand beside the database file `path`.
QStringList sideFiles(const QString& path);

enum class CopyTarget { Overwrite, FailIfExists };

// Copies the database at `source` to `target` as one consistent snapshot
// (every write committed before the copy began, none after), also while
// other processes read and write the source. The target appears complete
// or not at all, written to disk before it takes the target's name; it is
// a self-contained file without side files. A damaged source never
// replaces the target: the snapshot must pass SQLite's quick_check before
// it is put in place, else the target stays as it was (3049, the text
// names the source; the same for an empty source, see
// isEmptyDatabaseFile). A source that is no database file of this system (an
// Access-format file, a file of another kind) is copied byte for byte,
// unchecked. Errors: 3024/3044 missing source, 3204 target exists with
// FailIfExists, 3045 source held for a compaction, 3049 damaged source,
// 3051 and 3000 for failures of the file system.
Error copyDatabaseFile(const QString& source, const QString& target, CopyTarget mode);

// The first half of copyDatabaseFile for callers that put the copy in
// place themselves: writes the checked snapshot of `source` to `temporary`
// (replaced when it exists; best named by temporaryCopyName) and syncs it
// to disk. Same errors; on failure no file is left at `temporary`.
Error snapshotDatabaseFile(const QString& source, const QString& temporary);

// Checks the SQLite file at `path` with quick_check: 3049 naming `subject`
// when it reports damage, or the file cannot be read as a database. A file
// that is no SQLite file is not checked.
Error checkDatabaseFile(const QString& path, const QString& subject);

// True when `path` is a file that holds no table: 0 bytes (with no log
// beside it), or a SQLite database without tables besides the engine
// layer's catalog. A crash or a full disk
// can leave such a file where a database was; it is no copy worth keeping,
// and copyDatabaseFile and snapshotDatabaseFile refuse it as a source with
// 3049 like a damaged one.
bool isEmptyDatabaseFile(const QString& path);

// The name a copy to `target` is written under until it is complete:
// "<target>.<pid>.copying" in the target's folder, pid of this process. A
// process killed during a copy leaves such a file behind.
QString temporaryCopyName(const QString& target);
// The pid in a file name of that form (exactly "<name>.<digits>.copying"),
// or 0 when `fileName` is not one.
qint64 temporaryCopyOwner(const QString& fileName);

// Removes the database file and its side files. Only for a file that no
// process has open (the caller holds its ExclusiveFileLock or knows it is
// unused). False when the file itself could not be removed.
bool removeDatabaseFile(const QString& path);

// Removes the side files of `path` only, under the same condition.
void removeSideFiles(const QString& path);

}  // namespace jet

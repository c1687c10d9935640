// File-level operations on whole database files: safe compaction through a
// temporary "WK.MDB" file, numbered backup generations, and file copy.
#pragma once

#include "jet/JetError.h"

#include <QString>
#include <QStringList>

namespace rv {

// Compacts the database at `path` through the temporary file "<stem>WK.MDB"
// beside it, rescuing a leftover temporary file first. True when
// compacted, and also when another open holds the file (then untouched,
// after telling the user); false on every other failure (missing or
// read-only file, no ".mdb" in the name, an Access-format file, a full
// disk (told with the file and the free room) ...), after telling the user, with the database left as it was.
bool DBComp(const QString& path);
// Adds the current state of `path` as the newest backup generation ".001",
// keeping `AppSettings::Sedai` generations (".001" newest) and deleting
// numbered generations beyond that. The new generation is copied and
// checked before any older one is rotated: a damaged file (logged, and the
// user told which file and that the older generations are kept) or a
// failed copy leaves the generations as they were. Failures are logged
// "MdbBackup", end the backup of this file and are returned; a copy that
// could not be written (a full disk ...) is told in a box naming the
// generation, the free room of its drive and the room the copy needs.
jet::Error MdbBackup(const QString& path);
// The four files of the weekly generation backup, in backup order: the
// analysis database, the account book's database and the two VOZA data
// files (current week, past races). The start-up's weekly rollover and the
// backup command of the shared services both back up this list.
QStringList weeklyBackupFiles();
// Copies `source` to `destination`; in FailIfExists mode the copy fails
// when the destination exists. A database is copied as one consistent
// snapshot while other processes keep using it (jet::copyDatabaseFile).
// False (not logged) when the copy fails; a damaged source, which never
// replaces the destination, is logged "Fun_blnCopyFile" and the user told.
enum class CopyMode { Overwrite, FailIfExists };
bool Fun_blnCopyFile(const QString& source, const QString& destination, CopyMode mode);

}  // namespace rv

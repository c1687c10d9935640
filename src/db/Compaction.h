// File-level operations on whole database files: safe compaction through a
// temporary "WK.MDB" file, numbered backup generations, and file copy.
#pragma once

#include <QString>

namespace rv {

// Compacts the database at `path`. True when compacted, and also when the
// file is in use by another process (then untouched, after telling the
// user); false on every other failure, after telling the user.
bool DBComp(const QString& path);
// Adds the current state of `path` as the newest backup generation ".001",
// keeping `AppSettings::Sedai` generations.
void MdbBackup(const QString& path);
// Copies `source` to `destination`; with `failIfExists` the copy fails when
// the destination exists.
enum class CopyMode { Overwrite, FailIfExists };
bool Fun_blnCopyFile(const QString& source, const QString& destination, CopyMode mode);

}  // namespace rv

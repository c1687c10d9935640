// What the start-up tells the user when it cannot go on for a reason of the
// machine rather than of the data: a full disk, or an install folder in
// which nothing can be written (the settings, the working databases and the
// log all live there).
#pragma once

#include "jet/JetError.h"

#include <QString>

namespace rv {

// The text of the box for a full disk: names `file` (left out when empty)
// and the free space of its drive (left out when it cannot be read).
QString diskFullMessage(const QString& file);

// What is wrong with `file`, found by looking at it: a folder in its place,
// missing, not readable or writable, empty (0 bytes or no table), damaged.
// Both texts are empty when none of these is the case.
struct FileProblem {
  QString text;     // for the message box
  QString english;  // for the line on standard error
};
FileProblem fileProblem(const QString& file);

// For an error that ends the start-up, shown in an error box and written
// as one line to standard error before the program ends: a full disk
// (3026) with diskFullMessage, any other error with the file at fault
// (err.file, when known) and its fileProblem, else the error's own text.
void tellUserOfFatalError(const jet::Error& err);

// True when a file can be created in `folder`: a real create and remove,
// so that permissions, a read-only mount and the like all count, whoever
// the process runs as. On false `reason` says why.
bool folderIsWritable(const QString& folder, QString& reason);

// The install folder check that follows step 3: when `folder` cannot be
// written, an error box naming it is shown and a line is written to
// standard error (the log cannot be written there either); false then
// means the program ends.
bool ensureInstallFolderWritable(const QString& folder);

}  // namespace rv

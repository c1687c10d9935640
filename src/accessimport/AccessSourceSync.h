// Keeping a database folder up to date from a folder of Access-format VOZA
// files that a data manager on another machine (Windows) keeps filling,
// such as a shared folder: each file whose size or modification time
// changed since it was last brought in is updated as rv-import does
// (keeping the annotations made here); the state of each file brought in
// is kept in an INI file.
#pragma once

#include <QString>

#include <functional>

namespace rv::accessimport {

struct SyncOutcome {
  bool ok = true;
  QString error;    // the first failure, naming file and table
  int updated = 0;  // files brought in
  int unchanged = 0;
};

// Brings the changed Access files of `sourceDir` into `targetDir`, in the
// order of their names (voza_data.mdb before voza_this.mdb, so that the
// marks of a race that moved to the D tables go with it). The state of
// each file is read from and written to section `section` of `iniPath`
// (key: the file name, value: sourceStamp). `status` is told the progress
// as one line of text. A failed file stays as it was and the others are
// still brought in.
SyncOutcome syncAccessFolder(const QString& sourceDir, const QString& targetDir, const QString& iniPath,
                             const QString& section, const std::function<void(const QString&)>& status);

}  // namespace rv::accessimport

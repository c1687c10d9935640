/*
 * Scans each given folder once for leftover ".copying" files and deletes those whose owner pid is
 * not running this program, returning the paths deleted.
 */
#include "startup/StaleCopies.h"

#include "jet/DatabaseFiles.h"
#include "platform/Process.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <unistd.h>

namespace rv {

namespace {

// True while `pid` runs as this program (its name compared as the
// single-instance and start checks compare program names).
bool copyingProcessRuns(qint64 pid) {
  const QString name = processNameOf(pid);
  // An empty name counts as not running.
  return !name.isEmpty() && name == processNameOf(::getpid());
}

}  // namespace

QStringList removeStaleCopies(const QStringList& folders) {
  QStringList removed;
  QSet<QString> seen;
  for (const QString& folder : folders) {
    if (folder.isEmpty()) continue;
    const QDir dir(folder);
    const QString absolute = dir.absolutePath();
    // Folders are compared by absolute path, so the same folder given twice is scanned once.
    if (seen.contains(absolute) || !dir.exists()) continue;
    seen.insert(absolute);
    const QStringList names =
        dir.entryList({QStringLiteral("*.copying")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
      const qint64 pid = jet::temporaryCopyOwner(name);
      // A non-positive owner pid skips the file, and this process's own copies are kept.
      if (pid <= 0 || copyingProcessRuns(pid)) continue;
      const QString path = dir.absoluteFilePath(name);
      if (jet::removeDatabaseFile(path)) removed << path;
    }
  }
  return removed;
}

}  // namespace rv

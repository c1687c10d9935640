// The shared flock() that the engine layer holds on every database file it
// has open (main files and attached link sources), kept in one process-wide
// registry so that this process opens and closes at most one descriptor per
// file: closing any other descriptor of a file would drop the POSIX record
// locks that SQLite holds on it for this process.
#pragma once

#include "jet/JetError.h"

#include <QString>

#include <memory>

namespace jet {

class SharedFileLock {
 public:
  ~SharedFileLock();
  SharedFileLock(const SharedFileLock&) = delete;
  SharedFileLock& operator=(const SharedFileLock&) = delete;

  // Takes (or shares, within this process) LOCK_SH on the file at `path`,
  // which must exist. When another process holds the file exclusively
  // (a compaction), waits up to `waitMs` and then fails with 3045. A path
  // that was swapped for another file while waiting is locked afresh.
  // Other failures: 3024 missing file, 3044 missing folder, 3051 no access.
  static std::shared_ptr<SharedFileLock> acquire(const QString& path, int waitMs, Error& err);

  // True when the file carried the Access/Jet signature ("Standard Jet DB"
  // or "Standard ACE DB" at byte 4) when this process first locked it; read
  // through the locked descriptor, so no other descriptor is opened.
  bool accessFormat() const;

  // True when this process holds the file that `path` names through the
  // registry (a database or link source open in this process).
  static bool heldInProcess(const QString& path);

  struct Entry;  // one registered descriptor (defined in the .cpp)

 private:
  explicit SharedFileLock(std::shared_ptr<Entry> entry) : m_entry(std::move(entry)) {}
  std::shared_ptr<Entry> m_entry;
};

}  // namespace jet

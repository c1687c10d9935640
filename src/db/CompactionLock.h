// The exclusive lock that a compaction holds on a database file from before
// it reads the file until after the compacted copy has replaced it.
//
// Every open of a database by the engine layer holds a shared flock() on the
// file for as long as the database stays open. An exclusive try-lock
// therefore succeeds only when no process (this one included) has the file
// open, and while it is held no process can open the file. This is what
// makes the swap safe: a file renamed away while another process still has
// it open would silently swallow that process's later writes.
#pragma once

#include <QString>

namespace rv {

class CompactionLock {
 public:
  enum class Outcome { Locked, InUse, Failed };

  CompactionLock() = default;
  ~CompactionLock();
  CompactionLock(const CompactionLock&) = delete;
  CompactionLock& operator=(const CompactionLock&) = delete;

  // Tries once, without waiting, to lock the file at `path` exclusively.
  // InUse when another open holds it; Failed (with `errorText`) when the
  // file cannot be opened. The lock is taken on the file the path names at
  // the moment of return (a file swapped in meanwhile is locked afresh).
  Outcome tryLock(const QString& path, QString& errorText);
  // Releases the lock (also done by the destructor).
  void release();

 private:
  int m_fd = -1;
};

}  // namespace rv

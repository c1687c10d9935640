// Exclusive flock() on a database file, held while a file-level operation
// (compaction and the swap of the compacted copy) must be sure that no
// process has the file open through the engine layer. See Catalog.h for
// the open/lock protocol.
#pragma once

#include <QString>

namespace jet {

class ExclusiveFileLock {
 public:
  enum class Outcome { Locked, InUse, Failed };

  ExclusiveFileLock() = default;
  ~ExclusiveFileLock();
  ExclusiveFileLock(const ExclusiveFileLock&) = delete;
  ExclusiveFileLock& operator=(const ExclusiveFileLock&) = delete;

  // Tries once, without waiting, to lock the file that `path` names.
  // Locked: held until release() or destruction, on the file the path names
  // at the moment of return. InUse: some process (this one included) has
  // the file open through the engine layer. Failed: the file cannot be
  // opened; `errorText` says why.
  Outcome tryAcquire(const QString& path, QString* errorText = nullptr);
  bool held() const { return m_fd >= 0; }
  void release();

 private:
  int m_fd = -1;
};

}  // namespace jet

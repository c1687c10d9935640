// The lock that keeps two starts on one install folder from working on its
// files at the same time: two users who share a writable install folder,
// each with their own single-instance lock, would otherwise rebuild RV.mdb
// and its links, compact and copy the same files side by side.
//
// An exclusive flock() on "RVStartup.lock" in the install folder, held from
// the first start-up step that writes the system's files until the last
// one; a second start waits for it, with its status on the splash window.
// The lock goes with the process, so a killed start never blocks the next.
#pragma once

#include <QString>

namespace rv {

class InstallFolderLock {
 public:
  InstallFolderLock() = default;
  ~InstallFolderLock();
  InstallFolderLock(const InstallFolderLock&) = delete;
  InstallFolderLock& operator=(const InstallFolderLock&) = delete;

  static QString lockFilePath(const QString& installDir);
  // Waits until the lock is held, letting window events run. True when held;
  // false when no lock file can be opened (the start goes on unlocked).
  bool acquire(const QString& installDir);
  void release();

 private:
  int m_fd = -1;
};

}  // namespace rv

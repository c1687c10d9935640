// Refuses a second running instance of the program for the same user.
//
// The running instance holds an exclusive flock on a lock file in the
// user's configuration folder ($XDG_CONFIG_HOME/IronHarvester/); the kernel
// releases it when the process ends, however it ends, so a crash never
// leaves a stale lock. Nothing is written to VOZA.INI by this check.
#pragma once

#include <QString>

namespace rv {

class SingleInstanceLock {
 public:
  SingleInstanceLock() = default;
  ~SingleInstanceLock();
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

  // True when this object now holds the lock; false when another instance
  // (another process, or another lock object) holds it.
  bool tryAcquire();
  void release();
  bool held() const { return m_fd >= 0; }

  static QString lockFilePath();

 private:
  int m_fd = -1;
};

}  // namespace rv

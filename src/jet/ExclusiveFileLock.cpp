// Exclusive flock() on a database file (see ExclusiveFileLock.h).
#include "jet/ExclusiveFileLock.h"

#include "jet/SharedFileLock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace jet {

ExclusiveFileLock::~ExclusiveFileLock() { release(); }

void ExclusiveFileLock::release() {
  if (m_fd >= 0) {
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
  }
}

ExclusiveFileLock::Outcome ExclusiveFileLock::tryAcquire(const QString& path, QString* errorText) {
  release();
  // Held by this process: opening and closing another descriptor of the
  // file would drop SQLite's record locks on it, so answer without one.
  if (SharedFileLock::heldInProcess(path)) return Outcome::InUse;
  const QByteArray native = path.toLocal8Bit();
  for (int round = 0; round < 5; ++round) {
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      if (errorText) *errorText = QString::fromLocal8Bit(std::strerror(errno));
      return Outcome::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      ::close(fd);
      if (error == EWOULDBLOCK) return Outcome::InUse;
      if (errorText) *errorText = QString::fromLocal8Bit(std::strerror(error));
      return Outcome::Failed;
    }
    struct stat held {}, named {};
    if (::fstat(fd, &held) == 0 && ::stat(native.constData(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
      m_fd = fd;
      return Outcome::Locked;
    }
    ::close(fd);  // the file was swapped between open and lock: lock the new one
  }
  if (errorText) *errorText = QStringLiteral("the file kept changing while it was being locked");
  return Outcome::Failed;
}

}  // namespace jet

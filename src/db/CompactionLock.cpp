// Exclusive flock() on a database file for the time of a compaction.
#include "db/CompactionLock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rv {

CompactionLock::~CompactionLock() { release(); }

void CompactionLock::release() {
  if (m_fd >= 0) {
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
  }
}

CompactionLock::Outcome CompactionLock::tryLock(const QString& path, QString& errorText) {
  release();
  const QByteArray native = path.toLocal8Bit();
  // A compaction that swapped the file between our open and our lock would
  // leave us holding a lock on the old file; a few rounds settle that.
  for (int round = 0; round < 5; ++round) {
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      errorText = QString::fromLocal8Bit(std::strerror(errno));
      return Outcome::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      ::close(fd);
      if (error == EWOULDBLOCK) return Outcome::InUse;
      errorText = QString::fromLocal8Bit(std::strerror(error));
      return Outcome::Failed;
    }
    struct stat held {}, named {};
    if (::fstat(fd, &held) == 0 && ::stat(native.constData(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
      m_fd = fd;
      return Outcome::Locked;
    }
    ::close(fd);
  }
  errorText = QStringLiteral("the file kept changing while it was being locked");
  return Outcome::Failed;
}

}  // namespace rv

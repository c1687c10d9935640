/*
 * Holds one exclusive flock on a per-user lock file. The open descriptor in m_fd is the lock, and
 * every member keys on whether m_fd is non-negative.
 */
#include "startup/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace rv {

SingleInstanceLock::~SingleInstanceLock() { release(); }

QString SingleInstanceLock::lockFilePath() {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return base + QStringLiteral("/IronHarvester/RVMain.lock");
}

bool SingleInstanceLock::tryAcquire() {
  if (m_fd >= 0) return true;
  const QString path = lockFilePath();
  QDir().mkpath(QFileInfo(path).absolutePath());
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  // m_fd stays -1 here, so held() reports false even though the start goes on.
  if (fd < 0) return true;  // no lock file possible: do not refuse the user's start
  // LOCK_NB makes a held lock fail at once instead of waiting.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  m_fd = fd;
  return true;
}

void SingleInstanceLock::release() {
  if (m_fd >= 0) {
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
  }
}

}  // namespace rv

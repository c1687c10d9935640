/*
 * Holds an exclusive flock on a lock file in the install folder until release() or destruction.
 * acquire opens or creates the file and then retries a non-blocking lock every 100 ms, letting
 * window events run while it waits.
 */
#include "startup/InstallFolderLock.h"

#include "db/StartupStatus.h"
#include "platform/Prompter.h"

#include <QFile>

#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rv {

InstallFolderLock::~InstallFolderLock() { release(); }

QString InstallFolderLock::lockFilePath(const QString& installDir) {
  return installDir + QStringLiteral("RVStartup.lock");
}

bool InstallFolderLock::acquire(const QString& installDir) {
  // Calling acquire again while the lock is held returns true without opening the file a second
  // time.
  if (m_fd >= 0) return true;
  const QByteArray path = QFile::encodeName(lockFilePath(installDir));
  int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd >= 0) {
    ::fchmod(fd, 0666);  // every user who shares the folder can take it (fails harmlessly when not ours)
  } else {
    fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);  // another user's file: flock needs no write access
  }
  if (fd < 0) return false;
  bool told = false;
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // A busy lock or an interrupted call is retried, and any other error gives up with false.
    if (errno != EWOULDBLOCK && errno != EINTR) {
      ::close(fd);
      return false;
    }
    if (!told) {
      showStartupStatus(QStringLiteral("他の起動処理が終わるのを待っています。しばらくお待ちください"));
      told = true;
    }
    prompter().processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  m_fd = fd;
  return true;
}

void InstallFolderLock::release() {
  if (m_fd < 0) return;
  ::flock(m_fd, LOCK_UN);
  ::close(m_fd);
  // -1 marks that no lock is held, so release() and the destructor can both run safely.
  m_fd = -1;
}

}  // namespace rv

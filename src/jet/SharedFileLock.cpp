// Process-wide registry of shared flock() descriptors (see SharedFileLock.h).
#include "jet/SharedFileLock.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace jet {

using FileKey = std::pair<dev_t, ino_t>;

struct SharedFileLock::Entry {
  FileKey key;
  int fd = -1;
  std::vector<int> spareFds;  // descriptors that must stay open (see header)
  int users = 0;
  bool accessFormat = false;
};

namespace {

std::mutex& registryMutex() {
  static std::mutex m;
  return m;
}
std::map<FileKey, std::shared_ptr<SharedFileLock::Entry>>& registry() {
  static std::map<FileKey, std::shared_ptr<SharedFileLock::Entry>> r;
  return r;
}

Error missingFileError(const QString& path) {
  const QFileInfo info(path);
  if (!info.absoluteDir().exists())
    return Error::make(kBadPath, QStringLiteral("'%1' is not a valid path").arg(path));
  return Error::make(kFileNotFound, QStringLiteral("Could not find file '%1'").arg(path));
}

}  // namespace

// The last owner to go removes the entry from the registry, then drops the shared lock and closes
// the main descriptor and every spare one; earlier owners only lower the count. All of it runs
// under the registry mutex, so a concurrent acquire sees either the full entry or none.
SharedFileLock::~SharedFileLock() {
  std::lock_guard<std::mutex> guard(registryMutex());
  if (--m_entry->users > 0) return;
  registry().erase(m_entry->key);
  ::flock(m_entry->fd, LOCK_UN);
  ::close(m_entry->fd);
  for (int fd : m_entry->spareFds) ::close(fd);
}

bool SharedFileLock::accessFormat() const { return m_entry->accessFormat; }

// Files are compared by device and inode, so a different path to a registered file (a link,
// another relative form) also counts as held; a path that cannot be stat'ed gives false.
bool SharedFileLock::heldInProcess(const QString& path) {
  struct stat named {};
  if (::stat(path.toLocal8Bit().constData(), &named) != 0) return false;
  std::lock_guard<std::mutex> guard(registryMutex());
  return registry().count(FileKey{named.st_dev, named.st_ino}) > 0;
}

// The registry mutex is held for the whole call, including the 2 ms sleeps, so other threads'
// acquire and release calls on any file wait while this one waits for another process. A waitMs of
// 0 still makes one attempt before failing with 3045.
std::shared_ptr<SharedFileLock> SharedFileLock::acquire(const QString& path, int waitMs, Error& err) {
  err = Error::none();
  const QByteArray native = path.toLocal8Bit();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  std::lock_guard<std::mutex> guard(registryMutex());
  for (;;) {
    struct stat named {};
    if (::stat(native.constData(), &named) != 0) {
      err = errno == EACCES ? Error::make(kCannotOpen, QStringLiteral("Cannot open '%1'").arg(path))
                            : missingFileError(path);
      return nullptr;
    }
    const FileKey key{named.st_dev, named.st_ino};
    // Already registered: the new owner shares the entry and no further descriptor is opened,
    // which keeps SQLite's record locks intact.
    if (auto it = registry().find(key); it != registry().end()) {
      ++it->second->users;
      return std::shared_ptr<SharedFileLock>(new SharedFileLock(it->second));
    }
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      err = errno == EACCES ? Error::make(kCannotOpen, QStringLiteral("Cannot open '%1'").arg(path))
                            : missingFileError(path);
      return nullptr;
    }
    struct stat opened {};
    ::fstat(fd, &opened);
    const FileKey openedKey{opened.st_dev, opened.st_ino};
    if (auto it = registry().find(openedKey); it != registry().end()) {
      // Swapped in between, to a file this process already has open.
      it->second->spareFds.push_back(fd);
      ++it->second->users;
      return std::shared_ptr<SharedFileLock>(new SharedFileLock(it->second));
    }
    // LOCK_NB makes the call return at once; EWOULDBLOCK means another process holds the file
    // exclusively, and the loop retries until the deadline.
    if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
      struct stat again {};
      // A fresh stat after locking checks that the path still names the locked file; if not, this
      // descriptor is closed and the loop starts over on the new file.
      if (::stat(native.constData(), &again) == 0 && again.st_dev == opened.st_dev &&
          again.st_ino == opened.st_ino) {
        auto entry = std::make_shared<Entry>();
        entry->key = openedKey;
        entry->fd = fd;
        entry->users = 1;
        // The signature is 15 bytes at offset 4, so 19 bytes are read; pread leaves the file
        // offset untouched, and a file shorter than 19 bytes keeps accessFormat false.
        char head[19] = {};
        if (::pread(fd, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head)) {
          const QByteArray signature(head + 4, 15);
          entry->accessFormat = signature == "Standard Jet DB" || signature == "Standard ACE DB";
        }
        registry()[openedKey] = entry;
        return std::shared_ptr<SharedFileLock>(new SharedFileLock(entry));
      }
      ::close(fd);  // the path now names another file (a finished compaction)
      continue;
    }
    // errno is saved before close, which may overwrite it.
    const int error = errno;
    ::close(fd);
    if (error != EWOULDBLOCK) {
      err = Error::make(kCannotOpen, QStringLiteral("Cannot lock '%1': %2")
                                         .arg(path, QString::fromLocal8Bit(std::strerror(error))));
      return nullptr;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      err = Error::make(kFileInUse,
                        QStringLiteral("The file '%1' is in use by another process").arg(path));
      return nullptr;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace jet

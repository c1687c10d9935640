/*
 * Replaces a file by writing its bytes to a sibling path ending in ".tmp", syncing them, renaming
 * that over the target and then syncing the folder; removal unlinks the file and syncs the folder
 * too. syncFolderOf serves both paths and runs only after the rename or unlink, so that the
 * changed folder entry reaches disk.
 */
#include "platform/DurableFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace rv {

void syncFolderOf(const QString& path) {
  const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                        O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

namespace {

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

}  // namespace

bool writeFileDurably(const QString& path, const QByteArray& contents, QString& error) {
  const QString temporary = path + QStringLiteral(".tmp");
  const QByteArray tmpName = QFile::encodeName(temporary);
  const int fd = ::open(tmpName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = temporary + QStringLiteral(": ") + systemError();
    return false;
  }
  qsizetype written = 0;
  // write can take fewer bytes than asked, so it loops; an interrupted call retries, while a zero
  // or failing write leaves written short and fails the check below.
  while (written < contents.size()) {
    const ssize_t n = ::write(fd, contents.constData() + written, static_cast<size_t>(contents.size() - written));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += n;
  }
  bool ok = written == contents.size() && ::fsync(fd) == 0;
  if (!ok) error = temporary + QStringLiteral(": ") + systemError();
  ::close(fd);
  if (ok && ::rename(tmpName.constData(), QFile::encodeName(path).constData()) != 0) {
    error = path + QStringLiteral(": ") + systemError();
    ok = false;
  }
  if (!ok) {
    ::unlink(tmpName.constData());
    return false;
  }
  syncFolderOf(path);
  return true;
}

bool removeFileDurably(const QString& path) {
  // A file that is already missing counts as removed.
  if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT) return false;
  syncFolderOf(path);
  return true;
}

}  // namespace rv

/*
 * Works out the program folder from an executable's path and, from it, the data folder: the
 * program folder itself when it is writable and not under /usr/, otherwise a per-user folder under
 * XDG_DATA_HOME or ~/.local/share. withSlash makes every returned folder end in "/", which the
 * "/usr/" prefix test relies on. makeDataFolder builds missing parents with mkpath but the last
 * folder with mkdir at 0700.
 */
#include "platform/InstallFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace rv {

namespace {

QString withSlash(QString folder) {
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder;
}

const QString kDataFolderName = QStringLiteral("iron-harvester");

}  // namespace

QString programFolderOf(const QString& executablePath) {
  return withSlash(QFileInfo(executablePath).absolutePath());
}

QString userDataFolder() {
  QString base = qEnvironmentVariable("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored, as if it were unset.
  if (base.isEmpty() || !QDir::isAbsolutePath(base))
    base = QDir::homePath() + QStringLiteral("/.local/share");
  return withSlash(QDir::cleanPath(base + QLatin1Char('/') + kDataFolderName));
}

bool folderAcceptsWrites(const QString& folder) {
  const QByteArray path = QFile::encodeName(folder);
  if (::access(path.constData(), W_OK | X_OK) != 0) return false;
  // For any other user, access() settles it; for root, access() grants writing regardless of mode,
  // so the mode bits decide.
  if (::geteuid() != 0) return true;
  struct stat st {};
  if (::stat(path.constData(), &st) != 0) return false;
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

QString dataFolderFor(const QString& programFolder) {
  const QString folder = withSlash(programFolder);
  // Because of withSlash, "/usr" itself becomes "/usr/" and matches, while "/usrlocal" does not.
  const bool systemWide = folder.startsWith(QStringLiteral("/usr/"));
  if (!systemWide && folderAcceptsWrites(folder)) return folder;
  return userDataFolder();
}

bool makeDataFolder(const QString& folder, QString& reason) {
  if (QFileInfo(folder).isDir()) return true;
  const QString parent = QFileInfo(QDir::cleanPath(folder)).absolutePath();
  if (!QDir().mkpath(parent)) {
    reason = QStringLiteral("cannot make %1").arg(parent);
    return false;
  }
  // EEXIST is not a failure: the folder may have been made between the isDir check and this call.
  if (::mkdir(QFile::encodeName(QDir::cleanPath(folder)).constData(), S_IRWXU) != 0 && errno != EEXIST) {
    reason = QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  // The umask may have taken bits the owner needs.
  ::chmod(QFile::encodeName(QDir::cleanPath(folder)).constData(), S_IRWXU);
  return true;
}

}  // namespace rv

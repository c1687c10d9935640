// Access files of a folder (see FolderImport.h).
#include "accessimport/FolderImport.h"

#include "accessimport/AccessFile.h"

#include <QDir>
#include <QFileInfo>

namespace rv::accessimport {

QStringList accessFilesIn(const QString& folder) {
  QStringList out;
  // No QDir::CaseSensitive flag is given, so "x.MDB" matches the filters too. The isAccessFile
  // check then leaves out a file that keeps its ".mdb" name but has already been converted.
  const QFileInfoList entries =
      QDir(folder).entryInfoList({QStringLiteral("*.mdb"), QStringLiteral("*.accdb")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& info : entries)
    if (isAccessFile(info.absoluteFilePath())) out << info.absoluteFilePath();
  return out;
}

QString targetFor(const QString& source, const QString& targetFolder) {
  // Only the file name is kept, so "/a/b/voza_this.mdb" with folder "/c" becomes
  // "/c/voza_this.mdb".
  return QDir(targetFolder).filePath(QFileInfo(source).fileName());
}

}  // namespace rv::accessimport

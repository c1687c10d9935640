// Which files of a folder are Access databases to bring over, and where
// each one goes.
#pragma once

#include <QString>
#include <QStringList>

namespace rv::accessimport {

// The ".mdb" and ".accdb" files of `folder` (any letter case) that are in
// Access format, sorted by name, as full paths.
QStringList accessFilesIn(const QString& folder);

// The file in `targetFolder` that `source` becomes: the same file name.
QString targetFor(const QString& source, const QString& targetFolder);

}  // namespace rv::accessimport

// Small files that must survive a crash whole: written under a temporary
// name, synced to disk, then put in place by one rename, and the folder
// synced, so that after a power cut or a kill the file holds either its old
// or its new text, never part of it.
#pragma once

#include <QByteArray>
#include <QString>

namespace rv {

// Replaces (or creates) `path` with `contents`. False with `error` set when
// any part fails; the old file is then unchanged.
bool writeFileDurably(const QString& path, const QByteArray& contents, QString& error);

// Syncs the folder that holds `path`, so that a rename or removal in it
// survives a crash.
void syncFolderOf(const QString& path);

// Removes `path` and syncs its folder. True when no file is left.
bool removeFileDurably(const QString& path);

}  // namespace rv

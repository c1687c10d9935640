// The two folders of an installation: the program folder, where the
// programs, templates and help document lie (the executable's own folder,
// whatever the current directory), and the data folder, where everything
// the program writes lives (settings, databases and their copies, log,
// markers, per-race files).
//
// A program folder that this user can write to is also the data folder, so
// a local install (./run.sh) keeps all its files together. A program folder
// that the user cannot write to, or one under /usr/ (a system-wide install,
// which no program writes into, not even one run by the superuser), has its
// data in $XDG_DATA_HOME/iron-harvester/ (~/.local/share/iron-harvester/
// when the variable is unset, empty or not an absolute path).
#pragma once

#include <QString>

namespace rv {

// The folder of `executablePath` as an absolute path ending in "/".
QString programFolderOf(const QString& executablePath);

// This user's data folder for a system-wide install, ending in "/".
QString userDataFolder();

// The data folder for `programFolder` (ending in "/") by the rule above.
QString dataFolderFor(const QString& programFolder);

// Makes `folder` when missing, with mode 0700 (owner only) since it holds the
// user's settings and scrambled passwords; an existing folder keeps its mode.
// False with `reason` when it cannot be made.
bool makeDataFolder(const QString& folder, QString& reason);

// True when this user can create files in `folder`. The superuser counts a
// folder as writable only when its mode grants writing to someone, so a
// folder made read-only on purpose is treated the same for every user.
bool folderAcceptsWrites(const QString& folder);

}  // namespace rv

// The add-in drop-down of the main window's add-in toolbar: the programs of
// the shared add-in table `Sアドイン管理` (reached through its link in the
// working database), listed by display name, and the start of the one the
// user picks.
#pragma once

#include <QString>
#include <QVector>

#include <optional>

namespace rv {

struct AddinMenuEntry {
  QString key;   // ソフトID
  QString name;  // 名称
  QString path;  // パス
};

// Every row of the add-in table, sorted by 名称, this system's own rows
// included. Nothing (after a log entry under "LoadAddinMenu") when the
// working database or the table cannot be read.
std::optional<QVector<AddinMenuEntry>> readAddinMenuEntries(const QString& rvMdbPath);

// The command line of an add-in: its program (one word, however many
// blanks its folder has; a path stored in quotes is not quoted again) and,
// when there are any, its start options.
QString addinCommandLine(const QString& path, const QString& options);

// Starts the add-in whose ソフトID is `key` in a normal window, also when
// it already runs (each pick starts it once more). An unknown key does
// nothing. Returns the started process, or 0; a failure is logged under
// "tlbSub_ButtonMenuClick".
qint64 startAddin(const QString& rvMdbPath, const QString& key);

}  // namespace rv

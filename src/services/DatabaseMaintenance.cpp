// Compaction and backup runs of the shared services component (see
// DatabaseMaintenance.h).
#include "services/DatabaseMaintenance.h"

#include "db/Compaction.h"
#include "jet/JetError.h"
#include "platform/AppState.h"
#include "platform/Log.h"
#include "platform/Prompter.h"
#include "settings/AppSettings.h"

#include <QDir>
#include <QFileInfo>

namespace rv {

namespace {

// The title of the completion message shown after a successful compaction run.
const QString kCompactionTitle = kAppTitle + QStringLiteral(" - データベース最適化");

}  // namespace

// The settings paths are taken in a fixed order. Empty paths, paths that are not existing regular
// files, and exact repeats of an earlier string are skipped, so two settings naming the same file
// compact it only once.
QStringList compactionTargets() {
  const AppSettings& s = settings();
  QStringList out;
  for (const QString& path : {s.RvMdbPath, s.HensaMdbPath, s.ViewMdbPath, s.AnalyzeMdbPath, s.VozaThisPath,
                              s.VozaDataPath, s.VozaCodePath, s.KakeiMdbPath}) {
    if (!path.isEmpty() && QFileInfo(path).isFile() && !out.contains(path)) out << path;
  }
  return out;
}

bool compactSuiteDatabases() {
  for (const QString& path : compactionTargets()) {
    prompter().status(QStringLiteral("データベースを最適化しています\n") + path);
    // On a failure the status line is cleared before returning, and the targets after this one are
    // not compacted.
    if (!DBComp(path)) {
      logError(QStringLiteral("compactSuiteDatabases"), jet::kGeneral,
               QStringLiteral("最適化に失敗しました: ") + path);
      prompter().status(QString());
      return false;
    }
  }
  // The completion message also shows when there were no targets at all.
  prompter().status(QString());
  showMessage(QStringLiteral("データベースの最適化が終了しました。"), MsgIcon::Information, MsgButtons::Ok, 0,
              kCompactionTitle);
  return true;
}

void backupWeeklyFiles() {
  // The generations are kept beside each file; the closing message names
  // those folders so the user knows where the copies are.
  QStringList folders;
  QStringList failed;
  // Empty or missing files are skipped silently: they are neither backed up nor listed as failed.
  for (const QString& path : weeklyBackupFiles()) {
    if (path.isEmpty() || !QFileInfo(path).isFile()) continue;
    prompter().status(QStringLiteral("データバックアップ中です\n") + path);
    // Each failure has been told with its cause by MdbBackup.
    if (MdbBackup(path)) {
      failed << QDir::toNativeSeparators(path);
      continue;
    }
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    if (!folders.contains(folder)) folders << folder;
  }
  prompter().status(QString());
  // Any failure replaces the completion message entirely, even when other files did get a new
  // generation.
  if (!failed.isEmpty()) {
    showMessage(QStringLiteral("データバックアップに失敗しました。次のファイルはバックアップされていません。\n") +
                    failed.join(QLatin1Char('\n')),
                MsgIcon::Error);
    return;
  }
  QString text = QStringLiteral("データバックアップが終了しました。");
  // Each distinct folder is listed once, one per line, in the order its first file was met.
  if (!folders.isEmpty())
    text += QStringLiteral("\nバックアップは次のフォルダに保存されています。\n") + folders.join(QLatin1Char('\n'));
  showMessage(text, MsgIcon::Information);
}

}  // namespace rv

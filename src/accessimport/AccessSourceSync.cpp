// Updates from a folder of Access files (see AccessSourceSync.h).
#include "accessimport/AccessSourceSync.h"

#include "accessimport/FileImport.h"
#include "accessimport/FolderImport.h"
#include "platform/IniFile.h"
#include "platform/Log.h"

#include <QDir>
#include <QFileInfo>

namespace rv::accessimport {

// Imports each Access file in the folder whose target is missing or whose stamp differs from the
// one recorded in the INI section; a failed file is not recorded, so it is tried again on the next
// call, and the loop goes on to the others.
SyncOutcome syncAccessFolder(const QString& sourceDir, const QString& targetDir, const QString& iniPath,
                             const QString& section, const std::function<void(const QString&)>& status) {
  const QString procedure = QStringLiteral("syncAccessFolder");
  SyncOutcome outcome;
  if (!QFileInfo(sourceDir).isDir()) {
    outcome.ok = false;
    outcome.error = QStringLiteral("Access形式のVOZAフォルダが見つかりません (%1)").arg(sourceDir);
    logError(procedure, 76, outcome.error);
    return outcome;
  }
  QDir().mkpath(targetDir);
  const QStringList files = accessFilesIn(sourceDir);
  for (int i = 0; i < files.size(); ++i) {
    const QString& source = files[i];
    const QString name = QFileInfo(source).fileName();
    const QString target = targetFor(source, targetDir);
    const QString stamp = sourceStamp(source);
    if (QFileInfo::exists(target) && iniReadString(section, name, QString(), iniPath) == stamp) {
      ++outcome.unchanged;
      continue;
    }
    logProgress(procedure, QStringLiteral("取り込みを開始しました [%1]").arg(source));
    const ImportOutcome out = importAccessFile(
        source, target,
        [&](const ImportProgress& p) {
          // Reports only at the end of a table or every 16384 rows.
          if (status && (p.tableDone || p.rows % 16384 == 0))
            status(QStringLiteral("Access形式のデータを取り込んでいます（%1 %2/%3 %4）")
                       .arg(name)
                       .arg(p.tableNumber)
                       .arg(p.tableCount)
                       .arg(p.table));
        },
        UpdateMode::Always);
    if (!out.ok()) {
      // The first failure's message is kept; later ones only keep `ok` false.
      if (outcome.ok) outcome.error = out.error;
      outcome.ok = false;
      continue;
    }
    // The stamp is recorded only after a successful import.
    iniWriteString(section, name, stamp, iniPath);
    ++outcome.updated;
    logProgress(procedure, QStringLiteral("取り込みを終了しました [%1]").arg(source));
  }
  return outcome;
}

}  // namespace rv::accessimport

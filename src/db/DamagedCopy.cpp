/*
 * Builds and shows the message for a copy refused because its source is damaged or empty.
 * reportDamagedSource logs the error first, then names the kept older copy only if it is still on
 * disk. Otherwise the text says that no good copy exists.
 */
#include "db/DamagedCopy.h"

#include "jet/DatabaseFiles.h"
#include "platform/AppState.h"
#include "platform/Log.h"
#include "platform/Prompter.h"

#include <QFileInfo>

namespace rv {

QString damagedSourceMessage(const QString& source, const QString& keptCopy, bool empty) {
  // The first line depends on the cause, and the source path follows with a blank line after it.
  QString text = (empty ? QStringLiteral("データベースファイルが空（テーブルがありません）のため、コピーを作成しませんでした。\n")
                        : QStringLiteral("データベースファイルが破損しているため、コピーを作成しませんでした。\n")) +
                 source + QStringLiteral("\n\n");
  if (!keptCopy.isEmpty())
    text += QStringLiteral("以前の正常なコピーは上書きせずに残してあります。\n") + keptCopy;
  else
    text += QStringLiteral("このファイルの正常なコピーはありません。");
  return text;
}

void reportDamagedSource(const QString& procedure, const jet::Error& err, const QString& source,
                         const QString& keptCopy) {
  logError(procedure, err.number, err.text);
  // A kept path that no longer exists on disk is passed as empty, so the user is never pointed to
  // a missing file.
  const QString kept = !keptCopy.isEmpty() && QFileInfo::exists(keptCopy) ? keptCopy : QString();
  showMessage(damagedSourceMessage(source, kept, jet::isEmptyDatabaseFile(source)), MsgIcon::Error, MsgButtons::Ok, 0, kAppTitle);
}

}  // namespace rv

// Conversion of Access-format files at start-up (see AccessConversion.h).
#include "startup/AccessConversion.h"

#include "accessimport/AccessFile.h"
#include "accessimport/FileImport.h"
#include "accessimport/FolderImport.h"
#include "db/DbFileFormat.h"
#include "platform/AppState.h"
#include "platform/Log.h"
#include "platform/Prompter.h"
#include "settings/AppSettings.h"
#include "startup/StartupUi.h"

#include <QDir>
#include <QFileInfo>

namespace rv {

namespace {

const QString kSource = QStringLiteral("AccessConversion");

// The folder of the program's own database files.
QString ownDatabaseFolder() { return appState().InstallDir; }

QString conversionQuestion(const QString& accessFile, const QString& folder) {
  return QStringLiteral("データベース（") + accessFile +
         QStringLiteral("）はAccess形式のファイルです。\n"
                        "フォルダ（") +
         folder +
         QStringLiteral("）のAccess形式のファイルを、このシステムで使えるように変換しますか？\n"
                        "（元のファイルは「ファイル名.access」として残します。\n"
                        "「いいえ」を押した場合は終了します）");
}

QString failureMessage(const QString& error) {
  return QStringLiteral("Access形式のファイルを変換できませんでした。\n") + error +
         QStringLiteral("\n元のファイルはそのまま残っています。");
}

// Converts `files` one after the other with the progress window; false
// (the user told) on the first failure.
bool convertFiles(StartupUi& ui, const QStringList& files) {
  const int count = static_cast<int>(files.size());
  for (int i = 0; i < count; ++i) {
    const QString name = QFileInfo(files[i]).fileName();
    logProgress(kSource, QStringLiteral("変換を開始しました [%1]").arg(files[i]));
    const auto out = accessimport::convertKeepingOriginal(files[i], [&](const accessimport::ImportProgress& p) {
      // Redraws only at a table's first row, every 16384 rows, and when a table is done, so the
      // window is not repainted for every row.
      if (!p.tableDone && p.rows != 0 && p.rows % 16384 != 0) return;
      // A table with no row count counts as finished, and min() caps the fraction when more rows
      // arrive than were counted.
      const double table = p.tableRows > 0 ? std::min(1.0, double(p.rows) / double(p.tableRows)) : 1.0;
      // Example: in table 2 of 4, with 8192 of 32768 rows read, table = 0.25 and file = (1 + 0.25)
      // / 4 = 0.3125. For the first of two files, the bar shows int(100 * 0.3125 / 2) = 15.
      const double file = p.tableCount > 0 ? (p.tableNumber - 1 + table) / p.tableCount : 1.0;
      ui.showProgress(QStringLiteral("Access形式のファイルを変換しています。（%1/%2）\n%3  %4")
                          .arg(i + 1)
                          .arg(count)
                          .arg(name, p.table),
                      static_cast<int>(100.0 * (i + file) / count));
    });
    // The progress window is closed before the error box, so the box is not hidden behind it.
    if (!out.ok()) {
      ui.closeProgress();
      logError(kSource, 3343, out.error);
      showMessage(failureMessage(out.error), MsgIcon::Error);
      return false;
    }
    logProgress(kSource, QStringLiteral("変換を終了しました [%1]").arg(files[i]));
  }
  ui.closeProgress();
  return true;
}

}  // namespace

bool convertAccessVozaFolder(StartupUi& ui) {
  const AppSettings& s = settings();
  QString first;
  // Only the first VOZA path that is set and in Access format decides. When DBDir is empty all
  // three paths are empty, and nothing is asked.
  for (const QString& path : {s.VozaThisPath, s.VozaDataPath, s.VozaCodePath}) {
    if (!path.isEmpty() && accessimport::isAccessFile(path)) {
      first = path;
      break;
    }
  }
  if (first.isEmpty()) return true;
  // The question and the conversion cover every Access file in that file's folder, not only the
  // three VOZA files.
  const QString folder = QFileInfo(first).absolutePath();
  // Any answer but Yes shows the Access-format message and ends the start-up.
  if (showMessage(conversionQuestion(first, QDir::toNativeSeparators(folder)), MsgIcon::Question, MsgButtons::YesNo, 0) !=
      MsgAnswer::Yes) {
    showMessage(accessFormatMessage(first), MsgIcon::Error);
    return false;
  }
  return convertFiles(ui, accessimport::accessFilesIn(folder));
}

bool convertOwnAccessFiles(StartupUi& ui) {
  // The program's own files are looked for in InstallDir. An empty list means nothing is converted
  // and no message is shown.
  const QStringList files = accessimport::accessFilesIn(ownDatabaseFolder());
  if (files.isEmpty()) return true;
  // convertFiles has already told the user about a failure, so the summary is shown only when
  // every file was converted.
  if (!convertFiles(ui, files)) return false;
  QStringList names;
  for (const QString& f : files) names << QFileInfo(f).fileName();
  showMessage(QStringLiteral("このシステムのデータベース（") + names.join(QStringLiteral("、")) +
                  QStringLiteral("）はAccess形式のファイルだったため、このシステムの形式に変換しました。\n"
                                 "元のファイルは「ファイル名.access」として残しています。"),
              MsgIcon::Information);
  return true;
}

}  // namespace rv

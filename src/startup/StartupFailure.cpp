// What the start-up tells the user about a full disk or a data folder
// that cannot be written (see StartupFailure.h).
#include "startup/StartupFailure.h"

#include "platform/DriveReport.h"
#include "platform/InstallFolders.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QLocale>
#include <QTemporaryFile>

#include <cstdio>

namespace rv {

namespace {

QString megabytes(quint64 bytes) {
  QLocale locale = QLocale::system();
  locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
  return locale.toString(static_cast<qulonglong>(bytes / 1024 / 1024));
}

// The folder as the user knows it: without the trailing separator.
QString shownFolder(const QString& folder) {
  QString shown = QDir::toNativeSeparators(folder);
  while (shown.size() > 1 && shown.endsWith(QDir::separator())) shown.chop(1);
  return shown;
}

}  // namespace

QString diskFullMessage(const QString& file) {
  QString text = QStringLiteral("ディスクの空き容量が不足しています。");
  if (!file.isEmpty()) text += QStringLiteral("（") + file + QStringLiteral("）");
  DriveInfo drive;
  QString error;
  if (!file.isEmpty() && driveInfoFor(file, drive, error))
    text += QStringLiteral("\n空き容量: ") + megabytes(drive.freeBytes) + QStringLiteral(" MB");
  return text + QStringLiteral("\nシステムを終了します。");
}

void tellUserOfFatalError(const jet::Error& err) {
  if (err.number != jet::kDiskFull) return;
  showMessage(diskFullMessage(err.file), MsgIcon::Error, MsgButtons::Ok);
}

bool folderIsWritable(const QString& folder, QString& reason) {
  QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".rv-write-check-XXXXXX")));
  if (probe.open()) return true;  // removed again when `probe` goes
  reason = probe.errorString();
  return false;
}

bool ensureDataFolderWritable(const QString& folder) {
  QString reason;
  if (makeDataFolder(folder, reason) && folderIsWritable(folder, reason)) return true;
  const QString shown = shownFolder(folder);
  std::fprintf(stderr, "RVMain: the data folder %s cannot be written (%s); ending.\n",
               shown.toLocal8Bit().constData(), reason.toLocal8Bit().constData());
  showMessage(QStringLiteral("データフォルダに書き込めません。（") + shown +
                  QStringLiteral("）\nシステムを終了します。"),
              MsgIcon::Error, MsgButtons::Ok);
  return false;
}

}  // namespace rv

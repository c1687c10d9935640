// What the start-up tells the user about a full disk or an install folder
// that cannot be written (see StartupFailure.h).
#include "startup/StartupFailure.h"

#include "jet/DatabaseFiles.h"
#include "platform/DriveReport.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryFile>

#include <cstdio>

#include <unistd.h>

namespace rv {

namespace {

// The folder as the user knows it: without the trailing separator.
QString shownFolder(const QString& folder) {
  QString shown = QDir::toNativeSeparators(folder);
  while (shown.size() > 1 && shown.endsWith(QDir::separator())) shown.chop(1);
  return shown;
}

}  // namespace

// The closing line about ending the program is appended to diskFullText's wording.
QString diskFullMessage(const QString& file) { return diskFullText(file) + QStringLiteral("\nシステムを終了します。"); }

// The checks run in a fixed order and the first that applies is reported. A missing file is named
// missing before any permission is tested, and the database is opened only once the file is
// readable, writable and non-empty.
FileProblem fileProblem(const QString& file) {
  const QFileInfo info(file);
  const QByteArray native = QFile::encodeName(file);
  if (info.isDir())
    return {QStringLiteral("ファイルの代わりに同じ名前のフォルダがあります。"), QStringLiteral("a folder is in place of the file")};
  if (!info.exists()) return {QStringLiteral("ファイルがありません。"), QStringLiteral("the file does not exist")};
  // access() tests against the process's real user and group ids.
  if (::access(native.constData(), R_OK) != 0)
    return {QStringLiteral("ファイルを読み取る権限がありません。"), QStringLiteral("no permission to read the file")};
  if (::access(native.constData(), W_OK) != 0)
    return {QStringLiteral("ファイルに書き込む権限がありません。"), QStringLiteral("no permission to write the file")};
  if (::access(QFile::encodeName(info.absolutePath()).constData(), W_OK) != 0)
    return {QStringLiteral("ファイルのあるフォルダに書き込む権限がありません。"),
            QStringLiteral("no permission to write in the file's folder")};
  if (info.size() == 0) return {QStringLiteral("ファイルが空です（0 バイト）。"), QStringLiteral("the file is empty (0 bytes)")};
  if (jet::isEmptyDatabaseFile(file))
    return {QStringLiteral("ファイルにテーブルがありません（空のデータベースです）。"), QStringLiteral("the database holds no table")};
  if (jet::checkDatabaseFile(file, file).number == jet::kDamagedDatabase)
    return {QStringLiteral("ファイルが壊れています。"), QStringLiteral("the file is damaged")};
  return {};
}

void tellUserOfFatalError(const jet::Error& err) {
  // A full disk is told from the file name alone, without looking for a file problem.
  if (err.number == jet::kDiskFull) {
    std::fprintf(stderr, "RVMain: %s: the disk is full; ending.\n", err.file.toLocal8Bit().constData());
    showMessage(diskFullMessage(err.file), MsgIcon::Error, MsgButtons::Ok);
    return;
  }
  const FileProblem problem = err.file.isEmpty() ? FileProblem{} : fileProblem(err.file);
  // Without a cause found in the file, the engine's own words say what failed.
  const QString detail = QStringLiteral("エラー %1: %2").arg(err.number).arg(err.text);
  // For number 7 with text "x", detail is "エラー 7: x". The box uses it when problem.text is empty,
  // and the standard error line uses it when problem.english is empty.
  const QString cause = problem.text.isEmpty() ? detail : problem.text;
  std::fprintf(stderr, "RVMain: %s%s; ending.\n",
               err.file.isEmpty() ? "" : (err.file + QStringLiteral(": ")).toLocal8Bit().constData(),
               (problem.english.isEmpty() ? detail : problem.english).toLocal8Bit().constData());
  // The file name is put in full-width brackets after the opening line only when err.file is
  // known.
  showMessage(QStringLiteral("起動時にエラーが発生しました。") +
                  (err.file.isEmpty() ? QString() : QStringLiteral("（") + err.file + QStringLiteral("）")) +
                  QStringLiteral("\n") + cause + QStringLiteral("\nシステムを終了します。"),
              MsgIcon::Error, MsgButtons::Ok);
}

bool folderIsWritable(const QString& folder, QString& reason) {
  // QTemporaryFile replaces the XXXXXX with a unique suffix and open() creates the file, so
  // several probes do not collide.
  QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".rv-write-check-XXXXXX")));
  if (probe.open()) return true;  // removed again when `probe` goes
  reason = probe.errorString();
  return false;
}

// The reason goes only to standard error; the box names just the folder.
bool ensureInstallFolderWritable(const QString& folder) {
  QString reason;
  if (folderIsWritable(folder, reason)) return true;
  const QString shown = shownFolder(folder);
  std::fprintf(stderr, "RVMain: the install folder %s cannot be written (%s); ending.\n",
               shown.toLocal8Bit().constData(), reason.toLocal8Bit().constData());
  showMessage(QStringLiteral("インストールフォルダに書き込めません。（") + shown +
                  QStringLiteral("）\nシステムを終了します。"),
              MsgIcon::Error, MsgButtons::Ok);
  return false;
}

}  // namespace rv

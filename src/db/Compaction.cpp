// Whole-file operations on database files: compaction through a temporary
// "WK.MDB" file beside the database, numbered backup generations, and file
// copies (consistent snapshots, see jet/DatabaseFiles.h).
//
// Compaction writes a compacted copy into the temporary file and then puts
// it in place of the database by one rename. Both happen under the engine
// layer's exclusive lock of the database file (jet::ExclusiveFileLock), so
// no process can have the file open while it is replaced: a file renamed
// away under an open connection would silently swallow that connection's
// later writes. When another open holds the file, the compaction is skipped
// and the file stays as it is.
#include "db/Compaction.h"

#include "db/DamagedCopy.h"
#include "db/DbFileFormat.h"
#include "jet/Database.h"
#include "jet/DatabaseFiles.h"
#include "jet/ExclusiveFileLock.h"
#include "platform/Clock.h"
#include "platform/DriveReport.h"
#include "platform/Log.h"
#include "platform/Prompter.h"
#include "settings/AppSettings.h"
#include "platform/AppState.h"

#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rv {

namespace {

const QString kCompactionFailed = QStringLiteral("データベースの最適化に失敗しました");

void tellCompaction(const QString& text) {
  showMessage(text, MsgIcon::Error, MsgButtons::Ok, 0,
              kAppTitle + QStringLiteral(" - データベース最適化"));
}

// The part of `path` before ".MDB" (any letter case) in its file name: the
// stem of the temporary and the rescued file names. Looking only at the file
// name keeps both files in the database's own folder.
std::optional<QString> compactionStem(const QString& path) {
  const int nameStart = path.lastIndexOf(QLatin1Char('/')) + 1;
  const int at = path.indexOf(QStringLiteral(".MDB"), nameStart, Qt::CaseInsensitive);
  if (at < 0) return std::nullopt;
  return path.left(at);
}

// Read-only in the sense of the file's attribute: no write permission bit
// at all, or no write access for this process.
bool isReadOnly(const QString& path) {
  struct stat st {};
  const QByteArray native = QFile::encodeName(path);
  if (::stat(native.constData(), &st) != 0) return false;
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
  return ::access(native.constData(), W_OK) != 0;
}

// Puts the compacted file `wk` in place of `path`, keeping the database's
// permission bits. One rename: at every moment the path names either the
// old or the new file.
jet::Error replaceWithCompacted(const QString& wk, const QString& path) {
  const QByteArray wkName = QFile::encodeName(wk);
  const QByteArray pathName = QFile::encodeName(path);
  if (!jet::syncFile(wk)) return jet::Error::make(jet::kGeneral, QStringLiteral("sync failed: ") + wk);
  struct stat original {};
  if (::stat(pathName.constData(), &original) == 0) ::chmod(wkName.constData(), original.st_mode & 07777);
  // The compaction's connection, when it was the last one, has moved the
  // log into the file and removed it on closing. A log still there belongs
  // to a connection of a program that does not follow the lock protocol:
  // the file is in use and stays as it is. Otherwise the remaining side
  // files go, so that none is read into the new file.
  if (QFileInfo::exists(path + QStringLiteral("-wal")))
    return jet::Error::make(jet::kExclusiveInUse, QStringLiteral("the database is open in another program: ") + path);
  jet::removeSideFiles(path);
  jet::removeSideFiles(wk);
  if (::rename(wkName.constData(), pathName.constData()) != 0)
    return jet::Error::make(jet::kGeneral, QStringLiteral("rename failed: ") + wk);
  jet::syncFolderOf(path);
  return jet::Error::none();
}

// Another program has the file open (3356), or a program that writes the
// file without the engine layer holds SQLite's lock on it: either way the
// file is in use and must not be replaced.
bool isInUse(const jet::Error& err) {
  return err.number == jet::kExclusiveInUse || err.number == jet::kFileLocked ||
         err.number == jet::kFileInUse;
}

bool reportInUse() {
  tellCompaction(QStringLiteral("データベースが使用されているために、最適化が実行できませんでした。") +
                 QStringLiteral("\n") + QStringLiteral("最適化を行わずに処理を続行します。"));
  return true;
}

bool reportFailure(const QString& path, const jet::Error& err) {
  logError(QStringLiteral("DBComp"), err.number, path + QStringLiteral(" ") + err.text);
  // A full disk is told as such: which file found no room, and how much is free.
  if (err.number == jet::kDiskFull)
    tellCompaction(kCompactionFailed + QStringLiteral("\n") + diskFullText(err.file.isEmpty() ? path : err.file));
  else
    tellCompaction(kCompactionFailed);
  return false;
}

// A generation that could not be written: logged, and the user told which
// file, the room on its drive and the room the copy needs.
jet::Error backupFailed(const QString& path, const QString& generation, const jet::Error& err) {
  logError(QStringLiteral("MdbBackup"), err.number,
           QStringLiteral("cannot copy ") + path + QStringLiteral(" to ") + generation + QStringLiteral(": ") + err.text);
  quint64 needed = 0;
  for (const QString& file : QStringList{path, path + QStringLiteral("-wal")}) needed += QFileInfo(file).size();
  const QString cause = err.number == jet::kDiskFull ? QStringLiteral("ディスクの空き容量が不足しているため、")
                                                      : QString();
  showMessage(cause + QStringLiteral("バックアップを作成できませんでした。（") + generation + QStringLiteral("）") +
                  spaceLines(generation, needed) +
                  (err.number == jet::kDiskFull ? QString() : QStringLiteral("\n") + err.text) +
                  QStringLiteral("\n空き容量を確保してから、もう一度バックアップを行ってください。"),
              MsgIcon::Error, MsgButtons::Ok, 0, kAppTitle);
  return err;
}

}  // namespace

bool DBComp(const QString& path) {
  const std::optional<QString> stem = compactionStem(path);
  if (!stem) {
    return reportFailure(path, jet::Error::make(jet::kGeneral, QStringLiteral("no .MDB in the name")));
  }
  const QString wk = *stem + QStringLiteral("WK.MDB");

  if (QFileInfo::exists(wk)) {
    if (isReadOnly(wk)) {
      tellCompaction(QStringLiteral("データベース一時ファイルが、書込み禁止の状態になっています"));
      return false;
    }
    tellCompaction(QStringLiteral("前回起動時に異常終了しています。") + QStringLiteral("\n") +
                   QStringLiteral("起動されたら、データに異常がないか、ご確認下さい。"));
    const QDateTime now = clock().now();
    const QString rescued = *stem + now.toString(QStringLiteral("yyyyMMdd")) +
                            now.toString(QStringLiteral("HHmmss")) + QStringLiteral(".MDB");
    if (QFileInfo::exists(rescued) || !QFile::rename(wk, rescued)) {
      return reportFailure(path, jet::Error::make(jet::kGeneral, QStringLiteral("cannot rename ") + wk +
                                                                     QStringLiteral(" to ") + rescued));
    }
    // Its journal or log goes with it: read into the rescued file on its next
    // open, never into a new work file.
    const QStringList from = jet::sideFiles(wk), to = jet::sideFiles(rescued);
    for (qsizetype i = 0; i < from.size(); ++i)
      if (QFileInfo::exists(from[i])) QFile::rename(from[i], to[i]);
  }

  if (!QFileInfo(path).isFile()) {
    tellCompaction(QStringLiteral("データベース（") + path + QStringLiteral("）が存在しません。"));
    return false;
  }
  if (isReadOnly(path)) {
    tellCompaction(QStringLiteral("データベースファイルが、書込み禁止の状態になっています"));
    return false;
  }
  if (isAccessFormatFile(path)) {
    // Never rewritten; the user learns why instead of a bare failure.
    logError(QStringLiteral("DBComp"), jet::kUnrecognisedDb, accessFormatMessage(path));
    tellCompaction(accessFormatMessage(path));
    return false;
  }

  // Held from before the copy is read until after the swap.
  jet::ExclusiveFileLock lock;
  QString lockError;
  switch (lock.tryAcquire(path, &lockError)) {
    case jet::ExclusiveFileLock::Outcome::InUse:
      return reportInUse();
    case jet::ExclusiveFileLock::Outcome::Failed:
      return reportFailure(path, jet::Error::make(jet::kCannotOpen, lockError));
    case jet::ExclusiveFileLock::Outcome::Locked:
      break;
  }

  jet::Error err = jet::compactDatabase(path, wk, jet::SourceLock::HeldByCaller);
  if (err.ok()) err = replaceWithCompacted(wk, path);
  if (!err.ok()) {
    jet::removeDatabaseFile(wk);
    if (isInUse(err)) return reportInUse();
    return reportFailure(path, err);
  }
  return true;
}

jet::Error MdbBackup(const QString& path) {
  const qint32 sedai = settings().Sedai;
  auto generation = [&path](qint32 n) {
    return path + QLatin1Char('.') + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
  };
  const QString newest = generation(1);

  // The new generation is made and checked first, under a temporary name:
  // a damaged file, or a copy that fails half-way, rotates no older
  // generation away.
  QString fresh;
  if (QFileInfo::exists(path)) {
    fresh = jet::temporaryCopyName(newest);
    if (const jet::Error err = jet::snapshotDatabaseFile(path, fresh)) {
      if (err.number == jet::kDamagedDatabase) {
        reportDamagedSource(QStringLiteral("MdbBackup"), err, path, newest);
        return err;
      }
      return backupFailed(path, newest, err);
    }
  }

  for (qint32 n = sedai; n >= 1; --n) {
    const QString file = generation(n);
    if (!QFileInfo::exists(file)) continue;
    const bool done = n == sedai ? jet::removeDatabaseFile(file)
                                 : ::rename(QFile::encodeName(file).constData(),
                                            QFile::encodeName(generation(n + 1)).constData()) == 0;
    if (!done) {
      if (!fresh.isEmpty()) jet::removeDatabaseFile(fresh);
      return backupFailed(path, newest, jet::Error::make(jet::kGeneral, (n == sedai ? QStringLiteral("cannot delete ")
                                                                                      : QStringLiteral("cannot rename ")) +
                                                                            file));
    }
  }

  if (!fresh.isEmpty()) {
    if (::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(newest).constData()) != 0) {
      jet::removeDatabaseFile(fresh);
      jet::removeDatabaseFile(newest);
      return backupFailed(path, newest, jet::Error::make(jet::kGeneral, QStringLiteral("cannot rename ") + fresh));
    }
    jet::syncFolderOf(newest);
  }

  // Generations beyond the current count, left from a larger setting. Only
  // names of exactly three characters after the dot are generations.
  const QFileInfo info(path);
  const QString prefix = info.fileName() + QLatin1Char('.');
  const QStringList names = info.absoluteDir().entryList(QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& name : names) {
    if (!name.startsWith(prefix) || name.size() != prefix.size() + 3) continue;
    const QString suffix = name.right(3);
    int value = 0;
    for (const QChar c : suffix) {
      if (!c.isDigit()) break;
      value = value * 10 + c.digitValue();
    }
    if (value > sedai) {
      const QString file = path + QLatin1Char('.') + suffix;
      // The new generation is in place: an old one left over is only logged.
      if (!jet::removeDatabaseFile(file)) {
        logError(QStringLiteral("MdbBackup"), jet::kGeneral, QStringLiteral("cannot delete ") + file);
        return jet::Error::none();
      }
    }
  }
  return jet::Error::none();
}

QStringList weeklyBackupFiles() {
  const AppSettings& s = settings();
  return {s.AnalyzeMdbPath, s.KakeiMdbPath, s.VozaThisPath, s.VozaDataPath};
}

bool Fun_blnCopyFile(const QString& source, const QString& destination, CopyMode mode) {
  const jet::Error err = jet::copyDatabaseFile(
      source, destination, mode == CopyMode::FailIfExists ? jet::CopyTarget::FailIfExists : jet::CopyTarget::Overwrite);
  // A damaged source is more than a failed copy: the user must learn of it.
  if (err.number == jet::kDamagedDatabase) reportDamagedSource(QStringLiteral("Fun_blnCopyFile"), err, source, destination);
  return !err;
}

}  // namespace rv

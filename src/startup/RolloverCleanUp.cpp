// Per-race file clean-up: one COUNT query per file against the current
// week's race table.
#include "startup/RolloverCleanUp.h"

#include "db/DbAccess.h"
#include "jet/JetError.h"
#include "platform/Log.h"
#include "startup/Main.h"

#include <QDir>
#include <QFile>

namespace rv {
namespace {

// Error number handed back both when the working database cannot be opened and when the race table
// or its count cannot be read.
constexpr int kErrObjectNotSet = 91;
// Race keys in file names are exactly this many characters.
constexpr int kKeyLength = 8;

struct Pattern {
  QString prefix;
  QString suffix;
};

// Every kind other than OddsClick gets the memo pattern.
Pattern patternOf(RaceFileKind kind) {
  return kind == RaceFileKind::OddsClick ? Pattern{QStringLiteral("RVBET"), QString()}
                                         : Pattern{QStringLiteral("RVMEMO"), QStringLiteral(".txt")};
}

// Whether the race of `key` is still in T番組データ; `err` set when the
// race table cannot be read.
bool raceExists(jet::Database& db, const QString& key, jet::Error& err) {
  const QString sql = QStringLiteral("SELECT COUNT(レースキー) AS FLG_UMU FROM T番組データ ") +
                      QStringLiteral("WHERE レースキー = ") + jet::sqlQuote(key) + QStringLiteral(" ");
  bool ok = false;
  RsHandle rs = TBOpr(db, sql, ok);
  // On failure the race is reported as present, so the caller deletes nothing for it and reads err
  // instead.
  if (!ok || !rs) {
    err = jet::Error::make(kErrObjectNotSet, QStringLiteral("T番組データを読めません"));
    return true;
  }
  const QVariant count = TBQue(*rs, QStringLiteral("FLG_UMU"), ok);
  rs->close();
  if (!ok) {
    err = jet::Error::make(kErrObjectNotSet, QStringLiteral("FLG_UMU を読めません"));
    return true;
  }
  return count.toLongLong() != 0;
}

jet::Error cleanUpKind(jet::Database& db, const QDir& dir, RaceFileKind kind) {
  // Only files are listed, hidden and system ones included, in name order; sub-folders are not
  // entered.
  const auto entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  for (const QFileInfo& file : entries) {
    const QString key = RaceKeyOfFileName(file.fileName(), kind);
    if (key.isEmpty()) continue;
    jet::Error err;
    if (raceExists(db, key, err)) {
      // raceExists returns true whenever it sets err, so err needs checking only here. The scan
      // stops at the first error and keeps any deletions already done.
      if (err) return err;
      continue;
    }
    if (!QFile::remove(file.absoluteFilePath()))
      return jet::Error::make(jet::kPathFileAccess,
                              QStringLiteral("削除できません。(") + file.absoluteFilePath() + ")");
  }
  return jet::Error::none();
}

}  // namespace

QString RaceKeyOfFileName(const QString& fileName, RaceFileKind kind) {
  const Pattern p = patternOf(kind);
  // Length is checked first: a memo name must be 6 + 8 + 4 = 18 characters, so "RVMEMO1234567.txt"
  // is rejected.
  if (fileName.size() != p.prefix.size() + kKeyLength + p.suffix.size()) return QString();
  if (!fileName.startsWith(p.prefix, Qt::CaseInsensitive)) return QString();
  if (!fileName.endsWith(p.suffix, Qt::CaseInsensitive)) return QString();
  return fileName.mid(p.prefix.size(), kKeyLength);
}

jet::Error CleanUpRaceFiles(const QString& folder, const QString& rvMdbPath) {
  bool ok = false;
  DbHandle db = DBOpn(rvMdbPath, ok);
  if (!ok || !db)
    return jet::Error::make(kErrObjectNotSet, QStringLiteral("データベースを開けません。(") + rvMdbPath + ")");

  const QDir dir(folder);
  showStartupStatus(QStringLiteral("オッズクリックデータを削除しています"));
  jet::Error err = cleanUpKind(*db, dir, RaceFileKind::OddsClick);
  // Memo files are scanned only when the odds-click pass ended without error; the database is
  // closed either way.
  if (!err) {
    showStartupStatus(QStringLiteral("メモデータを削除しています"));
    err = cleanUpKind(*db, dir, RaceFileKind::Memo);
  }
  db->close();
  return err;
}

}  // namespace rv

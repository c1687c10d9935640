// Start-up checks of the VOZA version marks, the display-item table and the
// analysis database.
#include "db/DatabaseChecks.h"

#include "db/Compaction.h"
#include "db/DbAccess.h"
#include "db/StartupStatus.h"
#include "jet/DatabaseFiles.h"
#include "platform/Log.h"
#include "platform/Prompter.h"
#include "settings/AppSettings.h"
#include "platform/AppState.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>

namespace rv {
namespace {

const QString kVersionProperty = QStringLiteral("Subject");
const QString kDisplayItemTable = QStringLiteral("表示項目設定");
const QString kAnalyzeTemplate = QStringLiteral("RVAnalyze_init.mdb");

// The newest of the ".bak" copy and the backup generations of `path` that
// holds its tables and passes the check; empty when there is none.
QString newestGoodCopy(const QString& path) {
  QStringList candidates{path + QStringLiteral(".bak")};
  for (int n = 1; n <= std::max(settings().Sedai, 1); ++n)
    candidates << path + QStringLiteral(".%1").arg(n, 3, 10, QLatin1Char('0'));
  QString best;
  QDateTime bestTime;
  for (const QString& copy : candidates) {
    const QFileInfo info(copy);
    if (!info.isFile() || jet::isEmptyDatabaseFile(copy) || jet::checkDatabaseFile(copy, copy)) continue;
    if (best.isEmpty() || info.lastModified() > bestTime) {
      best = copy;
      bestTime = info.lastModified();
    }
  }
  return best;
}

// An analysis database that holds no table (what a crash or a full disk can
// leave) is put back from its newest good copy, else made anew from the
// template; the user learns which file was empty and what replaced it.
// False when nothing could be put in its place (the user has been told).
bool replaceEmptyAnalysisDatabase(const QString& path, const QString& initTemplate) {
  const QString copy = newestGoodCopy(path);
  const QString source = copy.isEmpty() ? initTemplate : copy;
  logError(QStringLiteral("CheckDatabaseRVA"), jet::kDamagedDatabase,
           QStringLiteral("The database '%1' is empty (no tables); replaced by '%2'").arg(path, source));
  showStartupStatus(QStringLiteral("RVAnalyze.mdbが空なのでバックアップから復元します"));
  if (!QFileInfo::exists(source) || !Fun_blnCopyFile(source, path, CopyMode::Overwrite)) {
    showMessage(QStringLiteral("データベースファイルが空（テーブルがありません）のため、復元しようとしましたが失敗しました。\n") +
                    path + QStringLiteral("\n復元元: ") + source + QStringLiteral("\nシステムを終了します。"),
                MsgIcon::Error);
    return false;
  }
  showMessage(QStringLiteral("データベースファイルが空（テーブルがありません）のため、") +
                  (copy.isEmpty() ? QStringLiteral("正常なバックアップがなく、初期化用データベースから作り直しました。\n")
                                  : QStringLiteral("最新の正常なバックアップから復元しました。\n")) +
                  path + QStringLiteral("\n復元元: ") + source,
              MsgIcon::Warning);
  return true;
}

}  // namespace

bool isVozaVersionAccepted(const QString& mark) {
  // QString::compare without a locale compares UTF-16 code units.
  return QString::compare(mark, kRequiredVozaVersion, Qt::CaseSensitive) >= 0;
}

bool CheckDatabaseVersion(const QString& path, jet::Error& raised) {
  raised = jet::Error::none();
  showStartupStatus("D/Bのバージョンをチェックしています（" + path + "）。");

  // A missing VOZA file is not created here: an empty file in the data
  // manager's folder would look like a database to every program.
  // An empty file is no VOZA file, and opening it would write a database
  // header into the data manager's file.
  if (QFileInfo(path).isFile() && QFileInfo(path).size() == 0) {
    raised = jet::Error::make(jet::kUnrecognisedDb, QStringLiteral("Unrecognized database format '%1' (empty file)").arg(path));
    raised.file = path;
    return false;
  }
  bool ok = false;
  jet::Error failure;
  DbHandle db = DBOpn(path, ok, /*noCreate=*/true, QString(), &failure);
  if (!ok || !db) {
    raised = openFailure(path, failure);
    return false;
  }

  jet::Error err;
  const QString mark = db->property(kVersionProperty, err);
  if (err) {
    db->close();
    raised = err;
    raised.file = path;  // a file without the mark is not a VOZA file to go on with
    return false;
  }

  const bool accepted = isVozaVersionAccepted(mark);
  if (!accepted) {
    logError(QStringLiteral("CheckDatabaseVersion"), 0,
             "VOZAデータベースが古いためRVを終了(" + path + "/" + mark + ")");
    showMessage("VOZAデータベースが古いです(" + mark + ")。" + "\n" +
                    "DEruzを最新にし､且つデータベースのバージョンアップを行ってください。" + "\n" +
                    "一旦ここでRVを終了します。DEruzを単体で起動し、処理を行ってください。",
                MsgIcon::Error);
  }
  db->close();
  return accepted;
}

jet::Error CheckDisplayItemTable() {
  const QString path = settings().ViewMdbPath;
  bool ok = false;
  jet::Error failure;
  DbHandle db = DBOpn(path, ok, false, QString(), &failure);
  if (!ok || !db) return openFailure(path, failure);

  if (TBChk(*db, kDisplayItemTable) == 0) {
    const QStringList ddl = {
        QStringLiteral("CREATE TABLE 表示項目設定 ") + "(設定名 TEXT(50), 表示順 INTEGER, " +
            "テーブル名 TEXT(50), 項目名 TEXT(50), " + "CONSTRAINT PrimaryKey PRIMARY KEY " +
            "(設定名, 表示順));",
        QStringLiteral("CREATE INDEX テーブル名 ") + "ON 表示項目設定 (テーブル名 ASC)",
        QStringLiteral("CREATE INDEX 項目名 ") + "ON 表示項目設定 (項目名 ASC)",
    };
    for (const QString& statement : ddl) {
      if (jet::Error err = db->execute(statement)) {
        db->close();
        return err;
      }
    }
  }
  db->close();
  return jet::Error::none();
}

bool CheckDatabaseRVA() {
  const QString path = settings().AnalyzeMdbPath;
  showStartupStatus(QStringLiteral("RVAnalyze.mdbの設定中です。"));

  if (jet::isEmptyDatabaseFile(path)) {
    if (!replaceEmptyAnalysisDatabase(path, appState().InstallDir + kAnalyzeTemplate)) return false;
  } else if (!QFileInfo::exists(path)) {
    const QString newestBackup = path + ".001";
    const QString initTemplate = appState().InstallDir + kAnalyzeTemplate;
    if (QFileInfo::exists(newestBackup)) {
      showStartupStatus(QStringLiteral("RVAnalyze.mdbが存在しないのでバックアップから復元します"));
      if (!Fun_blnCopyFile(newestBackup, path, CopyMode::FailIfExists)) {
        showMessage(QStringLiteral("バックアップからのリカバリーに失敗しました。ＲＶＡを再起動後に再度行って下さい "));
        return false;
      }
    } else if (QFileInfo::exists(initTemplate)) {
      showStartupStatus(QStringLiteral("RVAnalyze.mdbが存在しないので初期化します"));
      if (!Fun_blnCopyFile(initTemplate, path, CopyMode::FailIfExists)) {
        showMessage(QStringLiteral("初期化用データベースからのコピーに失敗しました。ＲＶＡを再起動後に再度行って下さい "));
        return false;
      }
    } else {
      // Goes on: the compaction below then reports the missing file.
      showMessage(QStringLiteral("初期化用データベースが存在しません。再セットアップを行って下さい"));
    }
  }

  showStartupStatus("データベースの最適化中です（" + path + "）。");
  if (!DBComp(path)) {
    showMessage(QStringLiteral("起動時にエラーが発生しました。(RVAnalyze.mdb)") + "\n" + "システムを終了します。",
                MsgIcon::Error, MsgButtons::Ok, 0,
                kAppTitle + " - データベース最適化" + "（" + path + "）");
    logError(QStringLiteral("Main"), 0, QStringLiteral("データベース最適化失敗（RVAnalyze.mdb）のため異常終了しました。"));
    return false;
  }
  return true;
}

}  // namespace rv

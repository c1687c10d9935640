// Start-up checks of the VOZA version marks, the display-item table and the
// analysis database.
#include "db/DatabaseChecks.h"

#include "db/Compaction.h"
#include "db/DbAccess.h"
#include "db/StartupStatus.h"
#include "platform/Log.h"
#include "platform/Prompter.h"
#include "settings/AppSettings.h"
#include "platform/AppState.h"

#include <QFileInfo>

namespace rv {
namespace {

const QString kVersionProperty = QStringLiteral("Subject");
const QString kDisplayItemTable = QStringLiteral("表示項目設定");
const QString kAnalyzeTemplate = QStringLiteral("RVAnalyze_init.mdb");

// An open that failed has been logged by DBOpn; what reaches the caller is
// the error of using the missing handle.
jet::Error missingHandle(const QString& path) {
  return jet::Error::make(jet::kObjectNotSet,
                          QStringLiteral("データベースを開けません (%1)").arg(path));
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
  bool ok = false;
  DbHandle db = DBOpn(path, ok, /*noCreate=*/true);
  if (!ok || !db) {
    raised = missingHandle(path);
    return false;
  }

  jet::Error err;
  const QString mark = db->property(kVersionProperty, err);
  if (err) {
    db->close();
    raised = err;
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
  DbHandle db = DBOpn(path, ok);
  if (!ok || !db) return missingHandle(path);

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

  if (!QFileInfo::exists(path)) {
    const QString newestBackup = path + ".001";
    const QString initTemplate = appState().ProgramDir + kAnalyzeTemplate;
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

// Registration of the suite's programs and launch of the start-up add-ins.
#include "startup/AddinRegistry.h"

#include "db/DbAccess.h"
#include "platform/FieldRecord.h"
#include "platform/Log.h"
#include "platform/Process.h"
#include "settings/AppSettings.h"
#include "platform/AppState.h"
#include "startup/Main.h"
#include "startup/StartupSteps.h"

#include <QFileInfo>
#include <QStringList>

namespace rv {
namespace {

constexpr int kErrObjectNotSet = 91;

// The id and the name go between quotes unchanged, while the path goes through jet::sqlQuote. The
// row gets 買い目出力 = '0', so StartMarkedAddins, which selects '1', never starts it.
QString registrationInsert(const QString& id, const QString& name, const QString& path) {
  return QStringLiteral("INSERT INTO Sアドイン管理 ") +
         QStringLiteral("( ソフトID , 名称 , パス , 買い目出力 ) VALUES ( '") + id +
         QStringLiteral("' , '") + name + QStringLiteral("' , ") + jet::sqlQuote(path) +
         QStringLiteral(" , '0' );");
}

}  // namespace

jet::Error RegisterSuitePrograms(jet::Database& rvDb, const QString& installDir) {
  // Each program's delete comes before its insert, so a repeated start replaces its row instead of
  // adding a second one. RVHensa gets only the delete.
  const QStringList statements = {
      QStringLiteral("DELETE * FROM Sアドイン管理 WHERE ソフトID = 'RVView' ; "),
      registrationInsert(QStringLiteral("RVView"), QStringLiteral("RVデータビューワ"),
                         installDir + QStringLiteral("RVView.exe")),
      QStringLiteral("DELETE * FROM Sアドイン管理 WHERE ソフトID = 'RODidod' ; "),
      registrationInsert(QStringLiteral("RODidod"), QStringLiteral("馬券家計簿"),
                         installDir + QStringLiteral("RODidod.exe")),
      QStringLiteral("DELETE * FROM Sアドイン管理 WHERE ソフトID = 'RVHensa' ; "),
  };
  for (const QString& sql : statements) {
    const jet::Error err = rvDb.execute(sql);
    // An error accepted by isIgnorableStartupError only skips that statement. Any other error
    // stops the statements after it.
    if (err && !isIgnorableStartupError(err)) return err;
  }
  return jet::Error::none();
}

jet::Error StartMarkedAddins(jet::Database& rvDb) {
  bool ok = false;
  RsHandle rs = TBOpn(rvDb, QStringLiteral("SELECT * FROM Sアドイン管理 WHERE 買い目出力 = '1' ; "), ok);
  if (!ok || !rs)
    return jet::Error::make(kErrObjectNotSet, QStringLiteral("Sアドイン管理を読めません"));

  // Each row is handled in turn. A missing or failing program is logged and the loop goes on, so
  // only a record-set error ends it early.
  while (!rs->eof()) {
    FieldRecord row;
    TBTak(row, *rs);
    const QString path = row.Value(QStringLiteral("パス"));
    // One add-in whose program is gone or cannot be run must not keep the
    // others or the system from starting.
    const QString which = QStringLiteral("[") + row.Value(QStringLiteral("ソフトID")) + QStringLiteral("][") + path +
                          QStringLiteral("]");
    if (QFileInfo(path).isFile()) {
      bool startFailed = false;
      // The outcome is read from startFailed, and the return value is not used.
      ShellIfNotRunning(quoteCommandWord(path), kShowMinNoActivate, &startFailed);  // 0 also when it runs already
      if (startFailed) logError(QStringLiteral("Main"), 0, QStringLiteral("アドインのプログラムを起動できません") + which);
    } else {
      logError(QStringLiteral("Main"), 0, QStringLiteral("アドインのプログラムが見つかりません") + which);
    }
    // A failing moveNext closes the record set before the error goes back, and add-ins already
    // started keep running.
    if (jet::Error err = rs->moveNext()) {
      rs->close();
      return err;
    }
  }
  rs->close();
  return jet::Error::none();
}

jet::Error RegisterAndStartAddins() {
  showStartupStatus(QStringLiteral("アドイン関連のデータを登録しています"));
  bool ok = false;
  DbHandle db = DBOpn(settings().RvMdbPath, ok);
  if (!ok || !db)
    return jet::Error::make(kErrObjectNotSet,
                            QStringLiteral("データベースを開けません。(") + settings().RvMdbPath + ")");
  // The suite paths are built from ProgramDir, the folder this program runs from.
  jet::Error err = RegisterSuitePrograms(*db, appState().ProgramDir);
  // Add-ins are started only after the registration has succeeded.
  if (!err) {
    showStartupStatus(QStringLiteral("アドインを起動しています"));
    err = StartMarkedAddins(*db);
  }
  // Once the database has been opened, it is closed on both the success and the error path.
  db->close();
  // On error the last add-in status stays on the splash.
  if (!err) showStartupStatus(QStringLiteral("起動処理中です。しばらくお待ちください"));
  return err;
}

}  // namespace rv

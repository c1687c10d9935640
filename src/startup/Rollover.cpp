// Compaction after the weekly switch, generation backup offer and ".bak"
// copies.
#include "startup/Rollover.h"

#include "db/Compaction.h"
#include "db/DamagedCopy.h"
#include "jet/DatabaseFiles.h"
#include "platform/DriveReport.h"
#include "platform/KillPoint.h"
#include "platform/Log.h"
#include "platform/Prompter.h"
#include "settings/AppSettings.h"
#include "platform/AppState.h"
#include "startup/Main.h"
#include "startup/WeeklySwitchMarker.h"

#include <QFile>
#include <QStringList>

namespace rv {
namespace {

// Error numbers of the file operations of the original runtime.
constexpr int kErrFileNotFound = 53;

const QString kBusyStatus = QStringLiteral("起動処理中です。しばらくお待ちください");

}  // namespace

bool CompactVozaThisAfterSwitch() {
  const QString path = settings().VozaThisPath;
  showStartupStatus(QStringLiteral("データベースの最適化中です（") + path + QStringLiteral("）。"));
  logProgress(QStringLiteral("Main"), QStringLiteral("データベースの最適化します（") + path + QStringLiteral("）。"));
  prompter().processEvents();

  if (DBComp(path)) return true;

  MessageBox box;
  box.text = QStringLiteral("起動時にエラーが発生しました。(voza_this.mdb)\nシステムを終了します。");
  box.title = kAppTitle + QStringLiteral(" - データベース最適化") + QStringLiteral("（") + path +
              QStringLiteral("）");
  box.icon = MsgIcon::Error;
  box.buttons = MsgButtons::Ok;
  prompter().ask(box);
  // The fatal entry: the text as the description, flag set.
  Log::instance().Write(0, QStringLiteral("データベース最適化失敗（voza_this.mdb）のため異常終了しました。"),
                        QStringLiteral("Main"), 0, true);
  return false;
}

QString GenerationBackupQuestion(const QString& driveReport) {
  const QStringList pieces = {
      QStringLiteral("週替わり処理が行われたようです。データのバックアップを行います。"),
      QStringLiteral("  （※もし、今後一切バックアップ処理を行いたくなければ、"),
      QStringLiteral("    [ツール(T)]-[オプション(O)]の「環境設定」にて設定を行ってください。）"),
      QString(),
      QStringLiteral("VOZA過去分データの保存ディスクの情報"),
      driveReport,
      QStringLiteral("上記の情報を確認してください。"),
      QStringLiteral("  （※９９年以降のデータを保存している場合、一世代当り1200MBほど必要です）"),
      QStringLiteral("バックアップを行いますか？"),
  };
  return pieces.join(QLatin1Char('\n'));
}

jet::Error OfferGenerationBackup(bool& complete) {
  complete = true;
  const AppSettings& s = settings();
  QString driveError;
  const QString report = GetDriveReport(s.VozaDataPath, driveError);
  if (report.isEmpty()) return jet::Error::make(jet::kPathFileAccess, driveError);

  MessageBox box;
  box.text = GenerationBackupQuestion(report);
  box.title = kAppTitle;
  box.icon = MsgIcon::Information;
  box.buttons = MsgButtons::YesNo;
  if (prompter().ask(box) != MsgAnswer::Yes) return jet::Error::none();

  // A switch resumed after a kill skips the files whose generation it has
  // already written; each one done is recorded before the next begins.
  WeeklySwitchRecord record = readWeeklySwitchMarker();
  const bool recorded = weeklySwitchPending();
  for (const QString& path : weeklyBackupFiles()) {
    if (record.backedUp.contains(path)) continue;
    showStartupStatus(QStringLiteral("データバックアップ中です\n") + path);
    if (const jet::Error err = MdbBackup(path); err && err.number != jet::kDamagedDatabase) {
      complete = false;
      continue;
    }
    if (!recorded) continue;
    record.backedUp << path;
    QString error;
    if (!writeWeeklySwitchMarker(record, error))
      logError(QStringLiteral("Main"), jet::kGeneral, QStringLiteral("週替わり処理の記録を書き込めません: ") + error);
    killPoint("Rollover.backedUp");
  }
  showStartupStatus(kBusyStatus);
  return jet::Error::none();
}

jet::Error RefreshBakCopy(const QString& path) {
  const QString bak = path + QStringLiteral(".bak");
  if (!QFile::exists(path))
    return jet::Error::make(kErrFileNotFound, QStringLiteral("ファイルが見つかりません。(") + path + ")");
  // The fresh copy replaces the old one by one rename once it is complete
  // and checked: a failed copy leaves the old ".bak", and a damaged file
  // never replaces it. The start-up goes on after telling the user.
  const jet::Error err = jet::copyDatabaseFile(path, bak, jet::CopyTarget::Overwrite);
  if (err.number == jet::kDamagedDatabase) {
    reportDamagedSource(QStringLiteral("Main"), err, path, bak);
    return jet::Error::none();
  }
  if (err.number == jet::kDiskFull) return err;  // the cause is what the user must know
  if (err)
    return jet::Error::make(jet::kPathFileAccess,
                            QStringLiteral("コピーできません。(") + path + " -> " + bak + ") " + err.text);
  return jet::Error::none();
}

jet::Error MakeBakCopies() {
  const AppSettings& s = settings();
  for (const QString& path : {s.VozaThisPath, s.AnalyzeMdbPath}) {
    showStartupStatus(QStringLiteral("データバックアップ中です\n") + path);
    if (jet::Error err = RefreshBakCopy(path)) return err;
  }
  showStartupStatus(kBusyStatus);
  return jet::Error::none();
}

}  // namespace rv

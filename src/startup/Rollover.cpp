// Compaction after the weekly switch, generation backup offer and ".bak"
// copies.
#include "startup/Rollover.h"

#include "db/Compaction.h"
#include "jet/DatabaseFiles.h"
#include "platform/DriveReport.h"
#include "platform/Log.h"
#include "platform/Prompter.h"
#include "settings/AppSettings.h"
#include "platform/AppState.h"
#include "startup/Main.h"

#include <QFile>
#include <QStringList>

namespace rv {
namespace {

// Error numbers of the file operations of the original runtime.
constexpr int kErrFileNotFound = 53;
constexpr int kErrPathFileAccess = 75;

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
  logError(QStringLiteral("Main"), 0,
           QStringLiteral("データベース最適化失敗（voza_this.mdb）のため異常終了しました。"));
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

QStringList weeklyBackupFiles() {
  const AppSettings& s = settings();
  return {s.AnalyzeMdbPath, s.KakeiMdbPath, s.VozaThisPath, s.VozaDataPath};
}

jet::Error OfferGenerationBackup() {
  const AppSettings& s = settings();
  QString driveError;
  const QString report = GetDriveReport(s.VozaDataPath, driveError);
  if (report.isEmpty()) return jet::Error::make(kErrPathFileAccess, driveError);

  MessageBox box;
  box.text = GenerationBackupQuestion(report);
  box.title = kAppTitle;
  box.icon = MsgIcon::Information;
  box.buttons = MsgButtons::YesNo;
  if (prompter().ask(box) != MsgAnswer::Yes) return jet::Error::none();

  for (const QString& path : weeklyBackupFiles()) {
    showStartupStatus(QStringLiteral("データバックアップ中です\n") + path);
    MdbBackup(path);
  }
  showStartupStatus(kBusyStatus);
  return jet::Error::none();
}

jet::Error RefreshBakCopy(const QString& path) {
  const QString bak = path + QStringLiteral(".bak");
  if (!QFile::exists(path))
    return jet::Error::make(kErrFileNotFound, QStringLiteral("ファイルが見つかりません。(") + path + ")");
  if (QFile::exists(bak) && !jet::removeDatabaseFile(bak))
    return jet::Error::make(kErrPathFileAccess, QStringLiteral("削除できません。(") + bak + ")");
  const jet::Error copied = jet::copyDatabaseFile(path, bak, jet::CopyTarget::Overwrite);
  if (copied.number == jet::kDiskFull) return copied;  // the cause is what the user must know
  if (copied)
    return jet::Error::make(kErrPathFileAccess,
                            QStringLiteral("コピーできません。(") + path + " -> " + bak + ")");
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

// CheckDatabaseHensaD: tells the user on which past race days the stored
// deviation statistics are missing, run on RV.mdb.
#include "deviation/CheckDatabaseHensaD.h"

#include "db/DbAccess.h"
#include "db/StartupStatus.h"
#include "deviation/HensaTables.h"
#include "jet/Format.h"
#include "platform/Log.h"
#include "platform/Prompter.h"
#include "settings/AppSettings.h"

namespace rv {

namespace {

const QString kSource = QStringLiteral("CheckDatabaseHensaD");
const QString kChecking = QStringLiteral("過去分偏差値のチェック中です");

// Counts the races of D番組データ that have no row in レース単位情報（ＩＤＭ）. As an aggregate without GROUP BY it
// yields one row, so the count read below is 0 when nothing is missing.
const QString kMissingCount = QStringLiteral(
    "SELECT Count(D番組データ.レースキー) AS 欠落数 "
    "FROM D番組データ LEFT JOIN レース単位情報（ＩＤＭ） ON D番組データ.レースキー = レース単位情報（ＩＤＭ）.レースキー "
    "WHERE レース単位情報（ＩＤＭ）.レースキー Is Null ");

// Gives one row per race day that has a race without an IDM statistics row. HAVING keeps only the
// group whose joined key is Null, so a day with three such races still gives a single row.
const QString kMissingDays = QStringLiteral(
    "SELECT D番組データ.年月日 "
    "FROM D番組データ "
    "LEFT JOIN レース単位情報（ＩＤＭ） ON D番組データ.レースキー = レース単位情報（ＩＤＭ）.レースキー "
    "GROUP BY D番組データ.年月日, レース単位情報（ＩＤＭ）.レースキー "
    "HAVING (((レース単位情報（ＩＤＭ）.レースキー) Is Null)); ");

// "20040502" → "2004/05/02".
QString asDisplayDate(const QString& yyyymmdd) {
  jet::Error err;
  return jet::format(yyyymmdd, QStringLiteral("@@@@/@@/@@"), err);
}

// Wraps a read failure as a kObjectNotSet error whose text starts with the source name, e.g.
// "CheckDatabaseHensaD: missing days could not be read".
jet::Error openFailed(const QString& what) {
  return jet::Error::make(jet::kObjectNotSet, kSource + QStringLiteral(": ") + what);
}

}  // namespace

jet::Error CheckDatabaseHensaD() {
  showStartupStatus(kChecking);

  bool ok = false;
  jet::Error failure;
  DbHandle db = DBOpn(settings().RvMdbPath, ok, false, QString(), &failure);
  if (!ok || !db) return openFailure(settings().RvMdbPath, failure);

  bool missing = false;
  {
    RsHandle count = TBOpr(*db, kMissingCount, ok);
    if (!ok || !count) return openFailed(QStringLiteral("missing-race count could not be read"));
    const QVariant n = TBQue(*count, QStringLiteral("欠落数"), ok);
    count->close();
    if (!ok) return openFailed(QStringLiteral("missing-race count could not be read"));
    // Any count above zero turns on the per-day listing and makes the "missing" closing message
    // possible.
    missing = n.toLongLong() > 0;
  }

  if (missing) {
    RsHandle days = TBOpr(*db, kMissingDays, ok);
    if (!ok || !days) return openFailed(QStringLiteral("missing days could not be read"));
    bool silenced = false;
    while (!days->eof()) {
      const QString day = TBQue(*days, QStringLiteral("年月日"), ok).toString();
      if (!ok) return openFailed(QStringLiteral("missing day could not be read"));
      const QString text = QStringLiteral("欠落過去分偏差値データ 年月日 ") + asDisplayDate(day);
      logProgress(kSource, text);
      showStartupStatus(kChecking + QLatin1Char('\n') + text);
      if (!silenced) {
        const MsgAnswer answer =
            showMessage(text + QStringLiteral("\n\n") + QStringLiteral("このメッセージは欠落した日の数だけ表示されます") +
                            QLatin1Char('\n') + QStringLiteral("これ以上メッセージの表示をしないようにしますか？"),
                        MsgIcon::Error, MsgButtons::YesNo, 1);
        // Once the user answers Yes, no further boxes appear, but every remaining day is still
        // logged and shown on the status line.
        silenced = answer == MsgAnswer::Yes;
      }
      if (const jet::Error e = days->moveNext(); e) return e;
    }
    days->close();
  }
  db->close();

  // The restructure message takes precedence over the missing message, so at most one closing
  // message is shown.
  if (pastHensaTablesRestructured()) {
    showMessage(QStringLiteral("偏差値データを格納するテーブルを変更しました。") + QLatin1Char('\n') +
                    QStringLiteral("過去分のデータを再計算する必要があります") + QLatin1Char('\n') +
                    QStringLiteral("[ツール(T)]-[偏差値一括計算（過去分）(K)] より再計算を行ってください"),
                MsgIcon::Information);
  } else if (missing) {
    showMessage(QStringLiteral("過去分の偏差値データがない、もしくは欠落しています。") + QLatin1Char('\n') +
                    QStringLiteral("[ツール(T)]-[偏差値一括計算（過去分）(K)] より一括計算を行ってください"),
                MsgIcon::Information);
  }
  return {};
}

}  // namespace rv

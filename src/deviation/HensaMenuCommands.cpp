// The Tools menu's deviation commands and the recalculation after data
// acquisition, without widgets: questions, status texts and messages go
// through the prompter, times through the clock seam.
#include "deviation/HensaMenuCommands.h"

#include "db/DbAccess.h"
#include "deviation/CalcHensa.h"
#include "deviation/CalcHensaKako.h"
#include "deviation/HensaIndices.h"
#include "jet/Format.h"
#include "platform/BusyGuard.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Prompter.h"
#include "settings/AppSettings.h"

namespace rv {

namespace {

QString deleteCurrentWeekStatsSql(const HensaIndex& ix) {
  const QString t = ix.statsTable();
  return QStringLiteral("DELETE ") + t + QStringLiteral(".* ") + QStringLiteral("FROM ") + t + QStringLiteral(" ") +
         QStringLiteral("INNER JOIN T番組データ ON ") + t + QStringLiteral(".レースキー = T番組データ.レースキー");
}

}  // namespace

QString formatElapsed(qint64 seconds) {
  if (seconds < 0) seconds = 0;
  // The time of day that many seconds after midnight, as the date pattern shows it.
  const QDateTime asTime(QDate(1899, 12, 30), QTime(0, 0).addSecs(static_cast<int>(seconds % 86400)));
  jet::Error err;
  return jet::format(asTime, QStringLiteral("hh:nn:ss"), err);
}

namespace {

// Another long command runs (its waits let this one arrive): the status
// line says so and nothing else happens.
void refuseWhileBusy(const QString& source) {
  logBusyRefusal(source);
  prompter().status(kBusyRefusedText);
}

}  // namespace

void mnuHensa_Click() {
  const QString source = QStringLiteral("mnuHensa_Click");
  const BusyGuard busy(source);
  if (!busy) {
    refuseWhileBusy(source);
    return;
  }
  if (showMessage(QStringLiteral("偏差値データ（今週分）の作成を一括で行います") + QLatin1Char('\n') +
                      QStringLiteral("よろしいですか？"),
                  MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
    return;
  prompter().status(QStringLiteral("偏差値（今週分）一括計算中です。しばらくお待ちください"));

  bool ok = false;
  DbHandle db = DBOpn(settings().RvMdbPath, ok);
  if (!ok || !db) {
    logError(source, jet::kObjectNotSet, QStringLiteral("RV.mdb could not be opened"));
    return;
  }
  for (const HensaIndex& ix : hensaIndicesTableOrder()) {
    if (const jet::Error e = db->execute(deleteCurrentWeekStatsSql(ix)); e) {
      logError(source, e.number, e.text);
      db->close();
      return;
    }
  }
  for (const HensaIndex& ix : hensaIndicesTableOrder()) {
    if (const jet::Error e = db->execute(QStringLiteral("DELETE * FROM ") + ix.scoreTable()); e) {
      logError(source, e.number, e.text);
      db->close();
      return;
    }
  }
  db->close();

  CalcHensa(QStringLiteral("ALL"));

  const QString done = QStringLiteral("偏差値（今週分）一括計算が終了しました");
  prompter().status(done);
  showMessage(done);
  prompter().status(QString());
}

HensaCommandOutcome mnuHensaKako_Click() {
  const BusyGuard busy(QStringLiteral("mnuHensaKako_Click"));
  if (!busy) {
    refuseWhileBusy(QStringLiteral("mnuHensaKako_Click"));
    return HensaCommandOutcome::Finished;
  }
  if (showMessage(QStringLiteral("偏差値データ（過去分）の作成を一括で行います") + QLatin1Char('\n') +
                      QStringLiteral("データ量・PCの性能によっては、相当な時間がかかることが予想されます") +
                      QStringLiteral("\n\n") + QStringLiteral("よろしいですか？"),
                  MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
    return HensaCommandOutcome::Finished;

  prompter().status(QStringLiteral("偏差値（過去分）一括計算中です。しばらくお待ちください"));
  const QDateTime started = clock().now();
  const HensaKakoOutcome outcome = CalcHensaKako();
  if (outcome == HensaKakoOutcome::EndProgram) return HensaCommandOutcome::EndProgram;
  const QDateTime ended = clock().now();

  if (outcome == HensaKakoOutcome::Failed) {
    // The run has logged its error; the tables may be partly emptied, so
    // the user must not be told that it finished.
    const QString failed = QStringLiteral("偏差値（過去分）一括計算中にエラーが発生しました");
    prompter().status(failed);
    showMessage(failed + QLatin1Char('\n') +
                    QStringLiteral("[ツール(T)]-[偏差値一括計算（過去分）(K)] より再計算を行ってください"),
                MsgIcon::Error);
    prompter().status(QString());
    return HensaCommandOutcome::Finished;
  }

  const QString done = QStringLiteral("偏差値（過去分）一括計算が終了しました");
  prompter().status(done);
  showMessage(done + QLatin1Char('\n') + formatElapsed(started.secsTo(ended)));
  prompter().status(QString());
  return HensaCommandOutcome::Finished;
}

void RecalcAfterAcquisition(const QString& mode, StatusTexts statusTexts,
                            const std::function<void()>& recalcFavourites) {
  const bool shown = statusTexts == StatusTexts::Shown;
  if (shown) prompter().status(QStringLiteral("偏差値の再計算をしています。しばらくお待ちください。"));
  CalcHensa(mode);
  if (shown) prompter().status(QStringLiteral("本日のお気に入り再計算をしています。しばらくお待ちください。"));
  if (settings().FavoGetAfter && recalcFavourites) recalcFavourites();
}

}  // namespace rv

// Start-up steps that bring the deviation scores up to date and detect the
// weekly switch of the VOZA data: the past-data check, the removal of the
// old work table, the current week's runs and the move of finished races'
// scores into the past tables.
#include "startup/StartupSteps.h"

#include "db/DbAccess.h"
#include "db/StartupStatus.h"
#include "deviation/CalcHensa.h"
#include "deviation/CalcHensaKako.h"
#include "deviation/CheckDatabaseHensaD.h"
#include "deviation/ClearHensa.h"
#include "deviation/PastRunRecord.h"
#include "platform/Prompter.h"
#include "platform/Log.h"
#include "settings/AppSettings.h"
#include "platform/AppState.h"
#include "platform/KillPoint.h"
#include "startup/WeeklySwitchMarker.h"

#include <utility>

namespace rv {

namespace {

void logMain(const QString& text) { logProgress(QStringLiteral("Main"), text); }

}  // namespace

// Data that the data manager's first set-up has just written has no past
// scores at all: the past check would ask once for every race day of it.
// The past run fills them first, its progress on the splash, so that the
// check finds nothing missing. Later starts only check.
StepResult FirstSetUpPastDeviationStep(bool ranFirstSetUp) {
  if (!ranFirstSetUp) return StepResult::proceed();
  logMain(QStringLiteral("過去分の偏差値を一括計算します"));
  const HensaKakoOutcome outcome = CalcHensaKako();
  if (outcome == HensaKakoOutcome::EndProgram) return StepResult::endProgram();
  // A failed run is logged under its own name; the check that follows then
  // tells the user which days are missing.
  logMain(outcome == HensaKakoOutcome::Done ? QStringLiteral("過去分の偏差値を一括計算しました")
                                            : QStringLiteral("過去分の偏差値の一括計算に失敗しました"));
  return StepResult::proceed();
}

StepResult PastDeviationStep() {
  // A past run that an earlier start or menu command began and did not
  // finish has left the past tables empty or partly filled: it runs again
  // now, with its progress on the splash window.
  if (!appState().DebugMode && pastRunInterrupted()) {
    logMain(QStringLiteral("前回の過去分偏差値計算が中断されました（") + pastRunRecordPath() + QStringLiteral("）"));
    showMessage(QStringLiteral("前回の過去分偏差値計算が中断されました"), MsgIcon::Information, MsgButtons::Ok);
    switch (CalcHensaKako()) {
      case HensaKakoOutcome::EndProgram:
        return StepResult::endProgram();
      case HensaKakoOutcome::Failed:  // logged; the record stays for the next start
      case HensaKakoOutcome::Done:
        break;
    }
  }
  if (const jet::Error e = CheckDatabaseHensaD(); e) return StepResult::raised(e);
  return StepResult::proceed();
}

StepResult DropWorkTableStep() {
  bool ok = false;
  jet::Error failure;
  DbHandle db = DBOpn(settings().RvMdbPath, ok, false, QString(), &failure);
  if (!ok || !db) return StepResult::raised(openFailure(settings().RvMdbPath, failure));
  const jet::Error e = db->execute(QStringLiteral("DROP TABLE 今週データ"));
  db->close();
  if (e) return StepResult::raised(e);
  return StepResult::proceed();
}

StepResult CurrentDeviationStep() {
  if (appState().DebugMode) return StepResult::proceed();
  const QString calculating = QStringLiteral("偏差値計算中です");
  showStartupStatus(calculating);
  logMain(QStringLiteral("偏差値計算開始します"));
  static const std::pair<const char*, const char*> kKinds[] = {
      {"IDM", "IDM偏差値"}, {"ZE", "前日偏差値"}, {"GE", "激走偏差値"}, {"TY", "直前偏差値"}};
  for (const auto& [mode, label] : kKinds) {
    showStartupStatus(calculating + QLatin1Char('\n') + QString::fromUtf8(label));
    CalcHensa(QString::fromUtf8(mode));
  }
  showStartupStatus(QStringLiteral("偏差値計算を終了しました"));
  logMain(QStringLiteral("偏差値計算を終了しました"));
  return StepResult::proceed();
}

StepResult RolloverDetectionStep(RolloverState& state) {
  if (appState().DebugMode) return StepResult::proceed();
  showStartupStatus(QStringLiteral("先週までの偏差値データを移動しています"));
  logMain(QStringLiteral("先週までの偏差値データを移動します"));
  // A switch that an earlier start began and did not finish.
  const bool interrupted = weeklySwitchPending();
  // The record of the switch is on disk before the move commits: a start
  // that ends after the commit still knows that the switch is under way.
  jet::Error failure;
  const bool moved = ClearHensa([] {
    QString error;
    if (writeWeeklySwitchMarker({}, error)) return true;
    logError(QStringLiteral("Main"), jet::kGeneral, QStringLiteral("週替わり処理の記録を書き込めません: ") + error);
    return false;
  }, &failure);
  // A move that found no room is rolled back whole; the user must learn why
  // before anything else runs, and a start with room moves the scores then.
  if (failure.number == jet::kDiskFull) return StepResult::raised(failure);
  if (moved) killPoint("Rollover.moved");
  state.WeekChanged = moved || interrupted;
  state.Resumed = interrupted;
  showStartupStatus(QStringLiteral("起動処理中です。しばらくお待ちください"));
  logMain(QStringLiteral("先週までの偏差値データを移動しました"));
  if (interrupted) logMain(QStringLiteral("中断された週替わり処理を再開します（") + weeklySwitchMarkerPath() + QStringLiteral("）"));
  return StepResult::proceed();
}

}  // namespace rv

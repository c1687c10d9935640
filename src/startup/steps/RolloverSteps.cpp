// Start-up steps of the weekly rollover: compaction, backups and clean-up.
#include "startup/StartupSteps.h"

#include "platform/Log.h"
#include "settings/AppSettings.h"
#include "platform/AppState.h"
#include "startup/Rollover.h"
#include "startup/RolloverCleanUp.h"
#include "startup/StaleCopies.h"
#include "startup/WeeklySwitchMarker.h"

#include <QFileInfo>

namespace rv {

StepResult RemoveStaleCopiesStep() {
  const AppSettings& s = settings();
  const auto folderOf = [](const QString& path) { return path.isEmpty() ? QString() : QFileInfo(path).absolutePath(); };
  const QStringList folders = {appState().InstallDir, folderOf(s.VozaThisPath), folderOf(s.VozaDataPath),
                               folderOf(s.KakeiMdbPath), folderOf(s.AnalyzeMdbPath)};
  for (const QString& path : removeStaleCopies(folders))
    logProgress(QStringLiteral("Main"), QStringLiteral("中断されたコピーの一時ファイルを削除しました（") + path +
                                            QStringLiteral("）"));
  return StepResult::proceed();
}

StepResult CompactAfterSwitchStep(const RolloverState& s) {
  if (!s.WeekChanged) return StepResult::proceed();
  return CompactVozaThisAfterSwitch() ? StepResult::proceed() : StepResult::endProgram();
}

StepResult GenerationBackupStep(const RolloverState& s) {
  if (!s.WeekChanged) return StepResult::proceed();
  if (settings().DataBackup == QLatin1String("1")) {
    // An error keeps the record of the switch: the next start asks again.
    bool complete = true;
    if (jet::Error err = OfferGenerationBackup(complete)) return StepResult::raised(err);
    // So does a generation that could not be written (the user has been
    // told): a start with room writes the files not backed up yet.
    if (!complete) {
      logProgress(QStringLiteral("Main"), QStringLiteral("バックアップできなかったファイルは次回の起動時に再度バックアップします（") +
                                              weeklySwitchMarkerPath() + QStringLiteral("）"));
      return StepResult::proceed();
    }
  }
  // The last step of the weekly switch is done.
  if (!removeWeeklySwitchMarker())
    logError(QStringLiteral("Main"), jet::kGeneral,
             QStringLiteral("週替わり処理の記録を削除できません: ") + weeklySwitchMarkerPath());
  return StepResult::proceed();
}

StepResult BakCopiesStep() {
  if (appState().DebugMode) return StepResult::proceed();
  if (jet::Error err = MakeBakCopies()) return StepResult::raised(err);
  return StepResult::proceed();
}

StepResult CleanUpRaceFilesStep() {
  if (jet::Error err = CleanUpRaceFiles(appState().InstallDir, settings().RvMdbPath))
    return StepResult::raised(err);
  return StepResult::proceed();
}

}  // namespace rv

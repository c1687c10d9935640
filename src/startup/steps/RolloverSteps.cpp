// Start-up steps of the weekly rollover: compaction, backups and clean-up.
#include "startup/StartupSteps.h"

#include "settings/AppSettings.h"
#include "platform/AppState.h"
#include "startup/Rollover.h"
#include "startup/RolloverCleanUp.h"

namespace rv {

StepResult CompactAfterSwitchStep(const RolloverState& s) {
  if (!s.WeekChanged) return StepResult::proceed();
  return CompactVozaThisAfterSwitch() ? StepResult::proceed() : StepResult::endProgram();
}

StepResult GenerationBackupStep(const RolloverState& s) {
  if (!s.WeekChanged || settings().DataBackup != QLatin1String("1")) return StepResult::proceed();
  if (jet::Error err = OfferGenerationBackup()) return StepResult::raised(err);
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

// Start-up steps of the weekly rollover: compaction, backups and clean-up.
#include "startup/StartupSteps.h"

namespace rv {

StepResult CompactAfterSwitchStep(const RolloverState&) { return StepResult::proceed(); }
StepResult GenerationBackupStep(const RolloverState&) { return StepResult::proceed(); }
StepResult BakCopiesStep() { return StepResult::proceed(); }
StepResult CleanUpRaceFilesStep() { return StepResult::proceed(); }

}  // namespace rv

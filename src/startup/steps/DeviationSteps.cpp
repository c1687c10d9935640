// Start-up steps that bring the deviation scores up to date and detect the
// weekly switch of the VOZA data.
#include "startup/StartupSteps.h"

namespace rv {

StepResult PastDeviationStep() { return StepResult::proceed(); }
StepResult DropWorkTableStep() { return StepResult::proceed(); }
StepResult CurrentDeviationStep() { return StepResult::proceed(); }
StepResult RolloverDetectionStep(RolloverState&) { return StepResult::proceed(); }

}  // namespace rv

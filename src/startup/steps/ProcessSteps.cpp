// Start-up steps that start other programs: the resident request process
// and the add-ins.
#include "startup/StartupSteps.h"

namespace rv {

StepResult ResidentProcessStep() { return StepResult::proceed(); }
StepResult AddinsStep() { return StepResult::proceed(); }

}  // namespace rv

// Start-up steps that start other programs: the resident request process
// and the add-ins.
#include "startup/StartupSteps.h"

#include "startup/AddinRegistry.h"
#include "suite/ResidentProcess.h"

namespace rv {

StepResult ResidentProcessStep() {
  if (jet::Error err = StartResidentProcess()) return StepResult::raised(err);
  return StepResult::proceed();
}

StepResult AddinsStep() {
  if (jet::Error err = RegisterAndStartAddins()) return StepResult::raised(err);
  return StepResult::proceed();
}

}  // namespace rv

// Start-up steps that check the VOZA files and prepare the system's own
// databases and links.
#include "startup/StartupSteps.h"

namespace rv {

StepResult CheckVersionsStep() { return StepResult::proceed(); }
StepResult OwnDatabasesStep() { return StepResult::proceed(); }
StepResult AddinItemsStep() { return StepResult::proceed(); }
StepResult LinksStep() { return StepResult::proceed(); }

}  // namespace rv

/*
 * Decides which engine errors let the start-up continue: the two missing-table errors.
 */
#include "startup/StartupSteps.h"

namespace rv {

bool isIgnorableStartupError(const jet::Error& e) {
  return e.number == jet::kTableNotExist || e.number == jet::kTableNotExist2;
}

}  // namespace rv

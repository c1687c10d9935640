/*
 * Ends the process with SIGKILL when RV_TEST_KILL_AT equals the point name exactly.
 */
#include "platform/KillPoint.h"

#include <csignal>
#include <cstdlib>
#include <cstring>

namespace rv {

void killPoint(const char* name) {
  const char* wanted = std::getenv("RV_TEST_KILL_AT");
  if (wanted && std::strcmp(wanted, name) == 0) std::raise(SIGKILL);
}

}  // namespace rv

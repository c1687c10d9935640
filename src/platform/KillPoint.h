// Named points at which a test can have the program killed, to check what
// an interrupted run leaves behind and what the next start makes of it.
//
// When the environment variable RV_TEST_KILL_AT names the point, the
// process ends there at once with SIGKILL, as a power cut or the task
// manager would end it: no handler, no clean-up. Without the variable the
// call does nothing.
#pragma once

namespace rv {

void killPoint(const char* name);

}  // namespace rv

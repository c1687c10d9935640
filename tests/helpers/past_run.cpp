// Test helper: runs the past deviation run (CalcHensaKako) as the menu
// command would, in the install folder that is the current directory, with
// the settings read from there. A kill point (RV_TEST_KILL_AT) ends it
// half-way as a kill would.
//
//   past_run        prints "result: done", "result: failed" or "result: end"
#include "deviation/CalcHensaKako.h"
#include "platform/AppState.h"
#include "platform/Prompter.h"
#include "settings/AppSettings.h"

#include <QDir>

#include <cstdio>

int main() {
  rv::appState().InstallDir = QDir::currentPath() + QLatin1Char('/');
  rv::GetIniFile();
  const rv::HensaKakoOutcome outcome = rv::CalcHensaKako();
  std::printf("result: %s\n", outcome == rv::HensaKakoOutcome::Done     ? "done"
                              : outcome == rv::HensaKakoOutcome::Failed ? "failed"
                                                                        : "end");
  return 0;
}

// The start-up steps after the database folder is known, each one call that
// Main makes in a fixed order. A step reports whether the start-up goes on
// and any engine error it did not handle itself: Main ignores the
// missing-table errors 3371/3376 and resumes with the next step; any other
// such error is logged under "Main" and ends the program.
//
// A step made of several statements resumes after a 3371/3376 of one of its
// own statements itself (see isIgnorableStartupError), so that execution
// goes on with the statement that follows, as the start-up's handler does.
#pragma once

#include "jet/JetError.h"

namespace rv {

struct StepResult {
  enum class Next { Continue, EndProgram };
  Next next = Next::Continue;
  jet::Error error;  // an error raised and not handled by the step

  static StepResult proceed() { return {}; }
  static StepResult endProgram() { return {Next::EndProgram, {}}; }
  static StepResult raised(const jet::Error& e) { return {Next::Continue, e}; }
};

// 3371 and 3376 (a table that does not exist) do not stop the start-up.
bool isIgnorableStartupError(const jet::Error& e);

// Local state handed between the rollover steps.
struct RolloverState {
  bool WeekChanged = false;  // switched now, or an interrupted switch is finished now
  bool Resumed = false;      // an earlier start left the switch unfinished
};

// Steps in the order Main runs them (numbers as in the start-up sequence).
StepResult RemoveStaleCopiesStep();                           // before 9: copies left by a killed run
StepResult CheckVersionsStep();                               // 9  versions of the three VOZA files
StepResult OwnDatabasesStep();                                // 10 display items, deviation tables, RV.mdb, RVAnalyze.mdb
StepResult AddinItemsStep();                                  // 11 add-in item rows in voza_this.mdb
StepResult LinksStep();                                       // 12 linked tables
StepResult FirstSetUpPastDeviationStep(bool ranFirstSetUp);  // before 13: past scores of newly set-up data
StepResult PastDeviationStep();                               // 13 CheckDatabaseHensaD
StepResult DropWorkTableStep();                               // 14 DROP TABLE 今週データ
StepResult CurrentDeviationStep();                            // 15 current week's deviation scores
StepResult RolloverDetectionStep(RolloverState& state);       // 16 ClearHensa
StepResult CompactAfterSwitchStep(const RolloverState& s);    // 17 compact voza_this.mdb
StepResult GenerationBackupStep(const RolloverState& s);      // 18 offer the generation backup, end of the switch
StepResult BakCopiesStep();                                   // 19 ".bak" copies
StepResult CleanUpRaceFilesStep();                            // 20 per-race files of vanished races
StepResult ResidentProcessStep();                             // 21 StartResidentProcess
StepResult AddinsStep();                                      // 22 register and start add-ins

}  // namespace rv

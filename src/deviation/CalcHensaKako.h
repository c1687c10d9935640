// The past deviation run: statistics and scores of all stored past races,
// recomputed from nothing.
#pragma once

namespace rv {

enum class HensaKakoOutcome {
  Done,        // all eight steps ran
  Failed,      // an engine error ended the run (logged "CalcHensaKako"); the
               // tables stay as far as it got, possibly emptied, and the
               // record of the unfinished run stays (PastRunRecord.h)
  EndProgram,  // RVHensaD.mdb could not be compacted: the user was told that
               // the system ends, and the caller must end the program now
};

// Empties the four statistics tables (current-week rows too) and the four
// past score tables, compacts RVHensaD.mdb, then in eight announced steps
// fills the four statistics tables from the past statistics queries and
// after them the four past score tables from the past score queries. The
// current-week score tables are not touched. Runs on RV.mdb; status texts go
// to the status line. Past index values that are texts but no number are
// left out as Nulls; when there are any, one entry under "CalcHensaKako"
// gives their number.
//
// The record of a run in progress (PastRunRecord.h) is written before the
// first deletion and removed after the last step; when it cannot be
// written, nothing is deleted and the run fails.
HensaKakoOutcome CalcHensaKako();

}  // namespace rv

// The weekly rollover after the switch has been detected: compaction of the
// current week's VOZA file, the offer of a generation backup, and the
// one-step ".bak" copies made at every start.
//
// Each operation reports whether the start-up goes on; an error it does not
// handle itself is handed back for the start-up to log under "Main".
#pragma once

#include "jet/JetError.h"

#include <QString>
#include <QStringList>

namespace rv {

// Compacts `VozaThisPath`. False when the compaction failed; the user has
// then been told that the program ends and the failure is logged.
bool CompactVozaThisAfterSwitch();

// The question shown before the generation backup, around the report of
// the drive that holds the past data.
QString GenerationBackupQuestion(const QString& driveReport);

// Asks whether to back up, and on Yes adds a new generation of the analysis
// database, the account book's database and the two VOZA data files (in
// that order). While a weekly switch is recorded as under way, files that
// have their generation of this switch already are skipped and each file
// done is added to the record. A file whose generation could not be
// written (told to the user by MdbBackup) is not recorded, and `complete`
// is set false: the switch stays on record so that a later start writes it.
// A damaged or empty file, refused and told, counts as done. An error
// building the drive report is handed back.
jet::Error OfferGenerationBackup(bool& complete);

// Replaces `VozaThisPath`.bak and `AnalyzeMdbPath`.bak by fresh copies.
// A file that cannot be copied is handed back as an error.
jet::Error MakeBakCopies();

// Replaces `path`.bak by a fresh copy of `path` in one step; error text on
// failure, with the old ".bak" left in place. A damaged `path` keeps the old
// ".bak" too: that is logged and told to the user, and is no error.
jet::Error RefreshBakCopy(const QString& path);

}  // namespace rv

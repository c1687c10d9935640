// The durable record of a past deviation run in progress: the file
// "RVHensaKako.pending" in the install folder.
//
// The run empties the four statistics and four past score tables before it
// fills them again, which takes minutes. A run that a kill, a power cut or
// a failure stops half-way leaves the tables empty or partly filled, and
// nothing in the tables tells that apart from a finished run. The record is
// therefore written (synced to disk) before anything is deleted and removed
// only after the last table is filled; a start that finds it tells the user
// and runs the past deviation run again.
#pragma once

#include <QString>

namespace rv {

QString pastRunRecordPath();
bool pastRunInterrupted();
// False with `error` set when the record could not be written.
bool writePastRunRecord(QString& error);
// False when the file could not be removed.
bool removePastRunRecord();

}  // namespace rv

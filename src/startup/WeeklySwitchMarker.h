// The durable record of a weekly switch in progress: the file
// "RVWeekSwitch.pending" in the data folder.
//
// The switch is several steps (move of last week's scores, compaction of
// voza_this.mdb, generation backup) that a kill or a full disk can
// interrupt. The move of the scores is what tells a start that the week
// has changed, so once it has committed, no later start would see the
// switch again. The record is therefore written (synced to disk) before the
// move commits and removed after the last step of the switch; a start that
// finds it finishes the switch. It also lists the files whose backup
// generation of this switch is already written, so that a resumed backup
// does not rotate them a second time.
#pragma once

#include <QString>
#include <QStringList>

namespace rv {

struct WeeklySwitchRecord {
  QStringList backedUp;  // files whose new generation is written
};

QString weeklySwitchMarkerPath();
bool weeklySwitchPending();
// The record; an unreadable file counts as a switch with nothing done yet.
WeeklySwitchRecord readWeeklySwitchMarker();
// Replaces the record as a whole (atomic, synced). False with `error` set
// when it could not be written.
bool writeWeeklySwitchMarker(const WeeklySwitchRecord& record, QString& error);
// Ends the switch. False when the file could not be removed.
bool removeWeeklySwitchMarker();

}  // namespace rv

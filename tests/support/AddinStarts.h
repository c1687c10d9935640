// Add-in stand-ins that record their starts, for the tests of the start-up
// and the menus that start add-ins: the helper program "rollover_addin"
// copied under an add-in's file name appends its process id to
// "<program>.started" at each start and then stays alive for a while.
#pragma once

#include <QList>
#include <QString>

namespace testenv {

// Copies the recording helper to `path` (executable by its owner); a
// failure is a test failure (and false).
bool installStartRecorder(const QString& path);

// The process ids of the starts of `program` recorded so far.
QList<qint64> recordedStarts(const QString& program);

// Waits up to 5 s until `program` has recorded at least `count` starts.
bool waitForRecordedStarts(const QString& program, int count);

// Kills every recorded start of `program` (the stand-ins stay alive
// otherwise).
void killRecordedStarts(const QString& program);

}  // namespace testenv

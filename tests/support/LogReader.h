// Reading back the entries of the current log file in tests.
//
// The log writer puts one tab-separated entry per line (see
// platform/Log.h); these helpers split them so that tests can check that an
// entry with a given source and text was written.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace testenv {

struct LogEntry {
  QString timeStamp, appName, formName, source;
  int errorNumber = 0;
  int number = 0;
  bool flag = false;
  QString text;
};

// The raw lines of the current log file (rv::Log::instance().filePath()).
QStringList logLines();
// The parsed entries of the current log file, oldest first.
QVector<LogEntry> logEntries();
// True when an entry with `source` (exact; any when empty) has a text that
// contains `fragment`.
bool logContains(const QString& source, const QString& fragment);
// Removes the current log file (and its rotated copy) so a test sees only
// its own entries.
void clearLog();

}  // namespace testenv

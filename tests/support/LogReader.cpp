/*
 * Reads back the current log file for tests. logLines splits it into lines, logEntries parses the
 * tab-separated fields of each line, logContains searches the entries by source and text fragment,
 * and clearLog removes the log and its .old copy before a test.
 */
#include "LogReader.h"

#include <QFile>

#include "platform/Log.h"

namespace testenv {

QStringList logLines() {
  QFile file(rv::Log::instance().filePath());
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
  // A final newline leaves an empty last item, which is dropped.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

QVector<LogEntry> logEntries() {
  QVector<LogEntry> entries;
  for (const QString& line : logLines()) {
    const QStringList f = line.split(QLatin1Char('\t'));
    // Lines with fewer than eight fields are skipped. The text is field 7 onward joined again, so
    // tabs inside a text survive. The flag is true only for "-1".
    if (f.size() < 8) continue;
    LogEntry e;
    e.timeStamp = f[0];
    e.appName = f[1];
    e.formName = f[2];
    e.source = f[3];
    e.errorNumber = f[4].toInt();
    e.number = f[5].toInt();
    e.flag = f[6] == QStringLiteral("-1");
    e.text = f.mid(7).join(QLatin1Char('\t'));
    entries.push_back(e);
  }
  return entries;
}

bool logContains(const QString& source, const QString& fragment) {
  for (const LogEntry& e : logEntries())
    if ((source.isEmpty() || e.source == source) && e.text.contains(fragment)) return true;
  return false;
}

void clearLog() {
  const QString path = rv::Log::instance().filePath();
  QFile::remove(path);
  QFile::remove(path + QStringLiteral(".old"));
}

}  // namespace testenv

/*
 * Records add-in starts: installStartRecorder copies the recording helper to a path and makes it
 * executable by its owner. recordedStarts reads the process ids from "<program>.started",
 * waitForRecordedStarts polls for a count, and killRecordedStarts ends every recorded process.
 */
#include "AddinStarts.h"

#include "TestEnvironment.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <csignal>

#include <gtest/gtest.h>

namespace testenv {

bool installStartRecorder(const QString& path) {
  const bool copied = QFile::copy(helperProgram(QStringLiteral("rollover_addin")), path);
  EXPECT_TRUE(copied) << path.toStdString();
  QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return copied;
}

QList<qint64> recordedStarts(const QString& program) {
  QList<qint64> pids;
  QFile marker(program + QStringLiteral(".started"));
  // An absent marker file means no starts, and blank lines are ignored.
  if (!marker.open(QIODevice::ReadOnly)) return pids;
  for (const QByteArray& line : marker.readAll().split('\n'))
    if (!line.trimmed().isEmpty()) pids << line.trimmed().toLongLong();
  return pids;
}

bool waitForRecordedStarts(const QString& program, int count) {
  QElapsedTimer t;
  t.start();
  // Checks every 20 ms for up to five seconds; reaching `count` or more returns true at once.
  while (t.elapsed() < 5000) {
    if (recordedStarts(program).size() >= count) return true;
    QThread::msleep(20);
  }
  return false;
}

void killRecordedStarts(const QString& program) {
  for (qint64 pid : recordedStarts(program)) ::kill(static_cast<pid_t>(pid), SIGKILL);
}

}  // namespace testenv

// Set-up shared by the tests of the add-ins: the shared add-in table
// `Sアドイン管理` reached through its link in the working database, and
// add-in programs made from the helper "rollover_addin", which writes its
// process id as a line of "PROGRAM.started" on each start and keeps running.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace testenv {

// Creates `vozaPath` holding an empty add-in table and `rvMdbPath` with a
// link to it under the same name. A failure is a fatal test failure (call
// it inside ASSERT_NO_FATAL_FAILURE).
void createAddinTable(const QString& vozaPath, const QString& rvMdbPath);

// The process ids of every start of `program` recorded so far.
QList<qint64> startsOf(const QString& program);

// Waits up to five seconds until `program` has recorded `count` starts.
bool waitForStarts(const QString& program, int count);

// Add-in programs of a test; every process they started is killed when
// this object goes.
class RecordingPrograms {
 public:
  RecordingPrograms() = default;
  RecordingPrograms(const RecordingPrograms&) = delete;
  RecordingPrograms& operator=(const RecordingPrograms&) = delete;
  ~RecordingPrograms();

  // A copy of the recording helper at `folder`/`fileName`, executable.
  QString make(const QString& folder, const QString& fileName);

 private:
  QStringList m_programs;
};

}  // namespace testenv

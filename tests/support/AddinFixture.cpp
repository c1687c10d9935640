/*
 * Sets up add-in tests: createAddinTable builds the shared add-in table and a link to it in a
 * second database. make copies the recording helper as an add-in. startsOf and waitForStarts read
 * back the process ids the helper appends to "<program>.started", and the RecordingPrograms
 * destructor kills them all.
 */
#include "AddinFixture.h"

#include "TestEnvironment.h"
#include "jet/Database.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <csignal>
#include <gtest/gtest.h>

namespace testenv {

// A failed ASSERT only returns from this void function, so the caller must check for fatal
// failure. The link is made only after the source database is closed.
void createAddinTable(const QString& vozaPath, const QString& rvMdbPath) {
  jet::Error err;
  auto voza = jet::Database::create(vozaPath, err);
  ASSERT_FALSE(err) << err.text.toStdString();
  ASSERT_FALSE(voza->execute(QStringLiteral(
      "CREATE TABLE Sアドイン管理 (ソフトID TEXT(20), 名称 TEXT(50), パス TEXT(255), "
      "買い目出力 TEXT(1), 起動オプション TEXT(255), CONSTRAINT PrimaryKey PRIMARY KEY (ソフトID))")));
  voza->close();
  auto rvDb = jet::Database::create(rvMdbPath, err);
  ASSERT_FALSE(err) << err.text.toStdString();
  ASSERT_FALSE(rvDb->createLink(QStringLiteral("Sアドイン管理"), vozaPath, QStringLiteral("Sアドイン管理")));
  rvDb->close();
}

// A missing marker file gives an empty list, and blank lines are skipped.
QList<qint64> startsOf(const QString& program) {
  QList<qint64> pids;
  QFile marker(program + QStringLiteral(".started"));
  if (!marker.open(QIODevice::ReadOnly)) return pids;
  for (const QByteArray& line : marker.readAll().split('\n'))
    if (!line.trimmed().isEmpty()) pids << line.trimmed().toLongLong();
  return pids;
}

bool waitForStarts(const QString& program, int count) {
  QElapsedTimer t;
  t.start();
  // Polls every 20 ms for up to 5000 ms and succeeds as soon as at least `count` starts are
  // recorded, so extra starts also pass.
  while (t.elapsed() < 5000) {
    if (startsOf(program).size() >= count) return true;
    QThread::msleep(20);
  }
  return false;
}

// Sends SIGKILL to every recorded start of every program this object made.
RecordingPrograms::~RecordingPrograms() {
  for (const QString& program : m_programs)
    for (qint64 pid : startsOf(program)) ::kill(static_cast<pid_t>(pid), SIGKILL);
}

QString RecordingPrograms::make(const QString& folder, const QString& fileName) {
  const QString path = folder + QLatin1Char('/') + fileName;
  // QFile::copy does not overwrite, so the target must not exist. A failed copy is a non-fatal
  // failure, and the path is returned anyway.
  EXPECT_TRUE(QFile::copy(helperProgram(QStringLiteral("rollover_addin")), path));
  QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  m_programs << path;
  return path;
}

}  // namespace testenv

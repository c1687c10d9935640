// A small world for the data commands: an install folder whose DeRuz.exe is
// the recording helper (or missing), RV.mdb with the race program and
// training-analysis rows a case needs, the resident process stand-in, and a
// recording host, prompter and clock.
#pragma once

#include "acquisition/DataCommands.h"

#include "FakeClocks.h"
#include "MenuFakes.h"

#include <QDateTime>
#include <QStringList>

#include <gtest/gtest.h>

namespace acqtest {

// 2024-05-11 is a Saturday, 2024-05-12 the Sunday, 2024-05-13 the Monday.
inline QDateTime at(int day, int hour, int minute = 0) {
  return QDateTime(QDate(2024, 5, day), QTime(hour, minute));
}

class AcquisitionTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // One race per day on `days`; `trained` days also get a training row.
  void loadRaceProgram(const QStringList& days, const QStringList& trained = {});
  // The recording helper as DeRuz.exe.
  void installRecorder();
  // The demo resident process as ZUVeru.exe, started.
  qint64 startResidentProcess();
  // The lines the recorder wrote, in order.
  QStringList deruzLines() const;
  // The calls without the event runs.
  QStringList steps() const;

  QString install, marker;
  QStringList calls;
  menutest::FakeHost host{calls};
  menutest::RecordingPrompter prompts{calls};
  testenv::ScopedPrompter scopedPrompter{prompts};
  testenv::FakeClock clock{at(11, 10)};
  testenv::ScopedClock scopedClock{clock};
  rv::DataCommands commands{host, rv::DataCommandHooks{}};
};

}  // namespace acqtest

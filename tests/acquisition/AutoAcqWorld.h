// A small world for the automatic acquisition tests: an install folder
// whose working database holds a race table and the request table, the
// recording helper installed as DeRuz.exe and RODidod.exe (each start adds
// "program|arg|arg..." to a file), a fake clock, a scripted prompter, fresh
// settings, no minute marker and no race selection.
#pragma once

#include "FakeClocks.h"
#include "ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <memory>

namespace acqtest {

class AutoAcqWorld : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A race of T番組データ: key, day (yyyymmdd), post time (hhnn), 開催区分.
  void addRace(const QString& key, const QString& day, const QString& postTime, const QString& side = "1");
  void exec(const QString& sql);
  // The request rows as "MODE key", in request order.
  QStringList requests();
  // The recorded program starts, oldest first.
  QStringList started();
  // Installs a built program under `name` in the install folder.
  void installProgram(const QString& source, const QString& name);
  // Sets the clock to `day` at h:m:s.
  void at(const QDate& day, int h, int m, int s = 0);

  QString m_install;
  QString m_record;
  testenv::FakeClock clock{QDateTime(QDate(2024, 5, 12), QTime(9, 0))};
  testenv::ScriptedPrompter prompter;

 private:
  std::unique_ptr<testenv::ScopedClock> m_clockScope;
  std::unique_ptr<testenv::ScopedPrompter> m_prompterScope;
};

// Test day and its yyyymmdd text.
inline const QDate kDay(2024, 5, 12);
inline const QString kDayText = QStringLiteral("20240512");

}  // namespace acqtest

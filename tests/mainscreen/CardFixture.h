// A racing world for the main-screen tests: demo VOZA data made once per
// test process by the demo data manager, copied per test into a fresh
// install whose working database has its code tables and links (start-up
// steps 10 and 12), a scripted prompter and a fresh log.
#pragma once

#include "ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <memory>

namespace cardtest {

class CardWorld : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs Jet SQL on the working database (links reach the VOZA files).
  void exec(const QString& sql);
  // The first column of every row of a SELECT on the working database.
  QStringList column(const QString& sql);
  QString scalar(const QString& sql);

  // The newest day of the current-week table and of the past table.
  QString currentDay();
  QString pastDay();  // a past day not in the current-week table
  // The race key of venue block `side` (開催区分) and race number on `day`.
  QString raceKey(const QString& day, int side, int raceNumber, const QString& prefix = "T");
  // Marks the horses of the first `n` runners of a race as watched.
  void watchRunners(const QString& raceKey, int n, const QString& prefix = "T");

  testenv::ScriptedPrompter prompter;
  QString m_install, m_voza;

 private:
  std::unique_ptr<testenv::ScopedPrompter> m_scope;
};

}  // namespace cardtest

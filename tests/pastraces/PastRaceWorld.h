// A small world for the past grade-race list: the venue code table, the
// current-week and past race tables in VOZA-like files, and a working
// database that links them, in a fresh folder the settings record points
// at.
#pragma once

#include "ScriptedPrompter.h"
#include "services/MainWindowHost.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <memory>

namespace kakotest {

struct Race {
  const char* prefix;  // "T" current week, "D" past
  const char* key;     // venue 2, year 2, meeting 1, day 1, race 2
  const char* ymd;
  const char* side;    // 開催区分
  const char* grade;   // nullptr: NULL
  const char* name;
};

// A main window that records the days it is asked to show.
struct DayHost : public rv::MainWindowHost {
  QStringList selectedDays, statusTexts;
  bool knowsEveryDay = true;  // false: selectDate finds no day
  void setStatusText(const QString& text) override { statusTexts << text; }
  void addStatusPanel(QWidget*) override {}
  void SetCombo() override {}
  void ViewData() override {}
  bool selectDate(const QString& d) override {
    if (!knowsEveryDay) return false;
    selectedDays << d;
    return true;
  }
  QString currentDate() const override { return {}; }
  QString currentDateText() const override { return {}; }
  QString tablePrefix() const override { return QStringLiteral("T"); }
  bool markRace(const QString&) override { return false; }
  QString markedRaceKey() const override { return {}; }
  QString cardText() const override { return {}; }
  void restoreDefaultSize() override {}
  void bringToFront() override {}
  void closeWindow() override {}
};

class PastRaceWorld : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  void addRace(const Race& r);
  void exec(const QString& path, const QString& sql);

  QString m_dir, m_rv, m_this, m_data, m_code;
  testenv::ScriptedPrompter m_prompter;
  std::unique_ptr<testenv::ScopedPrompter> m_scoped;
};

}  // namespace kakotest

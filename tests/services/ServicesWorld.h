// A small world for the search, watched-horse, maintenance and viewer tests:
// VOZA-like files with the columns these features read, RV.mdb built as at
// start-up with links to them, and the deviation database, all in a fresh
// install folder that the settings record points at.
#pragma once

#include "ScriptedPrompter.h"
#include "services/MainWindowHost.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace servicestest {

struct Race {
  QString prefix;  // "T" current week, "D" past
  QString key, ymd, name, shortName, grade;
};

// A horse of T馬基本データ with what tells namesakes apart.
struct Horse {
  QString id, name, mark;  // an empty mark is stored as NULL
  QString born, sexCode, sire;  // 生年月日 yyyymmdd, 性別コード, 父馬名
};

struct Entry {
  QString prefix, key, umaban, horseId, horseName;
  QVariant idm, gekiso, sogo;  // invalid = NULL
};

// A main window that records what the component asks of it.
struct RecordingHost : public rv::MainWindowHost {
  int fills = 0;
  QStringList selectedDays, markedRaces;
  QStringList knownDays;  // days the date list holds; empty = every day
  void setStatusText(const QString&) override {}
  void addStatusPanel(QWidget*) override {}
  void SetCombo() override {}
  void ViewData() override { ++fills; }
  bool selectDate(const QString& d) override {
    selectedDays << d;
    return knownDays.isEmpty() || knownDays.contains(d);
  }
  QString currentDate() const override { return selectedDays.isEmpty() ? QString() : selectedDays.last(); }
  QString currentDateText() const override { return {}; }
  QString tablePrefix() const override { return QStringLiteral("T"); }
  bool markRace(const QString& key) override {
    markedRaces << key;
    return true;
  }
  QString markedRaceKey() const override { return markedRaces.isEmpty() ? QString() : markedRaces.last(); }
  QString cardText() const override { return {}; }
  void restoreDefaultSize() override {}
  void bringToFront() override {}
  void closeWindow() override {}
};

class ServicesWorld : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  void addRace(const Race& r);
  void addEntry(const Entry& e);
  void addLastMinute(const QString& prefix, const QString& key, const QString& umaban, const QVariant& v);
  // A horse of T馬基本データ; an empty mark is stored as NULL.
  void addHorse(const QString& id, const QString& name, const QString& mark = QString());
  void addHorse(const Horse& h);
  // A result row of T/D成績データ: 着順 and 異常区分 (a code of C異常区分).
  void addResult(const QString& prefix, const QString& key, const QString& umaban, const QString& position,
                 const QString& irregularity);

  // Runs Jet SQL on a file; fails the test on an engine error.
  void exec(const QString& path, const QString& sql);
  // The first value of a SELECT on a file (invalid when there is no row).
  QVariant scalar(const QString& path, const QString& sql);

  QString m_install, m_rv, m_hensa, m_this, m_data, m_code;
  testenv::ScriptedPrompter m_prompter;
  std::unique_ptr<testenv::ScopedPrompter> m_scoped;
};

}  // namespace servicestest

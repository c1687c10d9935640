// A main window host and a shared services component that record every
// call into one list, and a prompter that adds its event runs and status
// texts to the same list, so a test sees the order of everything a command
// does.
#pragma once

#include "services/MainWindowHost.h"
#include "services/SharedServicesApi.h"
#include "suite/ResidentProcess.h"

#include "ScriptedPrompter.h"

#include <QStringList>

namespace menutest {

// Stands in for the main window: the actions append one entry each to the shared list
// (setStatusText prefixed "panel:", selectDate and markRace followed by their argument), while the
// getters record nothing and return the public fields below or empty text.
class FakeHost : public rv::MainWindowHost {
 public:
  explicit FakeHost(QStringList& calls) : m_calls(calls) {}

  void setStatusText(const QString& text) override { m_calls << QStringLiteral("panel:") + text; }
  // Not recorded: only where a panel goes, no step of a command.
  void addStatusPanel(QWidget*) override {}
  void SetCombo() override { m_calls << QStringLiteral("SetCombo"); }
  void ViewData() override { m_calls << QStringLiteral("ViewData"); }
  // Always returns true, so every requested day counts as selected.
  bool selectDate(const QString& day) override {
    m_calls << QStringLiteral("selectDate ") + day;
    return true;
  }
  QString currentDate() const override { return date; }
  QString currentDateText() const override { return dateText; }
  QString tablePrefix() const override { return prefix; }
  bool markRace(const QString& key) override {
    m_calls << QStringLiteral("markRace ") + key;
    return true;
  }
  // Stays empty whatever markRace was given: markRace only records.
  QString markedRaceKey() const override { return {}; }
  QString cardText() const override { return {}; }
  void restoreDefaultSize() override { m_calls << QStringLiteral("restoreDefaultSize"); }
  void bringToFront() override { m_calls << QStringLiteral("bringToFront"); }
  void closeWindow() override { m_calls << QStringLiteral("closeWindow"); }

  QString date = QStringLiteral("20040509");
  QString dateText = QStringLiteral("2004/05/09");
  QString prefix = QStringLiteral("D");

 private:
  // A reference: the list must outlive the fake, and the fakes sharing one list write into it in
  // call order.
  QStringList& m_calls;
};

// Records each numbered operation with its argument as passed in; only op4 writes its argument
// back, and op4 and op15 also read the resident process id at call time.
class FakeServices : public rv::SharedServicesApi {
 public:
  explicit FakeServices(QStringList& calls) : m_calls(calls) {}

  void op1() override { m_calls << QStringLiteral("op1"); }
  void op2() override { m_calls << QStringLiteral("op2"); }
  int op3() override {
    m_calls << QStringLiteral("op3");
    return 0;
  }
  // The compaction: also notes whether the resident process was stopped.
  void op4(int& r) override {
    // The argument is logged before op4 overwrites it with compactionResult.
    m_calls << QStringLiteral("op4 ") + QString::number(r);
    residentAtCompaction = rv::residentProcess().processId;
    r = compactionResult;
  }
  void op5(int& r) override { m_calls << QStringLiteral("op5 ") + QString::number(r); }
  void op6(int& r) override { m_calls << QStringLiteral("op6 ") + QString::number(r); }
  void op7(QString& s) override { m_calls << QStringLiteral("op7 ") + s; }
  void op9(QString& s) override { m_calls << QStringLiteral("op9 ") + s; }
  void op11() override { m_calls << QStringLiteral("op11"); }
  void op12() override { m_calls << QStringLiteral("op12"); }
  void op13() override { m_calls << QStringLiteral("op13"); }
  void op14(int& r) override { m_calls << QStringLiteral("op14 ") + QString::number(r); }
  void op15(int& r) override {
    m_calls << QStringLiteral("op15 ") + QString::number(r);
    // The same reading for the backup step, kept apart from the compaction one.
    residentAtBackup = rv::residentProcess().processId;
  }
  void op16() override { m_calls << QStringLiteral("op16"); }
  void op17(int& r) override { m_calls << QStringLiteral("op17 ") + QString::number(r); }
  void op18(int& r) override { m_calls << QStringLiteral("op18 ") + QString::number(r); }
  void setHost(rv::MainWindowHost* host) override {
    // Null and non-null hosts are logged differently, so a test can tell clearing from setting.
    m_calls << (host ? QStringLiteral("setHost") : QStringLiteral("setHost null"));
  }

  // What op4 writes back; 1 unless a test changes it.
  int compactionResult = 1;
  qint64 residentAtCompaction = -1;
  qint64 residentAtBackup = -1;

 private:
  QStringList& m_calls;
};

// Logs "events" and "status:" entries, then defers to ScriptedPrompter, which still counts and
// stores them; because the base status calls the overridden processEvents, one status shows as
// "status:" followed by "events".
class RecordingPrompter : public testenv::ScriptedPrompter {
 public:
  explicit RecordingPrompter(QStringList& calls) : m_calls(calls) {}
  void processEvents() override {
    m_calls << QStringLiteral("events");
    ScriptedPrompter::processEvents();
  }
  void status(const QString& text) override {
    m_calls << QStringLiteral("status:") + text;
    ScriptedPrompter::status(text);
  }

 private:
  QStringList& m_calls;
};

}  // namespace menutest

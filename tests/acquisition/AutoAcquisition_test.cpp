// The minute tick on a real working database with the recording helper in
// place of the data manager and the account book: which minute writes
// which request rows and starts which program.
#include "AutoAcqWorld.h"

#include "LogReader.h"
#include "TestEnvironment.h"
#include "acquisition/AutoAcquisition.h"
#include "platform/BusyGuard.h"
#include "platform/IniFile.h"
#include "platform/UserSettings.h"
#include "settings/AppSettings.h"
#include "suite/ResidentProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QThread>

#include <csignal>

using namespace rv;
using namespace acqtest;

namespace {

class AutoAcquisitionTest : public AutoAcqWorld {
 protected:
  // Ticks once at every minute (second 5) from h1:m1 to h2:m2 of kDay and
  // returns what each minute added: "hh:mm" -> new request rows and starts.
  QMap<QString, QStringList> tickMinutes(AutoAcquisition& acq, QTime from, QTime to) {
    QMap<QString, QStringList> added;
    for (QTime t = from; t <= to; t = t.addSecs(60)) {
      const int rowsBefore = requests().size(), startsBefore = started().size();
      at(kDay, t.hour(), t.minute(), 5);
      acq.timAuto_Timer();
      const QStringList rows = requests().mid(rowsBefore), starts = started().mid(startsBefore);
      if (!rows.isEmpty() || !starts.isEmpty()) added[t.toString("HH:mm")] = rows + starts;
    }
    return added;
  }
  QString marker() { return GetSetting(kMinuteMarkerSection, kMinuteMarkerKey); }
};

TEST_F(AutoAcquisitionTest, OddsAreRequestedInTheMinuteOfTheirTargetOnly) {
  settings().AutoOdds = "1";
  settings().OddsInterval = "20";
  addRace("05241111", kDayText, "1530");
  addRace("05241112", "20240511", "1530");  // another day
  AutoAcquisition acq;
  const auto added = tickMinutes(acq, QTime(14, 50), QTime(15, 40));
  EXPECT_EQ(added, (QMap<QString, QStringList>{{"15:10", {"4 05241111"}}}));
  // The first call says which interval it works with, as progress.
  const auto entries = testenv::logEntries();
  int progress = 0;
  for (const auto& e : entries)
    if (e.source == "GetOdds" && e.text == "OddsInterval : 20") {
      ++progress;
      EXPECT_TRUE(e.flag);
    }
  EXPECT_EQ(progress, 1);
  EXPECT_EQ(acq.minuteMarker(), "15:40");
}

TEST_F(AutoAcquisitionTest, EveryRaceOfTheMinuteGetsItsRequestUnlessDeselected) {
  struct Case {
    const char* name;
    QStringList deselected;  // RVAuto keys set to "0"
    QStringList expected;
  };
  const Case cases[] = {
      {"all selected (no keys)", {}, {"4 05241111", "4 08241111", "6 05241111", "6 08241111"}},
      {"OddsE11 off", {"OddsE11"}, {"4 08241111", "6 05241111", "6 08241111"}},
      {"BataijuW11 off", {"BataijuW11"}, {"4 05241111", "4 08241111", "6 05241111"}},
  };
  settings().AutoOdds = "1";
  settings().OddsInterval = "20";
  settings().AutoBataiju = "1";
  settings().BataijuInterval = "20";
  addRace("05241111", kDayText, "1530", "1");  // side E, race 11
  addRace("08241111", kDayText, "1530", "2");  // side W, race 11, same post time
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec("DELETE * FROM PAT通信tbl");
    DeleteSetting(kMinuteMarkerSection, kMinuteMarkerKey);
    QFile::remove(vozaIniPath());
    for (const QString& key : c.deselected) ASSERT_TRUE(iniWriteString("RVAuto", key, "0", vozaIniPath()));
    AutoAcquisition acq;
    at(kDay, 15, 10, 0);
    acq.timAuto_Timer();
    QStringList rows = requests();
    rows.sort();
    EXPECT_EQ(rows, c.expected);
  }
}

TEST_F(AutoAcquisitionTest, ARestartWithinTheMinuteDoesNotWriteAgain) {
  settings().AutoOdds = "1";
  addRace("05241111", kDayText, "1530");
  {
    AutoAcquisition first;
    at(kDay, 15, 10, 5);
    first.timAuto_Timer();
    first.timAuto_Timer();
  }
  AutoAcquisition restarted;
  at(kDay, 15, 10, 40);
  restarted.timAuto_Timer();
  at(kDay, 15, 11, 0);
  restarted.timAuto_Timer();
  EXPECT_EQ(requests(), (QStringList{"4 05241111"}));
}

TEST_F(AutoAcquisitionTest, ALongTickIsFollowedByTheMinutesItOutlastedInOrder) {
  settings().AutoOdds = "1";
  settings().OddsInterval = "20";
  settings().AutoTyokuzen = "1";
  settings().TyokuzenInterval = "21";
  addRace("05241101", kDayText, "1530");  // last-minute data at 15:09, odds at 15:10
  addRace("05241102", kDayText, "1531");  // last-minute data at 15:10, odds at 15:11
  addRace("05241103", kDayText, "1532");  // last-minute data at 15:11
  AutoAcquisition acq;
  int recalcs = 0;
  // The data manager's run of 15:09 takes until 15:11:10.
  acq.hooks().recalcAfterTyokuzen = [&] {
    if (++recalcs == 1) at(kDay, 15, 11, 10);
  };
  at(kDay, 15, 9, 50);
  acq.timAuto_Timer();
  EXPECT_EQ(marker(), "15:09");
  EXPECT_TRUE(requests().isEmpty());

  acq.timAuto_Timer();  // 15:11:10: the work of 15:10, then of 15:11
  EXPECT_EQ(requests(), (QStringList{"4 05241101", "4 05241102"}));
  EXPECT_EQ(marker(), "15:11");
  // One whole-day download per tick, also when two of its minutes ask for one.
  EXPECT_EQ(started(), (QStringList{"DeRuz.exe|TYBR|0|20240512", "DeRuz.exe|TYBR|0|20240512"}));
  EXPECT_EQ(recalcs, 2);
}

TEST_F(AutoAcquisitionTest, TheMarkerIsStoredAtOnceAfterWorkAndLaterAfterMinutesWithout) {
  settings().AutoOdds = "1";
  addRace("05241111", kDayText, "0930");  // odds at 09:10
  {
    AutoAcquisition acq;
    tickMinutes(acq, QTime(9, 0), QTime(9, 5));
    EXPECT_EQ(marker(), "09:00");  // the first minute
    tickMinutes(acq, QTime(9, 6), QTime(9, 10));
    EXPECT_EQ(marker(), "09:10");  // a request was written
    tickMinutes(acq, QTime(9, 11), QTime(9, 19));
    EXPECT_EQ(marker(), "09:10");
    tickMinutes(acq, QTime(9, 20), QTime(9, 21));
    EXPECT_EQ(marker(), "09:20");  // at the latest after kMarkerSaveMinutes
  }
  EXPECT_EQ(marker(), "09:21");  // and when the run ends
}

TEST_F(AutoAcquisitionTest, MinutesBeyondTheBoundAreGivenUpAndNamed) {
  settings().AutoOdds = "1";
  addRace("05241101", kDayText, "1040");  // odds at 10:20: given up
  addRace("05241102", kDayText, "1105");  // odds at 10:45: worked off
  AutoAcquisition acq;
  at(kDay, 10, 0, 5);
  acq.timAuto_Timer();
  // The 10:00 tick's work lasted an hour.
  at(kDay, 11, 0, 3);
  acq.timAuto_Timer();
  EXPECT_EQ(requests(), (QStringList{"4 05241102"}));
  EXPECT_TRUE(testenv::logContains("timAuto_Timer", "10:01〜10:30 (30分)"));
  EXPECT_EQ(acq.minuteMarker(), "11:00");
}

TEST_F(AutoAcquisitionTest, AClockSetBackFarInTheSameRunGoesOnFromTheClocksMinute) {
  settings().AutoOdds = "1";
  addRace("05241101", kDayText, "1420");  // odds at 14:00
  addRace("05241102", kDayText, "1421");  // odds at 14:01
  AutoAcquisition acq;
  at(kDay, 15, 0, 5);  // a clock an hour fast
  acq.timAuto_Timer();
  at(kDay, 14, 0, 7);  // set right
  acq.timAuto_Timer();
  EXPECT_EQ(requests(), QStringList{"4 05241101"});
  EXPECT_TRUE(testenv::logContains("timAuto_Timer", "時計が戻されました (2024/05/12 15:00 → 2024/05/12 14:00)"));
  EXPECT_FALSE(testenv::logContains("timAuto_Timer", "処理しませんでした"));
  at(kDay, 14, 1, 5);
  acq.timAuto_Timer();
  EXPECT_EQ(requests(), (QStringList{"4 05241101", "4 05241102"}));
  // A small step back still waits for minutes already worked.
  at(kDay, 13, 55, 5);
  acq.timAuto_Timer();
  EXPECT_EQ(acq.minuteMarker(), "14:01");
}

TEST_F(AutoAcquisitionTest, AMarkerOfAnEarlierRunIsCaughtUpOnlyWithinTheBound) {
  settings().AutoOdds = "1";
  addRace("05241102", kDayText, "1105");  // odds at 10:45
  addRace("05241103", kDayText, "1120");  // odds at 11:00
  // The program last ran until 10:00 (of an earlier day, as far as the
  // marker tells): a start at 11:00 works that minute alone.
  SaveSetting(kMinuteMarkerSection, kMinuteMarkerKey, "10:00");
  {
    AutoAcquisition acq;
    at(kDay, 11, 0, 3);
    acq.timAuto_Timer();
  }
  EXPECT_EQ(requests(), (QStringList{"4 05241103"}));
  EXPECT_FALSE(testenv::logContains("timAuto_Timer", "処理しませんでした"));

  // Nor does a marker ahead of now (yesterday's run went on until 11:10)
  // silence the minutes until then.
  addRace("05241104", kDayText, "1121");  // odds at 11:01
  SaveSetting(kMinuteMarkerSection, kMinuteMarkerKey, "11:10");
  {
    AutoAcquisition acq;
    at(kDay, 11, 1, 3);
    acq.timAuto_Timer();
  }
  EXPECT_EQ(requests(), (QStringList{"4 05241103", "4 05241104"}));

  // A restart soon after a crash works off the minutes missed meanwhile.
  addRace("05241105", kDayText, "1123");  // odds at 11:03
  addRace("05241106", kDayText, "1124");  // odds at 11:04
  {
    AutoAcquisition acq;
    at(kDay, 11, 4, 20);
    acq.timAuto_Timer();
  }
  EXPECT_EQ(requests(), (QStringList{"4 05241103", "4 05241104", "4 05241105", "4 05241106"}));
}

TEST_F(AutoAcquisitionTest, AnIntervalOf60IsLoggedOnceAndTheOtherBranchAndNextMinuteRun) {
  settings().AutoOdds = "1";
  settings().OddsInterval = "60";
  settings().AutoBataiju = "1";
  settings().BataijuInterval = "30";
  addRace("05241111", kDayText, "1530");
  addRace("05241112", kDayText, "1531");
  AutoAcquisition acq;
  const auto added = tickMinutes(acq, QTime(15, 0), QTime(15, 1));
  EXPECT_EQ(added, (QMap<QString, QStringList>{{"15:00", {"6 05241111"}}, {"15:01", {"6 05241112"}}}));
  int errors = 0;
  for (const auto& e : testenv::logEntries())
    if (e.source == "GetOdds" && e.text.contains("OddsInterval : 60")) ++errors;
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(marker(), "15:01");
}

// True when a process runs the program file `path`.
bool programRuns(const QString& path) {
  const QString target = QFileInfo(path).canonicalFilePath();
  for (const QString& pid : QDir("/proc").entryList(QDir::Dirs))
    if (pid.toInt() > 0 && QFileInfo("/proc/" + pid + "/exe").symLinkTarget() == target) return true;
  return false;
}

TEST_F(AutoAcquisitionTest, TheAccountBookStartsAtGetDataTimeOnly) {
  settings().GetDataTime = "0830";
  AutoAcquisition acq;
  for (int m = 28; m <= 32; ++m) {
    at(kDay, 8, m, 1);
    acq.timAuto_Timer();
  }
  QDeadlineTimer deadline(10000);
  while ((started().isEmpty() || programRuns(m_install + "/RODidod.exe")) && !deadline.hasExpired())
    QThread::msleep(20);
  EXPECT_EQ(started(), (QStringList{"RODidod.exe|/AUTO"}));
}

TEST_F(AutoAcquisitionTest, ResultsAndPayoutsAreFetchedSeisekiIntervalAfterEachRace) {
  struct Case {
    const char* autoSeiseki;
    QMap<QString, QStringList> expected;
  };
  const QStringList fetch{"DeRuz.exe|SEC|0|20240512", "DeRuz.exe|HJC|0|20240512"};
  const Case cases[] = {
      {"1", {{"10:10", fetch}, {"10:40", fetch}}},
      {"0", {}},
  };
  addRace("05241101", kDayText, "1000");
  addRace("05241102", kDayText, "1030");
  settings().AutoTyokuzen = "0";
  settings().SeisekiInterval = "10";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.autoSeiseki);
    DeleteSetting(kMinuteMarkerSection, kMinuteMarkerKey);
    QFile::remove(m_record);
    settings().AutoSeiseki = c.autoSeiseki;
    AutoAcquisition acq;
    EXPECT_EQ(tickMinutes(acq, QTime(9, 55), QTime(10, 45)), c.expected);
  }
}

TEST_F(AutoAcquisitionTest, LastMinuteDataAreFollowedByTheRecalculation) {
  settings().AutoTyokuzen = "1";
  settings().TyokuzenInterval = "15";
  addRace("05241101", kDayText, "1530");
  AutoAcquisition acq;
  QStringList seen;
  acq.hooks().recalcAfterTyokuzen = [&] { seen = started(); };
  QStringList panel{"前の表示"};
  acq.hooks().statusText = [&] { return panel.last(); };
  acq.hooks().setStatusText = [&](const QString& t) { panel << t; };
  const auto added = tickMinutes(acq, QTime(15, 14), QTime(15, 16));
  EXPECT_EQ(added, (QMap<QString, QStringList>{{"15:15", {"DeRuz.exe|TYBR|0|20240512"}}}));
  EXPECT_EQ(seen, (QStringList{"DeRuz.exe|TYBR|0|20240512"}));  // after the download
  // Panel 1 says what runs and gets its text back, in every minute.
  EXPECT_EQ(panel.mid(0, 3), (QStringList{"前の表示", kAutoAcquisitionStatus, "前の表示"}));
  EXPECT_EQ(panel.last(), "前の表示");
}

TEST_F(AutoAcquisitionTest, WhileACommandIsBusyRequestsAreWrittenAndDownloadsWaitForItsEnd) {
  settings().AutoOdds = "1";
  settings().OddsInterval = "15";
  settings().AutoTyokuzen = "1";
  settings().TyokuzenInterval = "15";
  addRace("05241101", kDayText, "1530");
  AutoAcquisition acq;
  bool commandRefusedMeanwhile = false;
  acq.hooks().recalcAfterTyokuzen = [&] { commandRefusedMeanwhile = !BusyGuard("mnuTY_Click"); };
  {
    const BusyGuard command("mnuPack_Click");
    at(kDay, 15, 15, 2);
    acq.timAuto_Timer();
    EXPECT_EQ(requests(), (QStringList{"4 05241101"}));
    EXPECT_TRUE(started().isEmpty());
    EXPECT_TRUE(acq.hasDeferredWork());
    at(kDay, 15, 15, 30);
    acq.timAuto_Timer();
    EXPECT_TRUE(started().isEmpty());
  }
  EXPECT_EQ(marker(), "15:15");
  at(kDay, 15, 15, 40);
  acq.timAuto_Timer();  // the command has ended: the kept download runs now
  EXPECT_EQ(started(), (QStringList{"DeRuz.exe|TYBR|0|20240512"}));
  EXPECT_FALSE(acq.hasDeferredWork());
  EXPECT_TRUE(commandRefusedMeanwhile);
  at(kDay, 15, 16, 0);
  acq.timAuto_Timer();
  EXPECT_EQ(started().size(), 1);
  EXPECT_EQ(requests().size(), 1);
}

TEST_F(AutoAcquisitionTest, AtMidnightTheResidentProcessIsRestartedWhenTheNewDayHasRaces) {
  installProgram(testenv::builtProgram("ZUVeru.exe"), kResidentProgram);
  const QDate next = kDay.addDays(1);
  addRace("05241101", kDayText, "1530");
  for (const bool nextDayHasRaces : {true, false}) {
    SCOPED_TRACE(nextDayHasRaces);
    exec("DELETE * FROM T番組データ WHERE 年月日 <> '" + kDayText + "'");
    if (nextDayHasRaces) addRace("05241201", next.toString("yyyyMMdd"), "1000");
    DeleteSetting(kMinuteMarkerSection, kMinuteMarkerKey);
    at(kDay, 23, 58, 30);
    ASSERT_FALSE(StartResidentProcess());
    const qint64 before = residentProcess().processId;
    ASSERT_GT(before, 0);

    AutoAcquisition acq;
    QStringList order;
    acq.hooks().adjustClock = [&] {
      order << (residentProcess().processId == 0 ? "clock after stop" : "clock while running");
    };
    acq.timAuto_Timer();
    at(kDay, 23, 59, 30);
    acq.timAuto_Timer();
    EXPECT_EQ(residentProcess().processId, before);
    EXPECT_TRUE(order.isEmpty());

    at(next, 0, 0, 1);
    acq.timAuto_Timer();
    EXPECT_EQ(order, QStringList{"clock after stop"});
    EXPECT_NE(::kill(static_cast<pid_t>(before), 0), 0);  // the old process has ended
    if (nextDayHasRaces) {
      EXPECT_GT(residentProcess().processId, 0);
      EXPECT_NE(residentProcess().processId, before);
    } else {
      EXPECT_EQ(residentProcess().processId, 0);
    }
    StopResidentProcess();
  }
}

TEST_F(AutoAcquisitionTest, AFailedMidnightRestartIsTriedInTheNextMinutesBounded) {
  // No resident program installed: every start fails.
  addRace("05241201", kDay.addDays(1).toString("yyyyMMdd"), "1000");
  const QDate next = kDay.addDays(1);
  QStringList panel;
  auto tickAt = [&](AutoAcquisition& acq, int h, int m) {
    at(next, h, m, 1);
    acq.timAuto_Timer();
  };
  auto failures = [] {
    int n = 0;
    for (const testenv::LogEntry& e : testenv::logEntries())
      if (e.source == "timAuto_Timer" && e.text.contains("再試行") && e.text.contains("回目")) ++n;
    return n;
  };
  {
    AutoAcquisition acq;
    tickAt(acq, 0, 0);
    tickAt(acq, 0, 1);
    EXPECT_EQ(failures(), 1);
    installProgram(testenv::builtProgram("ZUVeru.exe"), kResidentProgram);
    tickAt(acq, 0, 2);
    EXPECT_GT(residentProcess().processId, 0);
    EXPECT_TRUE(testenv::logContains("timAuto_Timer", "常駐プロセスを再起動しました"));
    StopResidentProcess();
  }
  QFile::remove(m_install + "/" + kResidentProgram);
  testenv::clearLog();
  DeleteSetting(kMinuteMarkerSection, kMinuteMarkerKey);
  AutoAcquisition acq;
  acq.hooks().setStatusText = [&](const QString& text) { panel << text; };
  for (int m = 0; m <= 13; ++m) tickAt(acq, 0, m);
  EXPECT_EQ(failures(), kResidentRestartRetries);
  EXPECT_EQ(residentProcess().processId, 0);
  EXPECT_TRUE(panel.contains("常駐プロセス（ZUVeru.exe）を再起動できませんでした。詳しくはログを参照してください。"));
}

}  // namespace

// The resident process's two menu commands and the race tip's lines about
// the automatic acquisition.
#include "AutoAcqWorld.h"

#include "TestEnvironment.h"
#include "acquisition/AcquisitionTip.h"
#include "acquisition/CheckGetData.h"
#include "LogReader.h"
#include "acquisition/ResidentCommands.h"
#include "platform/BusyGuard.h"
#include "platform/IniFile.h"
#include "settings/AppSettings.h"
#include "suite/ResidentProcess.h"

#include <csignal>

using namespace rv;
using namespace acqtest;

namespace {

using ResidentCommands = AutoAcqWorld;

// Builds ZUVeru.exe into the resident program's place and starts it. kill(pid, 0) sends no signal
// and only checks that the process exists.
TEST_F(ResidentCommands, ExitProcessAsksAndStopsOnYesOnly) {
  installProgram(testenv::builtProgram("ZUVeru.exe"), kResidentProgram);
  addRace("05241101", kDayText, "1000");
  ASSERT_FALSE(StartResidentProcess());
  const qint64 pid = residentProcess().processId;
  ASSERT_GT(pid, 0);

  // A No answer must leave the process running with its pid unchanged. The box's default answer is
  // also No.
  prompter.queue(MsgAnswer::No);
  EXPECT_FALSE(mnuExitProcess_Click());
  const MessageBox box = prompter.lastBox();
  EXPECT_EQ(box.text,
            "PAT制御（常駐プロセス）を停止します。\nプロセスを再開するには、RVを再起動する必要があります。\nよろしいですか？");
  EXPECT_EQ(box.title, "PAT制御プロセス停止確認");
  EXPECT_EQ(box.icon, MsgIcon::Question);
  EXPECT_EQ(box.buttons, MsgButtons::YesNo);
  EXPECT_EQ(defaultAnswer(box), MsgAnswer::No);
  EXPECT_EQ(residentProcess().processId, pid);
  EXPECT_EQ(::kill(static_cast<pid_t>(pid), 0), 0);

  {
    // While a BusyGuard holds another command's name, the command is refused with a status text.
    // The box count stays at the one from the No above.
    const BusyGuard other("mnuPack_Click");
    EXPECT_FALSE(mnuExitProcess_Click());  // refused without a question
    EXPECT_EQ(prompter.boxes().size(), 1);
    EXPECT_TRUE(prompter.containsStatus(kBusyRefusedText));
  }

  // Yes stops the process: its pid is cleared, and kill(pid, 0) then fails.
  prompter.queue(MsgAnswer::Yes);
  EXPECT_TRUE(mnuExitProcess_Click());
  EXPECT_EQ(residentProcess().processId, 0);
  EXPECT_NE(::kill(static_cast<pid_t>(pid), 0), 0);
}

// Two races on the shown day give a single request naming the earlier race, 05241101.
TEST_F(ResidentCommands, PayoutsOfTheShownDayAreOneRequestWithItsFirstRace) {
  addRace("05241101", kDayText, "1000");
  addRace("05241102", kDayText, "1030");
  EXPECT_TRUE(mnuGetHJ_Click("2024/05/12"));
  EXPECT_EQ(requests(), (QStringList{"7 05241101"}));
  EXPECT_FALSE(mnuGetHJ_Click("2024/05/05"));  // not in the current week: nothing
  EXPECT_EQ(requests().size(), 1);
}

// The key joins kind, side and the race number from the key's last two characters without the
// leading zero ("01" gives 1, "12" gives 12). A non-numeric "0A" gives an empty key.
TEST(Selection, KeyOfKindSideAndRaceNumber) {
  EXPECT_EQ(selectionKey("Odds", "E", "05241101"), "OddsE1");
  EXPECT_EQ(selectionKey("Bataiju", "W", "08241112"), "BataijuW12");
  EXPECT_EQ(selectionKey("Odds", "L", "0724110A"), "");
}

// The race is added with "3" and its keys are written under L, so L is the side CheckGetData reads
// for it. In the tip test below, "2" pairs with W the same way.
TEST_F(ResidentCommands, CheckGetDataReadsTheSideOfTheRaceAndCountsAMissingKeyAsSelected) {
  addRace("05241101", kDayText, "1000", "3");
  ASSERT_TRUE(iniWriteString("RVAuto", "OddsL1", "0", vozaIniPath()));
  ASSERT_TRUE(iniWriteString("RVAuto", "BataijuL1", "x", vozaIniPath()));
  EXPECT_FALSE(CheckGetData("05241101", "Odds"));
  EXPECT_FALSE(CheckGetData("05241101", "Bataiju"));  // only "1" selects
  EXPECT_TRUE(CheckGetData("05241101", "Seiseki"));   // no key: selected
  EXPECT_FALSE(CheckGetData("0524110A", "Odds"));     // no race number
  EXPECT_TRUE(testenv::logContains("CheckGetData", "0524110A"));
}

// Times derive from post time 1540. Odds 20 minutes before gives 15:20, weights 30 before gives
// 15:10, last-minute 15 before gives 15:25, and results 10 after gives 15:50. An unselected kind
// shows —.
TEST(AcquisitionTip, PlanLineFromTheSettingsAndTheSelection) {
  AppSettings s;
  s.AutoOdds = "1";
  s.OddsInterval = "20";
  s.AutoBataiju = "1";
  s.BataijuInterval = "30";
  s.AutoTyokuzen = "1";
  s.TyokuzenInterval = "15";
  s.AutoSeiseki = "1";
  s.SeisekiInterval = "10";
  const auto all = [](const QString&) { return true; };
  EXPECT_EQ(acquisitionPlanLine(s, "1540", all),
            "自動取得: オッズ依頼 15:20 / 馬体重依頼 15:10 / 直前情報 15:25 / 成績・払戻 15:50");
  // Not selected for weights; the downloads are for the whole day.
  EXPECT_EQ(acquisitionPlanLine(s, "1540", [](const QString& kind) { return kind != "Bataiju"; }),
            "自動取得: オッズ依頼 15:20 / 馬体重依頼 — / 直前情報 15:25 / 成績・払戻 15:50");
  // A switched-off kind shows —, and so does interval 60, which is no valid time. Post 0010 wraps
  // back to 23:40 for weights and forward to 00:20 for results.
  s.AutoTyokuzen = "0";
  s.OddsInterval = "60";
  EXPECT_EQ(acquisitionPlanLine(s, "0010", all),
            "自動取得: オッズ依頼 — / 馬体重依頼 23:40 / 直前情報 — / 成績・払戻 00:20");
}

// With no rows the line reads なし. A row with a valid time reads 処理済 plus that time, and a row with
// a null time reads 未処理.
TEST(AcquisitionTip, HistoryLineFromTheRequestRows) {
  EXPECT_EQ(requestHistoryLine({}), "依頼: なし");
  const QVector<RequestRow> rows{{3, 4, QDateTime(QDate(2024, 5, 12), QTime(15, 20, 31))},
                                 {5, 6, QDateTime()}};
  EXPECT_EQ(requestHistoryLine(rows), "依頼: オッズ 処理済 15:20:31 / 馬体重 未処理");
}

// Race 11, post 1530 with odds interval 20, gives 15:10 and its processed time. Race 12 is
// deselected by OddsW12 = 0, yet its unprocessed odds row is still listed. An unknown race key
// gives an empty tip.
TEST_F(ResidentCommands, TipOfARaceReadsItsSelectionAndItsRows) {
  settings().AutoOdds = "1";
  settings().OddsInterval = "20";
  addRace("05241111", kDayText, "1530", "2");
  addRace("05241112", kDayText, "1530", "2");
  ASSERT_TRUE(iniWriteString("RVAuto", "OddsW12", "0", vozaIniPath()));
  exec("INSERT INTO PAT通信tbl (MODE, レースキー, 処理日時) VALUES (4, '05241111', #2024/05/12 15:10:07#)");
  exec("INSERT INTO PAT通信tbl (MODE, レースキー) VALUES (6, '05241111')");
  exec("INSERT INTO PAT通信tbl (MODE, レースキー) VALUES (4, '05241112')");
  EXPECT_EQ(raceAcquisitionTip("05241111"),
            "自動取得: オッズ依頼 15:10 / 馬体重依頼 — / 直前情報 — / 成績・払戻 —\n"
            "依頼: オッズ 処理済 15:10:07 / 馬体重 未処理");
  EXPECT_EQ(raceAcquisitionTip("05241112"),
            "自動取得: オッズ依頼 — / 馬体重依頼 — / 直前情報 — / 成績・払戻 —\n"
            "依頼: オッズ 未処理");
  EXPECT_EQ(raceAcquisitionTip("99999999"), "");
}

}  // namespace

// The data commands against a recording host, with the recording helper in
// place of DeRuz.exe: which days each command asks for at which time, the
// busy frame and follow-up steps, the busy mark, and what the user is told
// when a run of DeRuz fails.
#include "AcquisitionFixture.h"

#include "mainscreen/AcquisitionCommands.h"
#include "mainscreen/CommandTable.h"
#include "mainscreen/MenuCommands.h"
#include "platform/BusyGuard.h"
#include "settings/AppSettings.h"
#include "suite/ResidentProcess.h"

#include "LogReader.h"

#include <algorithm>

namespace acqtest {
namespace {

using Command = void (rv::DataCommands::*)();

const QString kTyText = QStringLiteral("最新直前情報を取得しています。しばらくお待ちください。");
const QString kPackText = QStringLiteral("VOZAデータを取得しています。しばらくお待ちください。");
const QString kHensaText = QStringLiteral("偏差値の再計算をしています。しばらくお待ちください。");
const QString kFavouritesText = QStringLiteral("本日のお気に入り再計算をしています。しばらくお待ちください。");

QStringList sorted(QStringList l) {
  l.sort();
  return l;
}

struct DaysCase {
  const char* what;
  QDateTime now;
  QStringList loaded;   // days of T番組データ
  QStringList trained;  // days whose races have training analysis
  Command command;
  QStringList expected;  // DeRuz command lines (arguments), any order
};

TEST_F(AcquisitionTest, EachCommandAsksForItsKindOnItsDays) {
  const QStringList weekend{"20240511", "20240512"};
  const DaysCase cases[] = {
      {"results on a Saturday with races", at(11, 16), weekend, {}, &rv::DataCommands::mnuSe_Click,
       {"SEC|0|20240511"}},
      {"results on the Monday after", at(13, 9), weekend, {}, &rv::DataCommands::mnuSe_Click,
       {"SEC|0|20240511", "SEC|0|20240512"}},
      {"payouts on the Sunday", at(12, 17), weekend, {}, &rv::DataCommands::mnuHJ_Click, {"HJC|0|20240512"}},
      {"payouts on the Monday", at(13, 9), weekend, {}, &rv::DataCommands::mnuHJ_Click,
       {"HJC|0|20240511", "HJC|0|20240512"}},
      {"extended results on the Sunday", at(12, 17), weekend, {}, &rv::DataCommands::mnuSK_Click,
       {"SKB|0|20240512"}},
      {"extended results on the Monday", at(13, 9), weekend, {}, &rv::DataCommands::mnuSK_Click,
       {"SKB|0|20240511", "SKB|0|20240512"}},
      {"last-minute data on a race day", at(11, 9), weekend, {}, &rv::DataCommands::mnuTY_Click,
       {"TYBR|0|20240511"}},
      {"last-minute data on a Friday", at(10, 20), weekend, {}, &rv::DataCommands::mnuTY_Click,
       {"TYB|0|20240511", "TYB|0|20240512"}},
      {"base odds on a race day", at(11, 9), weekend, {}, &rv::DataCommands::mnuOv_Click,
       {"OV|0|20240511", "OV|0|20240512"}},
      {"training analysis of the day that lacks it", at(11, 9), weekend, {"20240511"},
       &rv::DataCommands::mnuCY_Click, {"CYA|0|20240512"}},
      {"training analysis complete", at(11, 9), weekend, weekend, &rv::DataCommands::mnuCY_Click, {}},
      {"pack at 10:00 with today's races", at(11, 10), weekend, {}, &rv::DataCommands::mnuPack_Click, {}},
      {"pack at 18:00 on a Saturday without Sunday", at(11, 18), {"20240511"}, {}, &rv::DataCommands::mnuPack_Click,
       {"VOZA|0|20240512"}},
      {"pack at 18:00 with both days", at(11, 18), weekend, {}, &rv::DataCommands::mnuPack_Click, {}},
      {"pack at 17:00 sharp is not after 17:00", at(11, 17), {"20240511"}, {}, &rv::DataCommands::mnuPack_Click, {}},
      {"pack on an empty Monday", at(13, 10), {}, {}, &rv::DataCommands::mnuPack_Click, {"VOZA|0|20240513"}},
      {"pack on a Friday evening, nothing loaded", at(10, 19), {}, {}, &rv::DataCommands::mnuPack_Click,
       {"VOZA|0|20240510", "VOZA|0|20240511"}},
      {"results without a race program", at(13, 9), {}, {}, &rv::DataCommands::mnuSe_Click, {}},
      {"base odds without a race program", at(13, 9), {}, {}, &rv::DataCommands::mnuOv_Click, {}},
      {"last-minute data without a race program", at(13, 9), {}, {}, &rv::DataCommands::mnuTY_Click, {}},
      {"training analysis without a race program", at(13, 9), {}, {}, &rv::DataCommands::mnuCY_Click, {}},
  };
  for (const DaysCase& c : cases) {
    SetUp();  // a fresh RV.mdb and marker for each case
    installRecorder();
    loadRaceProgram(c.loaded, c.trained);
    clock.set(c.now);
    (commands.*c.command)();
    EXPECT_EQ(sorted(deruzLines()), sorted(c.expected)) << c.what;
    EXPECT_FALSE(rv::BusyGuard::busy()) << c.what;
    EXPECT_FALSE(testenv::logContains(QStringLiteral("DownloadVozaData"), QString())) << c.what;
  }
}

// Saturday 18:00, Sunday not loaded: the resident process is stopped before
// the Sunday pack and started again after it; the pack is followed by the
// date list, the deviation scores and the favourites, all in the busy frame.
TEST_F(AcquisitionTest, EveningPackFetchesTomorrowWithTheResidentProcessStopped) {
  installRecorder();
  loadRaceProgram({"20240511"});
  clock.set(at(11, 18));
  const qint64 before = startResidentProcess();
  ASSERT_GT(before, 0);
  qputenv("RV_TEST_WATCH_PID", QByteArray::number(before));

  commands.mnuPack_Click();

  EXPECT_EQ(deruzLines(), QStringList{"VOZA|0|20240512 watched=gone"});
  const qint64 after = rv::residentProcess().processId;
  EXPECT_GT(after, 0);
  EXPECT_NE(after, before);
  const QStringList expected{"panel:" + kPackText,
                             "busy 1",
                             "SetCombo",
                             "selectDate 20040509",
                             "status:" + kHensaText,
                             "status:" + kFavouritesText,
                             "favourites",
                             "bringToFront",
                             "busy 0",
                             "panel:",
                             "panel:VOZAデータパックを取得しました（18:00）"};
  EXPECT_EQ(steps(), expected) << steps().join(", ").toStdString();  // no clock command for tomorrow's pack
}

TEST_F(AcquisitionTest, TodaysPackIsFollowedByTheClockCommand) {
  installRecorder();
  clock.set(at(11, 9));
  commands.mnuPack_Click();
  EXPECT_EQ(deruzLines(), QStringList{"VOZA|0|20240511"});
  const QStringList s = steps();
  ASSERT_GE(s.size(), 3);
  EXPECT_EQ(s.mid(s.size() - 3), (QStringList{"panel:", "clock", "panel:VOZAデータパックを取得しました（09:00）"}));
}

// The last-minute command in its busy frame, with and without the setting
// that asks for the favourites: the favourites text shows either way.
TEST_F(AcquisitionTest, LastMinuteDataThenScoresThenFavouritesWhenTheSettingAsks) {
  for (const bool favoGetAfter : {true, false}) {
    SetUp();
    installRecorder();
    loadRaceProgram({"20240511"});
    rv::settings().FavoGetAfter = favoGetAfter;
    commands.mnuTY_Click();
    QStringList expected{"panel:" + kTyText, "busy 1", "status:" + kHensaText, "status:" + kFavouritesText};
    if (favoGetAfter) expected << "favourites";
    expected << "bringToFront" << "busy 0" << "panel:" << "panel:直前情報データを取得しました（10:00）";
    EXPECT_EQ(steps(), expected) << favoGetAfter << ": " << steps().join(", ").toStdString();
    EXPECT_EQ(deruzLines(), QStringList{"TYBR|0|20240511"});
  }
}

TEST_F(AcquisitionTest, FavouritesOnRequestRunWhateverTheSettingAndTellAFailure) {
  rv::settings().FavoGetAfter = false;
  commands.mnuReFebo_Click();
  EXPECT_EQ(steps(), (QStringList{"favourites", "panel:「お気に入り」を再計算しました（10:00）"}));

  calls.clear();
  commands.hooks().recalcFavourites = [] { return 1; };
  commands.mnuReFebo_Click();
  ASSERT_EQ(steps().size(), 1);
  EXPECT_TRUE(steps().front().startsWith("panel:「お気に入り」の再計算に失敗しました")) << steps().front().toStdString();
}

TEST_F(AcquisitionTest, EveryCommandIsRefusedWhileAnotherOneRuns) {
  installRecorder();
  loadRaceProgram({"20240511"});
  const Command all[] = {&rv::DataCommands::mnuPack_Click, &rv::DataCommands::mnuCY_Click,
                         &rv::DataCommands::mnuTY_Click,   &rv::DataCommands::mnuHJ_Click,
                         &rv::DataCommands::mnuSe_Click,   &rv::DataCommands::mnuSK_Click,
                         &rv::DataCommands::mnuOv_Click,   &rv::DataCommands::mnuReFebo_Click};
  clock.set(at(11, 19));  // the pack would fetch Sunday
  const rv::BusyGuard tick(QStringLiteral("timAuto_Timer"));
  for (const Command c : all) {
    calls.clear();
    (commands.*c)();
    EXPECT_EQ(steps(), QStringList{"panel:" + rv::kBusyRefusedText});
  }
  EXPECT_TRUE(deruzLines().isEmpty());
  EXPECT_EQ(rv::BusyGuard::runningCommand(), "timAuto_Timer");
}

struct FailureCase {
  const char* what;
  bool installed;
  const char* failKind;  // nullptr: every run fails with the exit code
  const char* exitCode;  // nullptr: every run succeeds
  Command command;
  QDateTime now;
  int expectedRuns;
  QStringList panelFragments;  // empty: panel 1 ends saying what was fetched
};

// A DeRuz that cannot be started or ends with a non-zero status: the
// command goes on with its next day and step, and panel 1 says afterwards
// what failed; the log has each run.
TEST_F(AcquisitionTest, FailedRunsAreToldInPanelOneAfterTheCommand) {
  const FailureCase cases[] = {
      {"no DeRuz.exe", false, nullptr, nullptr, &rv::DataCommands::mnuSe_Click, at(13, 9), 0,
       {"DeRuz.exe を起動できませんでした（成績データ 2024/05/1", "ほかに 1 件"}},
      {"every run ends with 3", true, nullptr, "3", &rv::DataCommands::mnuSe_Click, at(13, 9), 2,
       {"DeRuz.exe がエラーで終了しました（成績データ 2024/05/1", "終了コード 3", "ほかに 1 件"}},
      {"last-minute run ends with 2", true, "TYBR", "2", &rv::DataCommands::mnuTY_Click, at(11, 9), 1,
       {"（直前情報データ 2024/05/11、終了コード 2）", "ログ"}},
      {"training run ends with 1", true, "CYA", "1", &rv::DataCommands::mnuCY_Click, at(11, 9), 2,
       {"調教分析データ", "ほかに 1 件"}},
      {"all well", true, nullptr, nullptr, &rv::DataCommands::mnuSe_Click, at(13, 9), 2, {}},
  };
  for (const FailureCase& c : cases) {
    SetUp();
    if (c.installed) installRecorder();
    if (c.exitCode) qputenv("RV_TEST_EXIT_CODE", c.exitCode);
    if (c.failKind) qputenv("RV_TEST_FAIL_KIND", c.failKind);
    loadRaceProgram({"20240511", "20240512"});
    clock.set(c.now);
    (commands.*c.command)();
    qunsetenv("RV_TEST_EXIT_CODE");
    qunsetenv("RV_TEST_FAIL_KIND");

    EXPECT_EQ(deruzLines().size(), c.expectedRuns) << c.what;
    const QString last = steps().value(steps().size() - 1);
    if (c.panelFragments.isEmpty()) {
      EXPECT_EQ(last, "panel:成績データを取得しました（09:00）") << c.what;
      EXPECT_FALSE(testenv::logContains(QStringLiteral("DownloadVozaData"), QString())) << c.what;
      continue;
    }
    EXPECT_TRUE(last.startsWith("panel:DeRuz.exe")) << c.what << ": " << last.toStdString();
    for (const QString& fragment : c.panelFragments)
      EXPECT_TRUE(last.contains(fragment)) << c.what << ": " << last.toStdString();
    EXPECT_TRUE(testenv::logContains(QStringLiteral("DownloadVozaData"), QString())) << c.what;
  }
}

TEST_F(AcquisitionTest, ALastMinuteRunThatFailsStillRecalculates) {
  installRecorder();
  qputenv("RV_TEST_EXIT_CODE", "2");
  loadRaceProgram({"20240511"});
  commands.mnuTY_Click();
  EXPECT_TRUE(steps().contains("status:" + kHensaText));
  EXPECT_TRUE(steps().contains("favourites"));
}

// The toolbar's data button on a race day at 10:00 with the day's pack
// loaded: the pack does nothing, training is fetched for the day without
// it and the four others fetch today once each. A failure of the training
// run is still in panel 1 when the button's run is over.
TEST_F(AcquisitionTest, DataButtonRunsTheSixCommandsAndKeepsAnEarlierFailureInPanelOne) {
  QStringList menuCalls;
  menutest::FakeServices services(menuCalls);
  rv::MenuCommands menu(host, services);
  rv::AcquisitionCommands acquisition(host, menu);
  acquisition.commands().hooks().recalcFavourites = [this] {
    calls << QStringLiteral("favourites");
    return 0;
  };
  rv::CommandTable table;
  menu.registerCommands(table);
  acquisition.registerCommands(table);

  installRecorder();
  loadRaceProgram({"20240511", "20240512"}, {"20240512"});
  qputenv("RV_TEST_FAIL_KIND", "CYA");
  qputenv("RV_TEST_EXIT_CODE", "4");
  EXPECT_EQ(table.run(QStringLiteral("tlbVOZA")), rv::CommandOutcome::Done);

  EXPECT_EQ(deruzLines(),
            (QStringList{"CYA|0|20240511", "TYBR|0|20240511", "HJC|0|20240511", "SEC|0|20240511", "SKB|0|20240511"}));
  const QString last = steps().value(steps().size() - 1);
  EXPECT_TRUE(last.contains("調教分析データ 2024/05/11、終了コード 4")) << last.toStdString();

  // The next command on its own starts with a clean note.
  qunsetenv("RV_TEST_FAIL_KIND");
  qunsetenv("RV_TEST_EXIT_CODE");
  calls.clear();
  table.run(QStringLiteral("mnuSe"));
  EXPECT_EQ(steps().value(steps().size() - 1), "panel:成績データを取得しました（10:00）");
  // A run of the button without failures says so once at its end.
  calls.clear();
  table.run(QStringLiteral("tlbVOZA"));
  EXPECT_EQ(steps().value(steps().size() - 1), "panel:VOZAデータを取得しました（10:00）");
  EXPECT_EQ(steps().filter("取得しました").size(), 1) << steps().join(", ").toStdString();
}

// A command that finds nothing to do says so in panel 1, with the time.
TEST_F(AcquisitionTest, PanelOneSaysWhenACommandHadNothingToDo) {
  const struct {
    Command command;
    QStringList program;  // race days loaded (all with training analysis)
    const char* panel;
  } cases[] = {
      {&rv::DataCommands::mnuPack_Click, {"20240511"}, "VOZAデータパック：本日分は取得済みです（10:00）"},
      {&rv::DataCommands::mnuCY_Click, {"20240511", "20240512"}, "調教分析データ：取得が必要な日はありません（10:00）"},
      {&rv::DataCommands::mnuOv_Click, {}, "基準オッズ３連単データ：取得の対象となるレースがありません（10:00）"},
  };
  for (const auto& c : cases) {
    SetUp();
    installRecorder();
    loadRaceProgram(c.program, c.program);
    (commands.*c.command)();
    EXPECT_TRUE(deruzLines().isEmpty()) << c.panel;
    EXPECT_EQ(steps().value(steps().size() - 1), QStringLiteral("panel:") + QString::fromUtf8(c.panel));
  }
}

}  // namespace
}  // namespace acqtest

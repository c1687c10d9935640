// The automatic acquisition in the main window on demo data: the timer runs
// from load to unload, the resident process's menu rows are real, and a
// request written by the tick is worked off by the running resident
// stand-in, which the race's tip then tells.
#include "CardFixture.h"

#include "FakeClocks.h"
#include "MenuFakes.h"
#include "TestEnvironment.h"
#include "acquisition/AutoAcquisition.h"
#include "mainscreen/ui/MainMenus.h"
#include "mainscreen/ui/RaceCardView.h"
#include "mainscreen/ui/frmRVMain.h"
#include "platform/UserSettings.h"
#include "settings/AppSettings.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <QTimer>

using namespace rv;

namespace {

// SetUp deletes the minute-marker setting, so the test on the first tick can see that the tick
// writes it. day is the latest card day, key is race 1 of meeting side 1 on that day, and postTime
// is its start time as "HHmm".
class AutoAcquisitionWindow : public cardtest::CardWorld {
 protected:
  void SetUp() override {
    CardWorld::SetUp();
    DeleteSetting(kMinuteMarkerSection, kMinuteMarkerKey);
    day = currentDay();
    today = QDate::fromString(day, "yyyyMMdd");
    key = raceKey(day, 1, 1);
    postTime = scalar("SELECT 発走時間 FROM T番組データ WHERE レースキー = '" + key + "'");
  }
  // The process-end hook is replaced by a callable that does nothing, so a call to it during a
  // test has no effect.
  std::unique_ptr<frmRVMain> load() {
    auto w = std::make_unique<frmRVMain>(nullptr, &services);
    w->setProcessEnd([](int) {});
    w->Form_Load();
    return w;
  }
  QString tipOfFirstRace(frmRVMain& w) {
    // Reads the tooltip of row 1, column 3 of the card grid.
    return w.gridView()->model()->index(1, 3).data(Qt::ToolTipRole).toString();
  }

  QStringList calls;
  menutest::FakeServices services{calls};
  QString day, key, postTime;
  QDate today;
};

TEST_F(AutoAcquisitionWindow, TheTimerTicksFromLoadToUnload) {
  auto w = load();
  QTimer* timer = w->findChild<QTimer*>("timAuto");
  ASSERT_NE(timer, nullptr);
  EXPECT_TRUE(timer->isActive());
  // The timer ticks every 1000 ms.
  EXPECT_EQ(timer->interval(), 1000);
  w->setStatusText("前の表示");
  w->timAuto_Timer();  // enabled again after its work
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(w->panelText("1"), "前の表示");  // panel 1 gets its text back
  EXPECT_FALSE(GetSetting(kMinuteMarkerSection, kMinuteMarkerKey).isEmpty());
  w->close();
  EXPECT_FALSE(timer->isActive());
}

TEST_F(AutoAcquisitionWindow, PayoutsOfTheShownDayAreRequestedFromTheMenu) {
  auto w = load();
  ASSERT_EQ(w->currentDate(), day);
  // Exactly one request row is expected: mode 7 with the first race key of the shown day.
  w->menus().action("mnuGetHJ")->trigger();
  EXPECT_EQ(column("SELECT MODE & ' ' & レースキー FROM PAT通信tbl"),
            QStringList{"7 " + scalar("SELECT レースキー FROM T番組データ WHERE 年月日 = '" + day + "'")});
  w->close();
}

TEST_F(AutoAcquisitionWindow, ARequestOfTheTickIsWorkedOffByTheResidentProcessAndTheTipSaysSo) {
  // postTime must have four characters, two for hours and two for minutes. It must be read before
  // the clock is faked.
  ASSERT_EQ(postTime.size(), 4);
  const QTime post(postTime.left(2).toInt(), postTime.mid(2).toInt());
  // The clock stands 20 minutes before post, and the odds interval is 20. The tip therefore names
  // a request time equal to the current time; a post of 15:40 gives "15:20".
  testenv::FakeClock fake{QDateTime(today, post.addSecs(-20 * 60))};
  testenv::ScopedClock scopedClock{fake};
  settings().AutoOdds = "1";
  settings().OddsInterval = "20";
  auto w = load();
  const QString before = tipOfFirstRace(*w);
  EXPECT_TRUE(before.contains("自動取得: オッズ依頼 " + post.addSecs(-20 * 60).toString("HH:mm") + " / 馬体重依頼 —"))
      << before.toStdString();
  EXPECT_TRUE(before.endsWith("依頼: なし")) << before.toStdString();

  w->timAuto_Timer();
  EXPECT_TRUE(column("SELECT MODE & ' ' & レースキー FROM PAT通信tbl").contains("4 " + key));
  EXPECT_TRUE(tipOfFirstRace(*w).endsWith("依頼: オッズ 未処理")) << tipOfFirstRace(*w).toStdString();

  QProcess resident;
  // The resident program runs against the same RV database that the window writes to.
  resident.start(testenv::builtProgram("ZUVeru.exe"),
                 {"--database", settings().RvMdbPath, "--interval", "50"});
  ASSERT_TRUE(resident.waitForStarted(5000));
  QDeadlineTimer deadline(30000);
  // The loop polls until no request row is left unprocessed, or until 30 s have passed.
  while (scalar("SELECT Count(*) FROM PAT通信tbl WHERE 処理日時 Is Null") != "0" && !deadline.hasExpired())
    QThread::msleep(50);
  // Writing "END" and closing stdin ends the resident program before the result is checked.
  resident.write("END");
  resident.closeWriteChannel();
  EXPECT_TRUE(resident.waitForFinished(10000));
  EXPECT_NE(scalar("SELECT Count(*) FROM Tオッズ単複 WHERE レースキー = '" + key + "'"), "0");
  const QString after = tipOfFirstRace(*w);
  EXPECT_TRUE(after.contains("\n依頼: オッズ 処理済 ")) << after.toStdString();
  w->close();
}

}  // namespace

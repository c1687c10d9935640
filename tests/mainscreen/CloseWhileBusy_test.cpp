// The real main window closed while a data command or the minute tick waits
// for the data manager (the recorder stand-in, slowed down): the close
// waits for the running DeRuz, nothing more is started, the window then
// unloads in order; a session end stops the running DeRuz at once.
#include "CardFixture.h"

#include "FakeClocks.h"
#include "LogReader.h"
#include "MenuFakes.h"
#include "TestEnvironment.h"
#include "acquisition/AutoAcquisition.h"
#include "mainscreen/ui/frmRVMain.h"
#include "platform/AppState.h"
#include "platform/UserSettings.h"
#include "settings/AppSettings.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <functional>

using namespace rv;

namespace {

class CloseWhileBusy : public cardtest::CardWorld {
 protected:
  void SetUp() override {
    CardWorld::SetUp();
    DeleteSetting(kMinuteMarkerSection, kMinuteMarkerKey);
    marker = m_install + "/deruz-lines.txt";
    qputenv("RV_TEST_MARKER", marker.toLocal8Bit());
    ASSERT_TRUE(testenv::installProgram(testenv::helperProgram("args_recorder"), m_install + "/DeRuz.exe"));
  }
  void TearDown() override {
    for (const char* name : {"RV_TEST_MARKER", "RV_TEST_SLEEP_MS"}) qunsetenv(name);
    appState().ProgramEnding = false;
    CardWorld::TearDown();
  }
  std::unique_ptr<frmRVMain> load() {
    auto w = std::make_unique<frmRVMain>(nullptr, &services);
    w->setProcessEnd([](int) {});
    w->Form_Load();
    w->show();
    return w;
  }
  QStringList deruzLines() const {
    QFile f(marker);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
  }
  // Processes whose command line starts with this install's DeRuz.exe.
  int runningDeruz() const {
    int n = 0;
    const QString program = m_install + "/DeRuz.exe";
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs)) {
      QFile f("/proc/" + pid + "/cmdline");
      if (f.open(QIODevice::ReadOnly) && QString::fromLocal8Bit(f.readAll().split('\0').value(0)) == program) ++n;
    }
    return n;
  }
  // Runs `act` once, from the event loop, as soon as the first DeRuz has
  // written its line (it is then running).
  void onceDeruzRuns(QTimer& poll, std::function<void()> act) {
    QObject::connect(&poll, &QTimer::timeout, [this, &poll, act] {
      if (deruzLines().isEmpty()) return;
      poll.stop();
      act();
    });
    poll.start(20);
  }
  // Lets events run until the window has closed (the postponed close is
  // carried out from the event loop).
  static void waitClosed(frmRVMain& w) {
    QDeadlineTimer deadline(10000);
    while (w.isVisible() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  // Log entries written after "終了しました", by source.
  static QStringList sourcesAfterTheEnd() {
    QStringList after;
    bool ended = false;
    for (const testenv::LogEntry& e : testenv::logEntries()) {
      if (ended) after << e.source;
      if (e.source == "Form_Unload" && e.text.contains("終了しました")) ended = true;
    }
    return ended ? after : QStringList{"(no end)"};
  }

  QStringList calls;
  menutest::FakeServices services{calls};
  QString marker;
};

TEST_F(CloseWhileBusy, ACloseDuringTheDataButtonWaitsForDeRuzAndStartsNothingMore) {
  // A day without races: the data button's pack command fetches today's
  // pack first, and five more commands would follow.
  testenv::FakeClock fake{QDateTime(QDate(2031, 3, 4), QTime(10, 0))};
  testenv::ScopedClock scopedClock{fake};
  qputenv("RV_TEST_SLEEP_MS", "1500");
  auto w = load();

  struct During {
    bool stillOpen = false;
    QString panel;
  } during;
  QTimer poll;
  onceDeruzRuns(poll, [&] {
    w->close();  // the close box; Alt+F4 arrives the same way
    during.stillOpen = w->isVisible();
    during.panel = w->panelText("1");
  });
  w->commandTable().run("tlbVOZA");
  waitClosed(*w);

  EXPECT_TRUE(during.stillOpen);
  EXPECT_EQ(during.panel, "実行中の処理が終わりしだい終了します。");
  EXPECT_EQ(deruzLines(), QStringList{"VOZA|0|20310304"});
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(runningDeruz(), 0);
  EXPECT_TRUE(testenv::logContains("Form_QueryUnload", "mnuPack_Click"));
  EXPECT_FALSE(testenv::logContains("DownloadVozaData", QString()));  // the run ended normally
  EXPECT_EQ(sourcesAfterTheEnd(), QStringList{});
}

TEST_F(CloseWhileBusy, ACloseDuringTheTicksResultsRunSkipsThePayoutsRun) {
  const QString day = currentDay();
  const QString post = scalar("SELECT 発走時間 FROM T番組データ WHERE レースキー = '" + raceKey(day, 1, 1) + "'");
  ASSERT_EQ(post.size(), 4);
  settings().AutoSeiseki = "1";
  settings().SeisekiInterval = "10";
  const QTime posted(post.left(2).toInt(), post.mid(2).toInt());
  testenv::FakeClock fake{QDateTime(QDate::fromString(day, "yyyyMMdd"), posted.addSecs(10 * 60))};
  testenv::ScopedClock scopedClock{fake};
  qputenv("RV_TEST_SLEEP_MS", "1500");
  auto w = load();

  QTimer poll;
  onceDeruzRuns(poll, [&] { w->close(); });
  w->timAuto_Timer();
  waitClosed(*w);

  EXPECT_EQ(deruzLines(), QStringList{"SEC|0|" + day});  // no "HJC" after it
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(runningDeruz(), 0);
  EXPECT_EQ(sourcesAfterTheEnd(), QStringList{});
}

TEST_F(CloseWhileBusy, ASessionEndStopsTheRunningDeRuzAndEndsInOrder) {
  testenv::FakeClock fake{QDateTime(QDate(2031, 3, 4), QTime(10, 0))};
  testenv::ScopedClock scopedClock{fake};
  qputenv("RV_TEST_SLEEP_MS", "60000");
  auto w = load();

  QTimer poll;
  onceDeruzRuns(poll, [&] { w->endSession(); });
  QElapsedTimer took;
  took.start();
  w->commandTable().run("tlbVOZA");
  waitClosed(*w);

  EXPECT_LT(took.elapsed(), 15000);
  EXPECT_EQ(deruzLines().size(), 1);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(runningDeruz(), 0);
  EXPECT_TRUE(testenv::logContains("DownloadVozaData", "プログラムの終了のためDeRuzを停止しました"));
  EXPECT_TRUE(testenv::logContains("Form_Unload", "終了しました"));
  EXPECT_EQ(sourcesAfterTheEnd(), QStringList{});
}

}  // namespace

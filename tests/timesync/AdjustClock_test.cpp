// The clock adjustment at window load and the control's stored properties.
#include <gtest/gtest.h>

#include "ControlHarness.h"
#include "FakeClocks.h"
#include "ScriptedPrompter.h"
#include "platform/AppState.h"
#include "platform/UserSettings.h"
#include "settings/AppSettings.h"
#include "timesync/AdjustClock.h"
#include "timesync/SNTPControlSettings.h"

namespace {

using namespace testsntp;

// Fixture: scoped installs the fake clock for the fixture's lifetime, and target points at the
// local test server with a 200 ms time-out, so cases with no answer end quickly.
struct AdjustClockTest : ::testing::Test {
  AdjustClockTest() : scoped(fakeClock) {
    control.setTimeoutMs(200);
    target = rv::TimeServer{QStringLiteral("127.0.0.1"), server.port()};
  }
  testenv::FakeSystemClock fakeClock{kBase};
  testenv::ScopedSystemClock scoped;
  SntpTestServer server;
  rv::SNTPControl control;
  testenv::ScriptedPrompter prompter;
  rv::TimeServer target;
};

TEST_F(AdjustClockTest, RequestIsSentAtLoadExactlyWhenTimePrepareIs1) {
  const struct {
    const char* timePrepare;
    bool sent;
  } cases[] = {{"1", true}, {"0", false}, {"", false}, {"01", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.timePrepare);
    const int before = server.requests().size();
    rv::AppSettings settings;
    settings.TimePrepare = QString::fromLatin1(c.timePrepare);
    EXPECT_EQ(rv::adjustClockAtLoad(control, settings, prompter, target), c.sent);
    EventRecorder::settle(50);
    // Counted as a difference because the server persists across the loop's cases.
    EXPECT_EQ(server.requests().size() - before, c.sent ? 1 : 0);
    if (c.sent) {
      EXPECT_TRUE(control.Synchronizing());
      // Closed so the next case can start; a request still waiting would make the next start busy.
      control.SNTPClose();
    }
  }
  EXPECT_TRUE(prompter.boxes().isEmpty());
}

TEST_F(AdjustClockTest, AnswerSetsTheClockWithoutAnyBox) {
  // Moves the fake clock 40 ms on as the answer goes out, so the round trip matches
  // ControlHarness's standard exchange.
  server.setBeforeAnswer([this] { fakeClock.setNow(kBase.addMSecs(40)); });
  server.setAnswers({standardAnswer()});
  EventRecorder recorder(control);
  ASSERT_TRUE(rv::AdjustClock(control, rv::AdjustMode::Synchronize, prompter, target));
  recorder.waitForEvent();
  ASSERT_EQ(fakeClock.setCalls().size(), 1);
  // The clock's own reading at the answer (base + 40 ms) plus the 1000 ms offset gives base + 1040
  // ms.
  EXPECT_EQ(fakeClock.setCalls()[0].toUTC(), kBase.addMSecs(1040));
  EXPECT_TRUE(prompter.boxes().isEmpty());
}

TEST_F(AdjustClockTest, NoAnswerPassesSilentlyAndLeavesTheClock) {
  EventRecorder recorder(control);
  ASSERT_TRUE(rv::AdjustClock(control, rv::AdjustMode::Synchronize, prompter, target));
  recorder.waitForEvent();
  ASSERT_EQ(recorder.events().size(), 1);
  // With no answer queued the server stays silent, and the request ends at the time-out with code
  // 5.
  EXPECT_EQ(control.LastError(), 5);
  EXPECT_TRUE(fakeClock.setCalls().isEmpty());
  EXPECT_TRUE(prompter.boxes().isEmpty());
  // The window's status bar hears of it.
  EXPECT_EQ(recorder.statuses(),
            QStringList{QStringLiteral("時刻合わせに失敗しました（時刻サーバーから応答がありません）")});
}

TEST_F(AdjustClockTest, StartThatFailsShowsTheErrorBox) {
  const QString expected = QStringLiteral(
      "時刻合わせに失敗しました。\r\n"
      "インターネットに接続されていないか、\r\n"
      "ネットワークの設定により失敗した可能性があります。\r\n"
      "（企業内のネットワークなどでファイアーウォールの設定がされているなど・・・）");
  // An unresolvable host, and a request already outstanding.
  ASSERT_FALSE(rv::AdjustClock(control, rv::AdjustMode::Synchronize, prompter,
                               rv::TimeServer{QStringLiteral("no such host"), 123}));
  // Code 3 for the host that cannot be used and code 1 for the start refused while the QueryOnly
  // request is still outstanding; each shows the same box.
  EXPECT_EQ(control.LastError(), 3);
  ASSERT_TRUE(rv::AdjustClock(control, rv::AdjustMode::QueryOnly, prompter, target));
  ASSERT_FALSE(rv::AdjustClock(control, rv::AdjustMode::Synchronize, prompter, target));
  EXPECT_EQ(control.LastError(), 1);
  EXPECT_FALSE(control.Synchronizing());  // the waiting request keeps its setting

  ASSERT_EQ(prompter.boxes().size(), 2);
  for (const rv::MessageBox& box : prompter.boxes()) {
    EXPECT_EQ(box.text, expected);
    EXPECT_EQ(box.title, rv::kAppTitle);
    EXPECT_EQ(box.icon, rv::MsgIcon::Error);
    EXPECT_EQ(box.buttons, rv::MsgButtons::Ok);
  }
}

// Each case gets its own settings section, and the control starts from values unlike the expected
// ones, so a property that loading leaves untouched would show.
TEST(SNTPControlProperties, LoadedFromTheWindowSection) {
  const struct {
    const char* name;
    const char* port;  // nullptr: key missing
    const char* sync;  // nullptr: key missing
    QString expectedName;
    qint32 expectedPort;
    bool expectedSync;
  } cases[] = {
      {nullptr, nullptr, nullptr, QString(), 123, false},
      {"time.example.org", "1123", "True", QStringLiteral("time.example.org"), 1123, true},
      {"h", "abc", "False", QStringLiteral("h"), 123, false},
      {"h", "0", "-1", QStringLiteral("h"), 123, true},
      {"h", "70000", "0", QStringLiteral("h"), 123, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(n);
    // A port that is out of range or not a number falls back to 123, "-1" reads as true, "0" and
    // "False" read as false, and a missing name gives an empty name.
    const QString section = QStringLiteral("RVMain\\SntpCase%1").arg(n++);
    if (c.name) rv::SaveSetting(section, QStringLiteral("SNTPServerName"), QString::fromUtf8(c.name));
    if (c.port) rv::SaveSetting(section, QStringLiteral("SNTPServerPort"), QString::fromUtf8(c.port));
    if (c.sync) rv::SaveSetting(section, QStringLiteral("Synchronizing"), QString::fromUtf8(c.sync));
    rv::SNTPControl control;
    control.setSNTPServerName(QStringLiteral("before"));
    control.setSNTPServerPort(5);
    control.setSynchronizing(!c.expectedSync);
    rv::loadSNTPControlProperties(control, section);
    EXPECT_EQ(control.SNTPServerName(), c.expectedName);
    EXPECT_EQ(control.SNTPServerPort(), c.expectedPort);
    EXPECT_EQ(control.Synchronizing(), c.expectedSync);
  }
}

TEST(SNTPControlProperties, SavedAndLoadedBack) {
  rv::SNTPControl saved;
  saved.setSNTPServerName(QStringLiteral("ntp.example.jp"));
  saved.setSNTPServerPort(10123);
  saved.setSynchronizing(true);
  // Saved with no section argument and loaded the same way, so both use the same default section.
  rv::saveSNTPControlProperties(saved);

  rv::SNTPControl loaded;
  rv::loadSNTPControlProperties(loaded);
  EXPECT_EQ(loaded.SNTPServerName(), QStringLiteral("ntp.example.jp"));
  EXPECT_EQ(loaded.SNTPServerPort(), 10123);
  EXPECT_TRUE(loaded.Synchronizing());
}

}  // namespace

// The outside-program runner with real child programs from tests/helpers,
// waited for while a timer of the same thread keeps firing.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTimer>

#include <csignal>
#include <sys/wait.h>

#include "TestEnvironment.h"
#include "platform/ChildProcess.h"
#include "platform/Process.h"

namespace {

using std::chrono::milliseconds;

// A timer of this thread that counts its ticks: it only ticks while an
// event loop runs, so its count shows that waiting did not block.
struct Ticker {
  Ticker() {
    QObject::connect(&timer, &QTimer::timeout, [this] { ++ticks; });
    timer.start(10);
  }
  QTimer timer;
  int ticks = 0;
};

QByteArray readFile(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

TEST(ChildProcess, ReadyThenEndedWhileTheEventLoopKeepsRunning) {
  // The child copies its standard input and ends on "END", which a timer of
  // this thread writes on its fifth tick after the child is ready: the child
  // can only end if the wait keeps the event loop running.
  const QString out = testenv::freshDir(QStringLiteral("runner")) + QStringLiteral("/bytes.bin");
  rv::ChildProcess child;
  QStringList events;
  QTimer timer;
  int ticks = 0;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (++ticks == 5) rv::WriteToPipe(child.pipeWrite(), QStringLiteral("END"));
  });
  QObject::connect(&child, &rv::ChildProcess::ready, [&] {
    events << QStringLiteral("ready");
    timer.start(10);
  });
  QObject::connect(&child, &rv::ChildProcess::ended,
                   [&](int code) { events << QStringLiteral("ended %1").arg(code); });

  ASSERT_TRUE(child.start(testenv::helperProgram(QStringLiteral("pipe_recorder")) + QStringLiteral(" \"") +
                              out + QLatin1Char('"'),
                          rv::kShowNoActivate));
  ASSERT_GT(child.processId(), 0);
  ASSERT_GT(child.pipeWrite(), 2);
  EXPECT_TRUE(events.isEmpty());  // both come from the event loop

  EXPECT_TRUE(child.waitForEnded(milliseconds(20000)));
  EXPECT_EQ(events, (QStringList{"ready", "ended 0"}));
  EXPECT_TRUE(child.hasEnded());
  EXPECT_GE(ticks, 5);
  EXPECT_EQ(readFile(out), QByteArray("END"));
  // Reaped: no zombie is left behind.
  EXPECT_EQ(waitpid(static_cast<pid_t>(child.processId()), nullptr, WNOHANG), -1);
}

TEST(ChildProcess, TimeOutLeavesTheProgramRunningAndALaterWaitSeesItsEnd) {
  rv::ChildProcess child;
  Ticker ticker;
  int endedSignals = 0;
  QObject::connect(&child, &rv::ChildProcess::ended, [&] { ++endedSignals; });
  ASSERT_TRUE(child.start(testenv::helperProgram(QStringLiteral("sleeper")) + QStringLiteral(" 30000"),
                          rv::kShowDefault));

  EXPECT_FALSE(child.waitForEnded(milliseconds(200)));
  EXPECT_FALSE(child.hasEnded());
  EXPECT_TRUE(child.isReady());
  EXPECT_EQ(endedSignals, 0);
  EXPECT_GT(ticker.ticks, 0);
  int pipeWrite = 0;
  EXPECT_TRUE(rv::IsProcessAlive(child.processId(), pipeWrite));

  ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
  EXPECT_TRUE(child.waitForEnded(milliseconds(10000)));
  EXPECT_EQ(endedSignals, 1);
  EXPECT_EQ(child.exitCode(), -1);  // killed, not exited
  EXPECT_TRUE(child.waitForEnded());  // already ended: returns at once
  EXPECT_EQ(endedSignals, 1);
}

TEST(ChildProcess, ExitCodeOfTheProgramAndNoSignalsForOneThatCannotStart) {
  rv::ChildProcess missing;
  int signals = 0;
  QObject::connect(&missing, &rv::ChildProcess::ready, [&] { ++signals; });
  QObject::connect(&missing, &rv::ChildProcess::ended, [&] { ++signals; });
  EXPECT_FALSE(missing.start(testenv::rootDir() + QStringLiteral("/NoSuch.exe"), rv::kShowDefault));
  EXPECT_FALSE(missing.waitForEnded(milliseconds(50)));
  EXPECT_EQ(signals, 0);

  // touch_marker ends with 2 when it has no marker to write.
  qunsetenv("RV_TEST_MARKER");
  rv::ChildProcess child;
  ASSERT_TRUE(child.start(testenv::helperProgram(QStringLiteral("touch_marker")), rv::kShowDefault));
  EXPECT_TRUE(child.waitForEnded());
  EXPECT_EQ(child.exitCode(), 2);
}

TEST(ChildProcess, WatchingAProcessStartedElsewhere) {
  qint64 pid = 0;
  int pipeWrite = 0;
  ASSERT_TRUE(rv::RunWithPipe(testenv::helperProgram(QStringLiteral("sleeper")) + QStringLiteral(" 100"), pid,
                              pipeWrite, rv::kShowDefault, false));
  rv::ChildProcess watched;
  bool ready = false;
  QObject::connect(&watched, &rv::ChildProcess::ready, [&] { ready = true; });
  ASSERT_TRUE(watched.watch(pid));
  EXPECT_EQ(watched.pipeWrite(), 0);  // the pipe stays the starter's
  EXPECT_TRUE(watched.waitForEnded(milliseconds(10000)));
  EXPECT_FALSE(ready);
  EXPECT_GT(pipeWrite, 0);
  EXPECT_FALSE(rv::IsProcessAlive(pid, pipeWrite));  // gone; its pipe is closed now
  EXPECT_EQ(pipeWrite, 0);

  // A process that is gone already ends at once.
  EXPECT_TRUE(rv::waitForProcessEnd(pid, milliseconds(10000)));
  EXPECT_FALSE(watched.watch(pid));  // one watch per object
}

}  // namespace

// Process helpers with real child programs from tests/helpers.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "platform/Process.h"

namespace {

QByteArray readFile(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

// Polls IsProcessAlive until the process has gone (at most ~10 s).
bool waitUntilGone(qint64 pid, int& pipeWrite) {
  for (int i = 0; i < 1000; ++i) {
    if (!rv::IsProcessAlive(pid, pipeWrite)) return true;
    QThread::msleep(10);
  }
  return false;
}

bool fdIsOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

QString quoted(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

TEST(RunWithPipe, PipeCarriesSingleByteCharactersOnly) {
  const struct {
    QString text;
    QByteArray bytes;
  } cases[] = {
      {QStringLiteral("END"), QByteArray("\x45\x4E\x44")},
      {QStringLiteral("停E止ND"), QByteArray("END")},               // kanji skipped
      {QStringLiteral("ｱ漢A\nEND"), QByteArray("\xB1" "A\nEND")},  // half-width kana is one byte
  };
  for (const auto& c : cases) {
    // A folder with a blank checks that quoted words stay together.
    const QString out = testenv::freshDir(QStringLiteral("pipe out")) + QStringLiteral("/bytes.bin");
    qint64 pid = 0;
    int pipeWrite = 0;
    ASSERT_TRUE(rv::RunWithPipe(testenv::helperProgram(QStringLiteral("pipe_recorder")) +
                                    QLatin1Char(' ') + quoted(out),
                                pid, pipeWrite, rv::kShowNoActivate, false));
    ASSERT_GT(pid, 0);
    ASSERT_GT(pipeWrite, 2);
    EXPECT_TRUE(rv::IsProcessAlive(pid, pipeWrite));
    rv::WriteToPipe(pipeWrite, c.text);
    ASSERT_TRUE(waitUntilGone(pid, pipeWrite));
    EXPECT_EQ(pipeWrite, 0);
    EXPECT_EQ(readFile(out), c.bytes);
  }
}

TEST(RunWithPipe, WaitingFormReturnsAfterTheChildEndedAndKeepsEventsRunning) {
  // A timer of this thread only ticks while an event loop runs.
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(10);
  qint64 pid = 0;
  int pipeWrite = 0;
  ASSERT_TRUE(rv::RunWithPipe(testenv::helperProgram(QStringLiteral("sleeper")) +
                                  QStringLiteral(" 350"),
                              pid, pipeWrite, rv::kShowDefault, true));
  EXPECT_GT(ticks, 0);
  const int fd = pipeWrite;
  EXPECT_FALSE(rv::IsProcessAlive(pid, pipeWrite));  // already ended and reaped
  EXPECT_EQ(pipeWrite, 0);
  EXPECT_FALSE(fdIsOpen(fd));
}

TEST(RunWithPipe, MissingProgramIsNotCreated) {
  qint64 pid = 7;
  int pipeWrite = 7;
  EXPECT_FALSE(rv::RunWithPipe(testenv::rootDir() + QStringLiteral("/NoSuch.exe"), pid, pipeWrite,
                               rv::kShowDefault, false));
  EXPECT_EQ(pid, 0);
  EXPECT_EQ(pipeWrite, 0);
  EXPECT_FALSE(rv::RunWithPipe(QString(), pid, pipeWrite, rv::kShowDefault, false));
}

TEST(RunWithPipe, BareProgramNameIsFoundInTheInstallFolder) {
  const QString dir = testenv::freshDir(QStringLiteral("install"));
  QFile::copy(testenv::helperProgram(QStringLiteral("sleeper")), dir + QStringLiteral("/Resident.exe"));
  const QString savedCwd = QDir::currentPath();
  QDir::setCurrent(dir);
  qint64 pid = 0;
  int pipeWrite = 0;
  const bool started = rv::RunWithPipe(QStringLiteral("Resident.exe 10"), pid, pipeWrite,
                                       rv::kShowNoActivate, true);
  QDir::setCurrent(savedCwd);
  EXPECT_TRUE(started);
  rv::IsProcessAlive(pid, pipeWrite);
}

TEST(IsProcessAlive, RunningThenKilledChild) {
  qint64 pid = 0;
  int pipeWrite = 0;
  ASSERT_TRUE(rv::RunWithPipe(testenv::helperProgram(QStringLiteral("sleeper")), pid, pipeWrite,
                              rv::kShowDefault, false));
  EXPECT_TRUE(rv::IsProcessAlive(pid, pipeWrite));
  EXPECT_NE(pipeWrite, 0);
  kill(static_cast<pid_t>(pid), SIGKILL);
  EXPECT_TRUE(waitUntilGone(pid, pipeWrite));
  EXPECT_EQ(pipeWrite, 0);
  // The child was reaped, not left as a zombie.
  EXPECT_EQ(waitpid(static_cast<pid_t>(pid), nullptr, WNOHANG), -1);
}

TEST(IsProcessAlive, UnknownProcessClosesThePipe) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  int pipeWrite = fds[1];
  EXPECT_FALSE(rv::IsProcessAlive(0x3ffffff0, pipeWrite));
  EXPECT_EQ(pipeWrite, 0);
  EXPECT_FALSE(fdIsOpen(fds[1]));
  close(fds[0]);
  int none = 0;
  EXPECT_FALSE(rv::IsProcessAlive(0, none));
  EXPECT_EQ(none, 0);
}

TEST(WriteToPipe, WritingToAnEndedChildDoesNotEndThisProcess) {
  ASSERT_EQ(signal(SIGPIPE, SIG_DFL), SIG_DFL);  // an unmended write would kill us
  qint64 pid = 0;
  int pipeWrite = 0;
  ASSERT_TRUE(rv::RunWithPipe(testenv::helperProgram(QStringLiteral("sleeper")) +
                                  QStringLiteral(" 0"),
                              pid, pipeWrite, rv::kShowDefault, true));
  ASSERT_GT(pipeWrite, 0);  // the child has gone, the write end is still open
  rv::WriteToPipe(pipeWrite, QStringLiteral("END"));
  rv::WriteToPipe(pipeWrite, QStringLiteral("END"));
  sigset_t pending;
  sigpending(&pending);
  EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
  rv::IsProcessAlive(pid, pipeWrite);
  EXPECT_EQ(pipeWrite, 0);
  rv::WriteToPipe(0, QStringLiteral("END"));  // no pipe: nothing happens
}

TEST(ShellIfNotRunning, NameSearchedForTheCommandLine) {
  const struct {
    const char* commandLine;
    const char* name;
  } cases[] = {
      {"/opt/iron/RODidod.exe", "RODidod"},
      {"RODidod.exe", "RODidod"},
      {"C:\\Iron\\RVView.exe", "RVView"},
      {"RODidod.exe /AUTO", ""},  // the last path part is "AUTO": nothing left to find
      {"RVToday.exe -x", "RVToday.ex"},  // arguments spoil the name
      {"abcd", ""},
      {"\"/opt/iron harvester/RODidod.exe\"", "RODidod"},  // one quoted word: read without quotes
  };
  for (const auto& c : cases)
    EXPECT_EQ(rv::programNameToFind(QLatin1String(c.commandLine)), QLatin1String(c.name))
        << c.commandLine;
  EXPECT_EQ(rv::processNameOf(getpid()), QStringLiteral("test_platform"));
  EXPECT_EQ(rv::processNameOf(0x3ffffff0), QString());
}

TEST(ShellIfNotRunning, RunningProgramIsNotStartedAgainButWithArgumentsItIs) {
  // A unique name, so that other test programs running at the same time
  // cannot interfere.
  const QString dir = testenv::freshDir(QStringLiteral("suite"));
  const QString name = QStringLiteral("RODid%1").arg(getpid() % 100000);
  const QString program = dir + QLatin1Char('/') + name + QStringLiteral(".exe");
  ASSERT_TRUE(QFile::copy(testenv::helperProgram(QStringLiteral("sleeper")), program));

  const qint64 first = rv::ShellIfNotRunning(program, rv::kShowNormal);
  ASSERT_GT(first, 0);
  EXPECT_EQ(rv::ShellIfNotRunning(program, rv::kShowNormal), 0);
  // A process whose name is the upper-case form is found for any spelling.
  const QString upper = dir + QLatin1Char('/') + name.toUpper() + QStringLiteral(".exe");
  ASSERT_TRUE(QFile::copy(testenv::helperProgram(QStringLiteral("sleeper")), upper));
  const qint64 upperPid = rv::ShellIfNotRunning(upper, rv::kShowNormal);
  ASSERT_GT(upperPid, 0);
  EXPECT_EQ(rv::ShellIfNotRunning(dir + QLatin1Char('/') + name.toLower() + QStringLiteral(".exe"),
                                  rv::kShowNormal),
            0);
  const qint64 withArgs = rv::ShellIfNotRunning(program + QStringLiteral(" /AUTO"), rv::kShowNormal);
  EXPECT_GT(withArgs, 0);
  EXPECT_NE(withArgs, first);

  for (qint64 pid : {first, upperPid, withArgs}) {
    kill(static_cast<pid_t>(pid), SIGKILL);
    int none = 0;
    EXPECT_TRUE(waitUntilGone(pid, none));
  }
  // Once it has ended it is started again.
  const qint64 again = rv::ShellIfNotRunning(program, rv::kShowNormal);
  EXPECT_GT(again, 0);
  kill(static_cast<pid_t>(again), SIGKILL);
  int none = 0;
  waitUntilGone(again, none);
}

TEST(ShellIfNotRunning, MissingProgramReturnsZero) {
  EXPECT_EQ(rv::ShellIfNotRunning(testenv::rootDir() + QStringLiteral("/Absent.exe"),
                                  rv::kShowNormal),
            0);
}

}  // namespace

TEST(QuoteCommandWord, AWordStaysOneWordWhenTheCommandLineIsSplit) {
  for (const char* word : {"/opt/iron/RVView.exe", "/home/u/Iron Harvester/DeRuz.exe", "tab\there", "say \"hi\"", "20240106"}) {
    const QString w = QString::fromUtf8(word);
    EXPECT_EQ(QProcess::splitCommand(rv::quoteCommandWord(w) + QStringLiteral(" x")), (QStringList{w, QStringLiteral("x")}))
        << word;
  }
}

// Process helpers with real child programs from tests/helpers.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "platform/Process.h"

namespace {

// The result of open is not checked; a missing output file reads as empty and so just fails the
// comparison.
QByteArray readFile(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

// Polls IsProcessAlive until the process has gone (at most ~10 s).
bool waitUntilGone(qint64 pid, int& pipeWrite) {
  // pipeWrite is passed by reference because IsProcessAlive closes the descriptor and sets it to 0
  // once the process has gone.
  for (int i = 0; i < 1000; ++i) {
    if (!rv::IsProcessAlive(pid, pipeWrite)) return true;
    QThread::msleep(10);
  }
  return false;
}

// F_GETFD fails with -1 for a descriptor that is not open, which tells whether IsProcessAlive
// closed it.
bool fdIsOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

// Wrapping a path in double quotes keeps a path with blanks as one word of the command line.
QString quoted(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

// Each case pairs the text written with the exact bytes the recorder must receive; characters that
// do not fit in one byte are skipped.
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
    // The recorder writes what arrives on its input to the file named as its argument; false means
    // RunWithPipe returns at once without waiting.
    ASSERT_TRUE(rv::RunWithPipe(testenv::helperProgram(QStringLiteral("pipe_recorder")) +
                                    QLatin1Char(' ') + quoted(out),
                                pid, pipeWrite, rv::kShowNoActivate, false));
    ASSERT_GT(pid, 0);
    // A descriptor above 2 shows that the pipe did not take the place of standard input, output or
    // error.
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
  // With the last argument true, RunWithPipe returns only after the child has ended, but events
  // keep being processed meanwhile, which the timer's ticks prove.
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
  // Both outputs start at 7, so the checks show that a failed start resets them to 0.
  qint64 pid = 7;
  int pipeWrite = 7;
  EXPECT_FALSE(rv::RunWithPipe(testenv::rootDir() + QStringLiteral("/NoSuch.exe"), pid, pipeWrite,
                               rv::kShowDefault, false));
  EXPECT_EQ(pid, 0);
  EXPECT_EQ(pipeWrite, 0);
  // An empty command line also fails.
  EXPECT_FALSE(rv::RunWithPipe(QString(), pid, pipeWrite, rv::kShowDefault, false));
}

TEST(RunWithPipe, BareProgramNameIsFoundInTheInstallFolder) {
  const QString dir = testenv::freshDir(QStringLiteral("install"));
  QFile::copy(testenv::helperProgram(QStringLiteral("sleeper")), dir + QStringLiteral("/Resident.exe"));
  const QString savedCwd = QDir::currentPath();
  // The copy's folder is made the working directory, so the bare name "Resident.exe" is resolved
  // there.
  QDir::setCurrent(dir);
  qint64 pid = 0;
  int pipeWrite = 0;
  const bool started = rv::RunWithPipe(QStringLiteral("Resident.exe 10"), pid, pipeWrite,
                                       rv::kShowNoActivate, true);
  // The directory is restored before any check so that a failure does not leave the process in the
  // temporary folder.
  QDir::setCurrent(savedCwd);
  EXPECT_TRUE(started);
  // Called only to reap the child and close its pipe; the result is not needed.
  rv::IsProcessAlive(pid, pipeWrite);
}

TEST(IsProcessAlive, RunningThenKilledChild) {
  qint64 pid = 0;
  int pipeWrite = 0;
  ASSERT_TRUE(rv::RunWithPipe(testenv::helperProgram(QStringLiteral("sleeper")), pid, pipeWrite,
                              rv::kShowDefault, false));
  EXPECT_TRUE(rv::IsProcessAlive(pid, pipeWrite));
  EXPECT_NE(pipeWrite, 0);
  // SIGKILL cannot be caught, so the child ends at once; the loop then has to notice it and close
  // the pipe.
  kill(static_cast<pid_t>(pid), SIGKILL);
  EXPECT_TRUE(waitUntilGone(pid, pipeWrite));
  EXPECT_EQ(pipeWrite, 0);
  // The child was reaped, not left as a zombie.
  EXPECT_EQ(waitpid(static_cast<pid_t>(pid), nullptr, WNOHANG), -1);
}

TEST(IsProcessAlive, UnknownProcessClosesThePipe) {
  // A pipe with no child behind it: the id refers to no child of this test, so the call must still
  // close the write end.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  int pipeWrite = fds[1];
  EXPECT_FALSE(rv::IsProcessAlive(0x3ffffff0, pipeWrite));
  EXPECT_EQ(pipeWrite, 0);
  EXPECT_FALSE(fdIsOpen(fds[1]));
  // Only the write end belongs to IsProcessAlive; the read end is closed here.
  close(fds[0]);
  int none = 0;
  // Without a process id and without a pipe the answer is false and the 0 is left untouched.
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
  // The child has already ended, so each write has no reader; writing twice also covers a write
  // after one that has already failed.
  rv::WriteToPipe(pipeWrite, QStringLiteral("END"));
  rv::WriteToPipe(pipeWrite, QStringLiteral("END"));
  sigset_t pending;
  sigpending(&pending);
  // No SIGPIPE may be waiting, so the write did not leave the signal to be delivered.
  EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
  // Closes the still-open write end and reaps the child.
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
  // The running test binary itself is named test_platform; an id with no process gives an empty
  // name.
  EXPECT_EQ(rv::processNameOf(getpid()), QStringLiteral("test_platform"));
  EXPECT_EQ(rv::processNameOf(0x3ffffff0), QString());
}

TEST(ShellIfNotRunning, RunningProgramIsNotStartedAgainButWithArgumentsItIs) {
  // A unique name, so that other test programs running at the same time
  // cannot interfere.
  const QString dir = testenv::freshDir(QStringLiteral("suite"));
  // The remainder keeps the number at five digits at most.
  const QString name = QStringLiteral("RODid%1").arg(getpid() % 100000);
  const QString program = dir + QLatin1Char('/') + name + QStringLiteral(".exe");
  ASSERT_TRUE(QFile::copy(testenv::helperProgram(QStringLiteral("sleeper")), program));

  const qint64 first = rv::ShellIfNotRunning(program, rv::kShowNormal);
  ASSERT_GT(first, 0);
  // The first copy is still running, so the same command line is not started again and 0 comes
  // back.
  EXPECT_EQ(rv::ShellIfNotRunning(program, rv::kShowNormal), 0);
  // A process whose name is the upper-case form is found for any spelling.
  const QString upper = dir + QLatin1Char('/') + name.toUpper() + QStringLiteral(".exe");
  ASSERT_TRUE(QFile::copy(testenv::helperProgram(QStringLiteral("sleeper")), upper));
  const qint64 upperPid = rv::ShellIfNotRunning(upper, rv::kShowNormal);
  ASSERT_GT(upperPid, 0);
  EXPECT_EQ(rv::ShellIfNotRunning(dir + QLatin1Char('/') + name.toLower() + QStringLiteral(".exe"),
                                  rv::kShowNormal),
            0);
  // With " /AUTO" the name to find is empty, so nothing counts as running and a second process is
  // started.
  const qint64 withArgs = rv::ShellIfNotRunning(program + QStringLiteral(" /AUTO"), rv::kShowNormal);
  EXPECT_GT(withArgs, 0);
  EXPECT_NE(withArgs, first);

  // Each started copy is killed and then reaped through IsProcessAlive, with no pipe to close.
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

TEST(ShellIfNotRunning, OnlyOwnProcessesOfTheProgramsFolderCount) {
  const qint64 me = 1000, other = 1001;
  rv::ProgramLocation install;
  install.file = QStringLiteral("/opt/iron/RVView.exe");
  install.folder = QStringLiteral("/opt/iron");
  install.target = QStringLiteral("/opt/iron/RVView.exe");
  rv::ProgramLocation linked;  // the installed file is a link into a build folder
  linked.file = QStringLiteral("/opt/iron/RVView.exe");
  linked.folder = QStringLiteral("/opt/iron");
  linked.target = QStringLiteral("/src/build/rvview");
  // Builds the facts countsAsRunning decides on, so each case runs without a real process.
  auto probe = [](int signalError, bool zombie, qint64 uid, const char* exe) {
    rv::ProcessProbe p;
    p.signalError = signalError;
    p.zombie = zombie;
    p.uid = uid;
    p.exe = QString::fromUtf8(exe);
    return p;
  };
  // In these cases a process counts only with no signal error, not a zombie, the caller's uid, a
  // readable executable, and either that executable in the program's own folder under the searched
  // name or its upper-case form, or equal to the link target; the last case shows a matching
  // target is still refused when the name does not match.
  const struct {
    rv::ProcessProbe probe;
    const rv::ProgramLocation* program;
    const char* name;
    bool running;
  } cases[] = {
      {probe(0, false, me, "/opt/iron/RVView.exe"), &install, "RVView", true},
      {probe(0, false, me, "/opt/iron/RVVIEW.EXE"), &install, "RVView", true},  // the upper-case form
      {probe(0, false, me, "/opt/iron/RVView.exe"), &install, "", false},       // arguments: nothing to find
      {probe(0, false, me, "/home/dev/build/RVView.exe"), &install, "RVView", false},  // another installation
      {probe(0, false, me, "/opt/iron/old/RVView.exe"), &install, "RVView", false},    // a sub-folder is another folder
      {probe(0, false, other, "/opt/iron/RVView.exe"), &install, "RVView", false},     // another user
      {probe(EPERM, false, -1, ""), &install, "RVView", false},                        // may not be signalled
      {probe(0, true, me, "/opt/iron/RVView.exe"), &install, "RVView", false},         // ended
      {probe(0, false, me, ""), &install, "RVView", false},                            // executable unreadable
      {probe(0, false, -1, "/opt/iron/RVView.exe"), &install, "RVView", false},        // owner unknown
      {probe(0, false, me, "/opt/iron/RVMapi.exe"), &install, "RVView", false},        // another program
      {probe(0, false, me, "/src/build/rvview"), &linked, "RVView", true},   // runs the linked file
      {probe(0, false, me, "/src/build/rvview"), &install, "RVView", false},  // the same file elsewhere, unlinked
      {probe(0, false, me, "/src/build/rvview"), &linked, "RVView.ex", false},  // the name rule still holds
  };
  for (const auto& c : cases)
    EXPECT_EQ(rv::countsAsRunning(c.probe, me, QString::fromUtf8(c.name), *c.program), c.running)
        << c.probe.exe.toStdString() << " uid " << c.probe.uid << " name " << c.name;
}

TEST(ShellIfNotRunning, TheSameProgramOfAnotherFolderDoesNotBlockTheStart) {
  const QString name = QStringLiteral("RVVw%1").arg(getpid() % 100000);
  const QString elsewhere = testenv::freshDir(QStringLiteral("other build")) + QLatin1Char('/') + name + QStringLiteral(".exe");
  const QString ours = testenv::freshDir(QStringLiteral("install")) + QLatin1Char('/') + name + QStringLiteral(".exe");
  ASSERT_TRUE(QFile::copy(testenv::helperProgram(QStringLiteral("sleeper")), elsewhere));
  ASSERT_TRUE(QFile::copy(testenv::helperProgram(QStringLiteral("sleeper")), ours));
  const QString linkDir = testenv::freshDir(QStringLiteral("linked"));
  const QString linked = linkDir + QLatin1Char('/') + name + QStringLiteral(".exe");
  ASSERT_TRUE(QFile::link(ours, linked));

  // The copy in the other folder is started directly, so it runs while ours is asked for; the
  // folder names contain blanks, hence quoteCommandWord.
  const qint64 other = rv::StartProgram(rv::quoteCommandWord(elsewhere), rv::kShowNormal);
  ASSERT_GT(other, 0);
  // The running copy elsewhere must not block our own program, so a second, different process
  // starts.
  const qint64 started = rv::ShellIfNotRunning(rv::quoteCommandWord(ours), rv::kShowNormal);
  EXPECT_GT(started, 0);
  EXPECT_NE(started, other);
  // Now our own copy is running, so a second request returns 0.
  EXPECT_EQ(rv::ShellIfNotRunning(rv::quoteCommandWord(ours), rv::kShowNormal), 0);
  // An install folder whose program is a link to the running file finds it.
  EXPECT_EQ(rv::ShellIfNotRunning(rv::quoteCommandWord(linked), rv::kShowNormal), 0);

  for (qint64 pid : {other, started}) {
    // A start that failed left 0, and there is nothing to kill.
    if (pid <= 0) continue;
    kill(static_cast<pid_t>(pid), SIGKILL);
    int none = 0;
    EXPECT_TRUE(waitUntilGone(pid, none));
  }
}

// In these cases a known start time outranks the executable: the same start under another
// executable counts, since the program replaced itself by exec, while a later start does not;
// without a start time the executable decides, and an empty identity accepts any live process of
// the caller.
TEST(IsProcessAlive, OnlyALiveProcessOfThisUserRunningTheStartedProgramCounts) {
  const qint64 me = 1000, other = 1001;
  const rv::ProcessIdentity resident{QStringLiteral("/opt/iron/ZUVeru.exe"), 4711};
  const rv::ProcessIdentity any;
  auto probe = [](int signalError, bool zombie, qint64 uid, const char* exe, qint64 start) {
    rv::ProcessProbe p;
    p.signalError = signalError;
    p.zombie = zombie;
    p.uid = uid;
    p.exe = QString::fromUtf8(exe);
    p.startTime = start;
    return p;
  };
  const struct {
    rv::ProcessProbe probe;
    const rv::ProcessIdentity* expected;
    bool alive;
  } cases[] = {
      {probe(0, false, me, "/opt/iron/ZUVeru.exe", 4711), &resident, true},
      {probe(EPERM, false, -1, "", -1), &resident, false},  // another user's process took the id
      {probe(EPERM, false, -1, "", -1), &any, false},
      {probe(ESRCH, false, -1, "", -1), &resident, false},  // gone
      {probe(0, false, other, "/opt/iron/ZUVeru.exe", 4711), &resident, false},  // signalled as root
      {probe(0, false, me, "/usr/bin/sleep", 9000), &resident, false},           // another program
      {probe(0, false, me, "/opt/iron/ZUVeru.exe", 9000), &resident, false},     // started again later
      {probe(0, false, me, "/usr/bin/sleep", 4711), &resident, true},            // it replaced itself by exec
      {probe(0, false, me, "/usr/bin/sleep", -1), &resident, false},             // no start time: the executable decides
      {probe(0, false, me, "/opt/iron/ZUVeru.exe", -1), &resident, true},
      {probe(0, true, me, "/opt/iron/ZUVeru.exe", 4711), &resident, false},      // ended, not reaped
      {probe(0, false, me, "/usr/bin/sleep", 9000), &any, true},                 // no identity asked for
      {probe(0, false, other, "/usr/bin/sleep", 9000), &any, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rv::isOwnLiveProcess(c.probe, me, *c.expected), c.alive)
        << c.probe.exe.toStdString() << " signal " << c.probe.signalError << " uid " << c.probe.uid;
}

TEST(IsProcessAlive, AProcessIdNowRunningAnotherProgramIsNotTheStartedOne) {
  qint64 pid = 0;
  int pipeWrite = 0;
  ASSERT_TRUE(rv::RunWithPipe(testenv::helperProgram(QStringLiteral("sleeper")), pid, pipeWrite,
                              rv::kShowDefault, false));
  // The identity records the canonical path of the executable and the start time, read while the
  // child is known to be running.
  const rv::ProcessIdentity started = rv::processIdentityOf(pid);
  EXPECT_EQ(started.exe, QFileInfo(testenv::helperProgram(QStringLiteral("sleeper"))).canonicalFilePath());
  EXPECT_GT(started.startTime, 0);
  EXPECT_TRUE(rv::IsProcessAlive(pid, pipeWrite, started));
  EXPECT_NE(pipeWrite, 0);

  // The same id as if it had been given to another program, or to a later
  // start of the same program.
  const rv::ProcessIdentity otherProgram{QStringLiteral("/opt/iron/ZUVeru.exe"), -1};
  const rv::ProcessIdentity laterStart{started.exe, started.startTime + 1};
  int copy = dup(pipeWrite);
  EXPECT_FALSE(rv::IsProcessAlive(pid, copy, otherProgram));
  EXPECT_EQ(copy, 0);
  copy = dup(pipeWrite);
  EXPECT_FALSE(rv::IsProcessAlive(pid, copy, laterStart));
  EXPECT_EQ(copy, 0);

  int none = 0;
  // The test process is not a child of itself, yet it is a live process of the same user and
  // counts.
  EXPECT_TRUE(rv::IsProcessAlive(getpid(), none));  // not a child, but ours

  kill(static_cast<pid_t>(pid), SIGKILL);
  // Waiting with the real pipeWrite also closes it and reaps the child.
  EXPECT_TRUE(waitUntilGone(pid, pipeWrite));
}

TEST(ShellIfNotRunning, MissingProgramReturnsZero) {
  // A file that does not exist cannot be started, and 0 comes back as for a running program.
  EXPECT_EQ(rv::ShellIfNotRunning(testenv::rootDir() + QStringLiteral("/Absent.exe"),
                                  rv::kShowNormal),
            0);
}

}  // namespace

TEST(QuoteCommandWord, AWordStaysOneWordWhenTheCommandLineIsSplit) {
  // Each word, including one with a tab, a blank or embedded double quotes, must come back from
  // QProcess::splitCommand as one argument followed by "x".
  for (const char* word : {"/opt/iron/RVView.exe", "/home/u/Iron Harvester/DeRuz.exe", "tab\there", "say \"hi\"", "20240106"}) {
    const QString w = QString::fromUtf8(word);
    EXPECT_EQ(QProcess::splitCommand(rv::quoteCommandWord(w) + QStringLiteral(" x")), (QStringList{w, QStringLiteral("x")}))
        << word;
  }
}

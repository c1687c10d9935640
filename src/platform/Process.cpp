// Process start, liveness, pipe writes and the process-list walk on POSIX.
//
// Children are made with posix_spawn. Descriptors made here carry
// FD_CLOEXEC, so one child never inherits the pipe of another (a resident
// process would otherwise never see its pipe close). The children get
// default signal handling and an empty signal mask whatever this process
// has set. SIGPIPE is blocked in the writing thread around a pipe write and
// a pending one is consumed, so a reader that has gone cannot end us.
#include "platform/Process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "platform/ChildProcess.h"
#include "platform/Cp932.h"
#include "platform/Log.h"
#include "platform/AppState.h"

extern char** environ;

namespace rv {

namespace {

// Moves `fd` to a number above 2 (keeping FD_CLOEXEC) so that it can never
// be taken for a standard stream or for "no pipe".
int aboveStandardStreams(int fd) {
  if (fd > 2) return fd;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  close(fd);
  return moved;
}

// The program file for a bare name: program folder, current directory,
// this program's folder, then PATH.
QString resolveProgram(const QString& program) {
  if (program.contains(QLatin1Char('/'))) return program;
  QStringList folders;
  if (!appState().ProgramDir.isEmpty()) folders << appState().ProgramDir;
  folders << QDir::currentPath();
  if (QCoreApplication::instance() != nullptr) folders << QCoreApplication::applicationDirPath();
  for (const QString& folder : folders) {
    const QFileInfo candidate(QDir(folder).filePath(program));
    if (candidate.isFile() && candidate.isExecutable()) return candidate.absoluteFilePath();
  }
  const QString onPath = QStandardPaths::findExecutable(program);
  return onPath.isEmpty() ? program : onPath;
}

// Spawns `commandLine` with `stdinFd` (or this process's standard input when
// -1) as its standard input. Returns the pid, or 0 with `error` set.
pid_t spawn(const QString& commandLine, int stdinFd, int* error) {
  const QStringList words = QProcess::splitCommand(commandLine);
  if (words.isEmpty()) {
    *error = ENOENT;
    return 0;
  }
  const QByteArray program = QFile::encodeName(resolveProgram(words.first()));
  std::vector<QByteArray> argBytes;
  for (const QString& w : words) argBytes.push_back(w.toLocal8Bit());
  std::vector<char*> argv;
  for (QByteArray& a : argBytes) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdinFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdinFd, STDIN_FILENO);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int sig : {SIGPIPE, SIGCHLD, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2})
    sigaddset(&defaults, sig);
  sigset_t emptyMask;
  sigemptyset(&emptyMask);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setsigmask(&attr, &emptyMask);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK |
                                      POSIX_SPAWN_SETPGROUP);

  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program.constData(), &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    *error = rc;
    return 0;
  }
  return pid;
}

// Children started without a pipe that nobody waits for; reaped when the
// process list is next walked so that they do not linger as zombies.
std::vector<pid_t>& unwaitedChildren() {
  static std::vector<pid_t> pids;
  return pids;
}

void reapUnwaitedChildren() {
  std::vector<pid_t>& pids = unwaitedChildren();
  std::erase_if(pids, [](pid_t pid) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    return r == pid || (r < 0 && errno == ECHILD);
  });
}

// The fields of /proc/PID/stat that follow the program name, from field 3
// (the state) on; empty when the file cannot be read.
QList<QByteArray> statFieldsOf(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return {};
  const QByteArray line = stat.readAll();
  const qsizetype close = line.lastIndexOf(')');  // the name may hold blanks and ")"
  if (close < 0) return {};
  return line.mid(close + 2).simplified().split(' ');
}

// The state field (3) says "Z": ended, not yet reaped.
bool isZombieState(const QList<QByteArray>& statFields) {
  return !statFields.isEmpty() && statFields.front().startsWith('Z');
}

// Field 22 (the start in clock ticks after boot); -1 when unknown.
qint64 startTimeField(const QList<QByteArray>& statFields) {
  constexpr int kStartTime = 22 - 3;  // the fields after the name start with field 3
  if (statFields.size() <= kStartTime) return -1;
  bool ok = false;
  const qint64 start = statFields.at(kStartTime).toLongLong(&ok);
  return ok ? start : -1;
}

bool isZombie(qint64 pid) { return isZombieState(statFieldsOf(pid)); }

QString baseProgramName(QString name) {
  const qsizetype cut = std::max({name.lastIndexOf(QLatin1Char('/')),
                                  name.lastIndexOf(QLatin1Char('\\')),
                                  name.lastIndexOf(QLatin1Char(':'))});
  name = name.mid(cut + 1);
  const qsizetype dot = name.indexOf(QLatin1Char('.'));
  return dot < 0 ? name : name.left(dot);
}

void closePipe(int& pipeWrite) {
  if (pipeWrite > 0) close(pipeWrite);
  pipeWrite = 0;
}

}  // namespace

bool RunWithPipe(const QString& commandLine, qint64& processId, int& pipeWrite, int /*showStyle*/,
                 bool wait) {
  processId = 0;
  pipeWrite = 0;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  const int readEnd = aboveStandardStreams(fds[0]);
  const int writeEnd = aboveStandardStreams(fds[1]);
  if (readEnd < 0 || writeEnd < 0) {
    if (readEnd >= 0) close(readEnd);
    if (writeEnd >= 0) close(writeEnd);
    return false;
  }

  int error = 0;
  const pid_t pid = spawn(commandLine, readEnd, &error);
  close(readEnd);  // the child has its own copy
  if (pid == 0) {
    close(writeEnd);
    return false;
  }
  processId = pid;
  pipeWrite = writeEnd;

  // The wait is a local event loop that the child's end ends: timers,
  // sockets and repaints of this thread keep running meanwhile.
  if (wait) waitForProcessEnd(pid);
  return true;
}

namespace {

QString exeOf(qint64 pid) {
  QString target = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
  if (target.endsWith(QStringLiteral(" (deleted)"))) target.chop(10);  // replaced since its start
  return target;
}

// The real user id from /proc/PID/status; -1 when unknown.
qint64 uidOf(qint64 pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  // Read whole: a /proc file has no size, so atEnd() cannot be asked.
  const QList<QByteArray> lines = status.readAll().split('\n');
  for (const QByteArray& line : lines) {
    if (!line.startsWith("Uid:")) continue;
    const QList<QByteArray> fields = line.mid(4).simplified().split(' ');
    bool ok = false;
    const qint64 uid = fields.isEmpty() ? -1 : fields.front().toLongLong(&ok);
    return ok ? uid : -1;
  }
  return -1;
}

qint64 thisUserId() { return static_cast<qint64>(getuid()); }

}  // namespace

ProcessProbe probeProcess(qint64 processId) {
  ProcessProbe probe;
  if (processId <= 0 || kill(static_cast<pid_t>(processId), 0) != 0) {
    probe.signalError = processId <= 0 ? ESRCH : errno;
    return probe;
  }
  // One read of the stat file gives both the state and the start time.
  const QList<QByteArray> stat = statFieldsOf(processId);
  probe.zombie = isZombieState(stat);
  probe.uid = uidOf(processId);
  probe.exe = exeOf(processId);
  probe.startTime = startTimeField(stat);
  return probe;
}

ProcessIdentity processIdentityOf(qint64 processId) {
  return ProcessIdentity{exeOf(processId), startTimeField(statFieldsOf(processId))};
}

bool isOwnLiveProcess(const ProcessProbe& probe, qint64 ownUid, const ProcessIdentity& expected) {
  // A refused signal (EPERM) is a process of another user: never ours.
  if (probe.signalError != 0 || probe.zombie) return false;
  if (probe.uid < 0 || probe.uid != ownUid) return false;
  // The start time tells the process apart from any later one given the
  // same id, and stays when the started program replaces itself by exec (a
  // wrapper script); the executable serves when no start time is known.
  if (expected.startTime >= 0 && probe.startTime >= 0) return probe.startTime == expected.startTime;
  return expected.exe.isEmpty() || probe.exe == expected.exe;
}

bool IsProcessAlive(qint64 processId, int& pipeWrite) {
  return IsProcessAlive(processId, pipeWrite, ProcessIdentity{});
}

bool IsProcessAlive(qint64 processId, int& pipeWrite, const ProcessIdentity& expected) {
  bool alive = false;
  if (processId > 0) {
    // A child of ours that has ended is reaped here; one still running, or
    // a process that is not our child, is asked about.
    int status = 0;
    const pid_t r = waitpid(static_cast<pid_t>(processId), &status, WNOHANG);
    if (r == 0 || (r < 0 && errno == ECHILD))
      alive = isOwnLiveProcess(probeProcess(processId), thisUserId(), expected);
  }
  if (!alive) closePipe(pipeWrite);
  return alive;
}

void WriteToPipe(int pipeWrite, const QString& text) {
  if (pipeWrite <= 0) return;
  QByteArray bytes;
  for (const QChar c : text) {
    const QByteArray code = toCp932(QString(c));
    if (code.size() == 1 && static_cast<unsigned char>(code.at(0)) > 0) bytes += code;
  }
  if (bytes.isEmpty()) return;

  // Block SIGPIPE in this thread for the write; if the write raised one,
  // consume it before unblocking so it is never delivered.
  sigset_t pipeSet, oldMask, pending;
  sigemptyset(&pipeSet);
  sigaddset(&pipeSet, SIGPIPE);
  sigpending(&pending);
  const bool wasPending = sigismember(&pending, SIGPIPE) == 1;
  pthread_sigmask(SIG_BLOCK, &pipeSet, &oldMask);

  qsizetype done = 0;
  bool brokenPipe = false;
  while (done < bytes.size()) {
    const ssize_t n = write(pipeWrite, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
    if (n > 0) {
      done += n;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      brokenPipe = (n < 0 && errno == EPIPE);
      break;
    }
  }

  if (brokenPipe && !wasPending) {
    const timespec zero{0, 0};
    while (sigtimedwait(&pipeSet, nullptr, &zero) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &oldMask, nullptr);
}

namespace {

// Starts `commandLine` with standard input inherited; 0 (logged under
// `source`) when it cannot be started.
qint64 startUnwaited(const QString& commandLine, const QString& source) {
  int error = 0;
  const pid_t pid = spawn(commandLine, -1, &error);
  if (pid == 0) {
    logError(source, error, QStringLiteral("プログラムを起動できません: ") + commandLine);
    return 0;
  }
  unwaitedChildren().push_back(pid);
  return pid;
}

}  // namespace

qint64 StartProgram(const QString& commandLine, int /*showStyle*/) {
  reapUnwaitedChildren();
  return startUnwaited(commandLine, QStringLiteral("StartProgram"));
}

QString quoteCommandWord(const QString& word) {
  if (!word.isEmpty() && !word.contains(QLatin1Char(' ')) && !word.contains(QLatin1Char('\t')) &&
      !word.contains(QLatin1Char('"')))
    return word;
  QString inner = word;
  inner.replace(QLatin1String("\""), QLatin1String("\"\"\""));
  return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString programNameToFind(const QString& fullCommandLine) {
  const QStringList words = QProcess::splitCommand(fullCommandLine);
  const QString commandLine =
      words.size() == 1 && fullCommandLine.trimmed().startsWith(QLatin1Char('"')) ? words.front() : fullCommandLine;
  const qsizetype cut = std::max(commandLine.lastIndexOf(QLatin1Char('/')),
                                 commandLine.lastIndexOf(QLatin1Char('\\')));
  const QString last = commandLine.mid(cut + 1);
  return last.size() > 4 ? last.left(last.size() - 4) : QString();
}

ProgramLocation programLocationOf(const QString& commandLine) {
  ProgramLocation where;
  const QStringList words = QProcess::splitCommand(commandLine);
  if (words.isEmpty()) return where;
  const QFileInfo file(resolveProgram(words.first()));
  where.file = file.absoluteFilePath();
  where.folder = QFileInfo(file.absolutePath()).canonicalFilePath();
  where.target = file.canonicalFilePath();
  return where;
}

namespace {

// True when a process running the executable `exe` runs the program `name`
// of `program`: the program file itself (maybe reached through a link), or a
// file of its folder of that name.
bool runsProgram(const QString& exe, const QString& name, const ProgramLocation& program) {
  if (name.isEmpty() || exe.isEmpty()) return false;
  QString running;
  if (!program.target.isEmpty() && exe == program.target)
    running = baseProgramName(program.file);  // runs the program file, maybe through a link
  else if (!program.folder.isEmpty() && QFileInfo(exe).absolutePath() == program.folder)
    running = baseProgramName(exe);
  return !running.isEmpty() && (running == name || running == name.toUpper());
}

}  // namespace

bool countsAsRunning(const ProcessProbe& probe, qint64 ownUid, const QString& name,
                     const ProgramLocation& program) {
  if (probe.signalError != 0 || probe.zombie) return false;
  if (probe.uid < 0 || probe.uid != ownUid) return false;
  return runsProgram(probe.exe, name, program);
}

QString processNameOf(qint64 processId) {
  const QString proc = QStringLiteral("/proc/%1/").arg(processId);
  if (!QFileInfo::exists(proc) || isZombie(processId)) return QString();
  QString target = QFileInfo(proc + QStringLiteral("exe")).symLinkTarget();
  if (!target.isEmpty()) {
    if (target.endsWith(QStringLiteral(" (deleted)"))) target.chop(10);
    return baseProgramName(target);
  }
  QFile comm(proc + QStringLiteral("comm"));
  if (comm.open(QIODevice::ReadOnly)) {
    const QString name = QString::fromLocal8Bit(comm.readAll()).trimmed();
    if (!name.isEmpty()) return baseProgramName(name);
  }
  QFile cmdline(proc + QStringLiteral("cmdline"));
  if (cmdline.open(QIODevice::ReadOnly)) {
    const QByteArray all = cmdline.readAll();
    return baseProgramName(QString::fromLocal8Bit(all.left(all.indexOf('\0'))));
  }
  return QString();
}

qint64 ShellIfNotRunning(const QString& commandLine, int /*showStyle*/, bool* startFailed) {
  if (startFailed) *startFailed = false;
  reapUnwaitedChildren();
  const QString name = programNameToFind(commandLine);
  if (!name.isEmpty()) {
    const ProgramLocation program = programLocationOf(commandLine);
    const qint64 uid = thisUserId();
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
      bool isPid = false;
      const qint64 pid = entry.toLongLong(&isPid);
      if (!isPid) continue;
      // Only a process that runs the program is probed in full: for all
      // others one read of its executable link settles it.
      if (!runsProgram(exeOf(pid), name, program)) continue;
      if (countsAsRunning(probeProcess(pid), uid, name, program)) return 0;
    }
  }
  const qint64 pid = startUnwaited(commandLine, QStringLiteral("ShellIfNotRunning"));
  if (startFailed) *startFailed = pid == 0;
  return pid;
}

}  // namespace rv

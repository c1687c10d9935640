// An outside program watched through a pidfd (or a poll timer) so that its
// end arrives as an event of the thread's event loop.
#include "platform/ChildProcess.h"

#include "platform/Process.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rv {

namespace {

constexpr int kPollMs = 100;            // timer poll where there is no pidfd
constexpr int kBlockingPollMs = 10;     // poll without an event loop

// A descriptor that becomes readable when `pid` ends; -1 with errno set
// when the system cannot give one (ESRCH: the process is gone already).
int openPidfd(qint64 pid) {
#ifdef SYS_pidfd_open
  const long fd = ::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0);
  return fd < 0 ? -1 : static_cast<int>(fd);
#else
  errno = ENOSYS;
  return -1;
#endif
}

}  // namespace

ChildProcess::ChildProcess(QObject* parent) : QObject(parent) {}

ChildProcess::~ChildProcess() {
  if (m_notifier) m_notifier->setEnabled(false);
  if (m_pidfd >= 0) ::close(m_pidfd);
  if (m_pipeWrite > 0) ::close(m_pipeWrite);
}

bool ChildProcess::start(const QString& commandLine, int showStyle) {
  if (m_pid != 0) return false;
  qint64 pid = 0;
  int pipeWrite = 0;
  if (!RunWithPipe(commandLine, pid, pipeWrite, showStyle, false)) return false;
  m_pid = pid;
  m_pipeWrite = pipeWrite;
  m_readyWanted = true;
  // Announced from the event loop so that a caller connects after start().
  QMetaObject::invokeMethod(this, &ChildProcess::announceReady, Qt::QueuedConnection);
  beginWatching();
  return true;
}

bool ChildProcess::watch(qint64 processId) {
  if (m_pid != 0 || processId <= 0) return false;
  m_pid = processId;
  beginWatching();
  return true;
}

int ChildProcess::releasePipe() {
  const int fd = m_pipeWrite;
  m_pipeWrite = 0;
  return fd;
}

void ChildProcess::beginWatching() {
  m_pidfd = openPidfd(m_pid);
  if (m_pidfd >= 0) {
    m_notifier = new QSocketNotifier(m_pidfd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
      // Readable means ended; the test below also reaps an own child.
      checkEnded();
      if (!m_ended) finish();
    });
    return;
  }
  if (errno == ESRCH) {
    // Gone before we looked (or reaped elsewhere).
    QMetaObject::invokeMethod(this, &ChildProcess::checkEnded, Qt::QueuedConnection);
    return;
  }
  m_poll = new QTimer(this);
  m_poll->setInterval(kPollMs);
  connect(m_poll, &QTimer::timeout, this, &ChildProcess::checkEnded);
  m_poll->start();
}

void ChildProcess::announceReady() {
  if (m_readyEmitted || !m_readyWanted) return;
  m_readyEmitted = true;
  Q_EMIT ready();
}

void ChildProcess::checkEnded() {
  if (m_ended || m_pid <= 0) return;
  int status = 0;
  const pid_t r = ::waitpid(static_cast<pid_t>(m_pid), &status, WNOHANG);
  if (r == static_cast<pid_t>(m_pid)) {
    m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    finish();
    return;
  }
  if (r == 0) return;  // our child, still running
  if (r < 0 && errno == EINTR) return;
  // Not our child, or reaped elsewhere: ask the system.
  int noPipe = 0;
  if (!IsProcessAlive(m_pid, noPipe)) finish();
}

void ChildProcess::finish() {
  if (m_ended) return;
  m_ended = true;
  if (m_notifier) m_notifier->setEnabled(false);
  if (m_poll) m_poll->stop();
  if (m_pidfd >= 0) {
    ::close(m_pidfd);
    m_pidfd = -1;
  }
  announceReady();
  Q_EMIT ended(m_exitCode);
}

bool ChildProcess::waitForEnded(std::optional<std::chrono::milliseconds> limit) {
  if (m_ended) return true;
  if (m_pid <= 0) return false;

  if (QCoreApplication::instance() == nullptr) {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
      checkEnded();
      if (m_ended) return true;
      if (limit && waited.elapsed() >= limit->count()) return false;
      QThread::msleep(kBlockingPollMs);
    }
  }

  QEventLoop loop;
  connect(this, &ChildProcess::ended, &loop, &QEventLoop::quit);
  QTimer limitTimer;
  if (limit) {
    limitTimer.setSingleShot(true);
    connect(&limitTimer, &QTimer::timeout, &loop, &QEventLoop::quit);
    limitTimer.start(*limit);
  }
  // An end that happened before the notifier was looked at is seen here.
  checkEnded();
  if (!m_ended) loop.exec();
  return m_ended;
}

bool ChildProcess::terminate(std::chrono::milliseconds grace) {
  if (m_ended) return true;
  if (m_pid <= 0) return false;
  const auto pollUntil = [this](qint64 limitMs) {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
      checkEnded();
      if (m_ended || waited.elapsed() >= limitMs) return m_ended;
      QThread::msleep(kBlockingPollMs);
    }
  };
  ::kill(static_cast<pid_t>(m_pid), SIGTERM);
  if (pollUntil(grace.count())) return true;
  ::kill(static_cast<pid_t>(m_pid), SIGKILL);
  return pollUntil(1000);
}

bool waitForProcessEnd(qint64 processId, std::optional<std::chrono::milliseconds> limit) {
  ChildProcess process;
  if (!process.watch(processId)) return processId <= 0;
  return process.waitForEnded(limit);
}

}  // namespace rv

// One outside program run without blocking the event loop: started with a
// fresh pipe on its standard input (the RunWithPipe contract: same command
// line rules, same pipe, same process group), or a process started
// elsewhere that is only watched for its end.
//
// The end is noticed through a pidfd (readable once the process has ended)
// under a QSocketNotifier; where the system has no pidfd the process is
// tested every 100 ms by a timer instead. Either way the thread's event
// loop keeps running: waiting is a local event loop, never a sleep.
//
// "Ready for input" means the program file has been loaded into the new
// process: posix_spawn only reports success once the program's exec has
// succeeded, so from then on the child reads its standard input. (There is
// no input-idle state to wait for on this platform.)
#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

class QSocketNotifier;
class QTimer;

namespace rv {

class ChildProcess : public QObject {
  Q_OBJECT
 public:
  explicit ChildProcess(QObject* parent = nullptr);
  // Leaves a program that still runs running. The pipe's write end is
  // closed unless it was taken with release().
  ~ChildProcess() override;

  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts `commandLine` as RunWithPipe does (show code as there). False,
  // with nothing emitted, when the process was not created. On success
  // ready() and, once the program has ended, ended() follow from the event
  // loop. One start or watch per object.
  bool start(const QString& commandLine, int showStyle);

  // Watches `processId`, started elsewhere, for its end; ready() is not
  // emitted. A process that is already gone ends at the next turn of the
  // event loop. False for 0 or a second start/watch.
  bool watch(qint64 processId);

  qint64 processId() const { return m_pid; }
  // The write end of the child's standard-input pipe (0 when none or
  // released or watched).
  int pipeWrite() const { return m_pipeWrite; }
  bool isReady() const { return m_readyEmitted; }
  bool hasEnded() const { return m_ended; }
  // The exit code of an own child that ended normally; -1 otherwise (killed
  // by a signal, reaped elsewhere, or a watched process of another parent).
  int exitCode() const { return m_exitCode; }

  // Runs a local event loop until the process has ended (true) or `limit`
  // has passed (false; the process keeps running). Without a limit it waits
  // as long as the process runs. Returns at once when it has already ended.
  // Without a QCoreApplication there is no event loop to keep alive and the
  // process is polled instead.
  bool waitForEnded(std::optional<std::chrono::milliseconds> limit = std::nullopt);

  // Ends the process at once: SIGTERM, then SIGKILL when it has not ended
  // after `grace`. Waits without an event loop (also while the application
  // is quitting) until it has ended, at most `grace` and one second more;
  // true when it has.
  bool terminate(std::chrono::milliseconds grace);

  // Hands the pipe's write end to the caller, who closes it (IsProcessAlive
  // does once the process has gone); the object keeps watching.
  int releasePipe();

 Q_SIGNALS:
  // The program has been loaded and reads its standard input. Always comes
  // before ended().
  void ready();
  // The process has ended (and, when it is a child of this process, has
  // been reaped).
  void ended(int exitCode);

 private:
  void beginWatching();
  void announceReady();
  void checkEnded();
  void finish();

  qint64 m_pid = 0;
  int m_pipeWrite = 0;
  int m_pidfd = -1;
  bool m_readyEmitted = false;
  bool m_readyWanted = false;
  bool m_ended = false;
  int m_exitCode = -1;
  QSocketNotifier* m_notifier = nullptr;
  QTimer* m_poll = nullptr;
};

// Waits, with a local event loop, until `processId` has ended (true) or
// `limit` has passed (false). A child of this process that ended is reaped.
bool waitForProcessEnd(qint64 processId, std::optional<std::chrono::milliseconds> limit = std::nullopt);

}  // namespace rv

// Starting the suite's other programs and talking to them.
//
// Conventions:
// - A process identifier is the POSIX pid as qint64; 0 means "none".
// - A pipe handle is the file descriptor of a pipe's write end; 0 means
//   "no pipe" (the descriptors made here are never 0, 1 or 2).
// - A show style is a window show code (1 normal, 4 shown without
//   activating, 6 minimised, -1 the program's default). It is accepted for
//   every start and has no effect on Linux.
// - A command line is split into words the way a shell does (quotes group
//   words). A program named without a folder is looked up in the install
//   folder, then the current directory, then the folder of this program,
//   then PATH. Children get this process's environment and current
//   directory, run in a process group of their own, and inherit none of
//   this process's descriptors except standard output and error.
#pragma once

#include <QString>

namespace rv {

inline constexpr int kShowDefault = -1;
inline constexpr int kShowNormal = 1;
inline constexpr int kShowNoActivate = 4;
inline constexpr int kShowMinNoActivate = 6;

// Starts `commandLine` with a fresh pipe as its standard input (this
// process's own standard input is left alone). On success `processId` is
// the child's pid and `pipeWrite` the write end of the pipe; on failure both
// are 0 and the result is false. When `wait` is true, returns only after the
// child has ended (and has been reaped): the wait is a local event loop
// (ChildProcess), so window events, timers and sockets of this thread keep
// running and the user interface stays alive and re-entrant. The pipe's
// write end stays open either way and belongs to the caller (IsProcessAlive
// closes it once the child is gone).
bool RunWithPipe(const QString& commandLine, qint64& processId, int& pipeWrite, int showStyle,
                 bool wait);

// What the system tells about one process id: enough to decide whether it
// is a live process of ours.
struct ProcessProbe {
  int signalError = 0;    // errno of kill(pid, 0); 0 when a signal could be sent
  bool zombie = false;    // ended, not yet reaped
  qint64 uid = -1;        // real user id; -1 when unknown
  QString exe;            // the executable file (" (deleted)" dropped); "" when unreadable
  qint64 startTime = -1;  // start in clock ticks after boot; -1 when unknown
};

// Reads kill(pid, 0) and /proc/PID for `processId`.
ProcessProbe probeProcess(qint64 processId);

// What tells a process we started apart from a later one that was given the
// same id: its start time, and the executable it ran when it was started.
// The start time decides when it is known on both sides (it stays when the
// program replaces itself by exec, as a wrapper script does); else the
// executable must be the same. Empty fields are not compared.
struct ProcessIdentity {
  QString exe;
  qint64 startTime = -1;
};

// The identity of `processId` now (read right after a start, it is the
// started program's: the start returns once the program has been loaded).
ProcessIdentity processIdentityOf(qint64 processId);

// The decision behind IsProcessAlive: the process can be signalled (a
// refused signal, EPERM, means another user's process), is no zombie, runs
// under `ownUid`, and matches `expected`.
bool isOwnLiveProcess(const ProcessProbe& probe, qint64 ownUid, const ProcessIdentity& expected);

// True while `processId` runs as a process of this user. Once it has ended
// (a child of this process is reaped here), cannot be found or belongs to
// another user, closes `pipeWrite` when it is set, sets it to 0 and returns
// false.
bool IsProcessAlive(qint64 processId, int& pipeWrite);
// The same, and the process must still be the one started, as `expected`
// tells (a process id that was given to another program after ours ended is
// not ours).
bool IsProcessAlive(qint64 processId, int& pipeWrite, const ProcessIdentity& expected);

// Writes `text` into the pipe, one byte per character: the character's CP932
// code when that is a single byte greater than 0; double-byte characters
// (kanji, full-width forms) are skipped. Nothing is appended. Writing to a
// pipe whose reader has ended does nothing and never ends this process.
void WriteToPipe(int pipeWrite, const QString& text);

// Starts `commandLine` without a pipe (standard input inherited). Returns
// the pid, or 0 when the program could not be started (logged under
// "StartProgram").
qint64 StartProgram(const QString& commandLine, int showStyle);

// `word` as one word of a command line, however it is split: quoted when
// it holds a blank, a tab or a quote (a quote inside doubled as three).
// Every command line this system builds names its program through it.
QString quoteCommandWord(const QString& word);

// Starts `commandLine` unless a process of the same program name already
// runs from the same folder under this user. The name searched for is the
// part of the command line after its last "/" or "\" less its last four
// characters (".exe"). A process matches when it runs under this process's
// user and its executable (/proc/PID/exe) is
//  - a file of the folder of the program the command line starts (for the
//    suite's programs the program folder), whose name, cut at the first
//    ".", equals the name searched for as it is or in upper case; or
//  - the very file the program file resolves to (an installed program that
//    is a link to a file elsewhere), the name then being the program file's.
// The same program of another installation, or of another user, does not
// block the start. A command line with arguments ("RODidod.exe /AUTO")
// never matches and is always started. Returns the new
// pid, or 0 when a matching process runs or the start failed (logged under
// "ShellIfNotRunning"). `startFailed`, when given, tells a failed start
// apart from a program that runs already.
qint64 ShellIfNotRunning(const QString& commandLine, int showStyle, bool* startFailed = nullptr);

// The name ShellIfNotRunning searches for in `commandLine` (empty when no
// name is left, which matches nothing). A command line that is one quoted
// word (a program in a folder with blanks) is read without its quotes.
QString programNameToFind(const QString& commandLine);

// Where the program of a command line is started from.
struct ProgramLocation {
  QString file;    // the program file as found (absolute, links not resolved)
  QString folder;  // its folder, canonical; "" when the folder is missing
  QString target;  // the program file with links resolved; "" when it is missing
};
ProgramLocation programLocationOf(const QString& commandLine);

// The decision behind ShellIfNotRunning for one process: `name` is the name
// searched for in the command line, `program` where its program is.
bool countsAsRunning(const ProcessProbe& probe, qint64 ownUid, const QString& name,
                     const ProgramLocation& program);

// The name of a running process (by which a copy of this program finds
// another): the file name of /proc/PID/exe, else /proc/PID/comm, else
// argv[0], with everything up to the last "/", "\" or ":" dropped and cut at
// the first ".". Empty when the process does not exist or has ended (a
// zombie).
QString processNameOf(qint64 processId);

}  // namespace rv

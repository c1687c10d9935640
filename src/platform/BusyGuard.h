// The mark "a command is running", one per program. The main window's long
// commands (those that run the data manager, stop the resident process or
// recompute for a while) hold it for their whole run; because they let
// window events run while they wait, a second such command, or a tick of a
// timer that would start one, can arrive meanwhile and is refused while the
// mark is held.
//
//   const BusyGuard busy(QStringLiteral("mnuDEruz_Click"));
//   if (!busy) { /* refused: tell the user kBusyRefusedText */ return; }
#pragma once

#include <QString>

#include <functional>

namespace rv {

// What the status line says when a command is refused because another one
// runs.
inline const QString kBusyRefusedText = QStringLiteral("処理中です。終了するまでお待ちください。");

class BusyGuard {
 public:
  // Takes the mark for `command` unless another command holds it or the
  // program is ending (AppState::ProgramEnding); then the guard holds
  // nothing and tests false.
  explicit BusyGuard(const QString& command);
  // Gives the mark back when this guard took it.
  ~BusyGuard();

  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;

  bool held() const { return m_held; }
  explicit operator bool() const { return m_held; }

  // True while some guard holds the mark.
  static bool busy();
  // The command that holds it (empty when none).
  static QString runningCommand();

  // Runs `action` once, from the event loop, after the mark has been given
  // back (at the next turn of the event loop when it is free now). A later
  // call replaces an action not yet run.
  static void whenFree(std::function<void()> action);

 private:
  bool m_held = false;
};

// Logs under `procedure` that it was not run because runningCommand() holds
// the mark; the caller then shows kBusyRefusedText.
void logBusyRefusal(const QString& procedure);

}  // namespace rv

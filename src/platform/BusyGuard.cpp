// The process-wide "a command is running" mark. Everything runs on the
// user-interface thread, so a plain flag is enough.
#include "platform/BusyGuard.h"

#include "platform/AppState.h"
#include "platform/Log.h"

#include <QTimer>

#include <utility>

namespace rv {

namespace {

QString& holder() {
  static QString command;
  return command;
}

bool& taken() {
  static bool mark = false;
  return mark;
}

std::function<void()>& freeAction() {
  static std::function<void()> action;
  return action;
}

// Hands the waiting action to the event loop, so that it runs after the
// code that gave the mark back has unwound.
void postFreeAction() {
  if (!freeAction()) return;
  QTimer::singleShot(0, std::exchange(freeAction(), {}));
}

}  // namespace

BusyGuard::BusyGuard(const QString& command) {
  if (taken() || appState().ProgramEnding) return;
  taken() = true;
  holder() = command;
  m_held = true;
}

BusyGuard::~BusyGuard() {
  if (!m_held) return;
  taken() = false;
  holder().clear();
  postFreeAction();
}

bool BusyGuard::busy() { return taken(); }

QString BusyGuard::runningCommand() { return holder(); }

void BusyGuard::whenFree(std::function<void()> action) {
  freeAction() = std::move(action);
  if (!taken()) postFreeAction();
}

void logBusyRefusal(const QString& procedure) {
  if (appState().ProgramEnding && !taken()) {
    logProgress(procedure, QStringLiteral("プログラムの終了中のため実行しません"));
    return;
  }
  logProgress(procedure, QStringLiteral("処理中のため実行しません (") + BusyGuard::runningCommand() + QLatin1Char(')'));
}

}  // namespace rv

// The process-wide "a command is running" mark. Everything runs on the
// user-interface thread, so a plain flag is enough.
#include "platform/BusyGuard.h"

#include "platform/Log.h"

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

}  // namespace

BusyGuard::BusyGuard(const QString& command) {
  if (taken()) return;
  taken() = true;
  holder() = command;
  m_held = true;
}

BusyGuard::~BusyGuard() {
  if (!m_held) return;
  taken() = false;
  holder().clear();
}

bool BusyGuard::busy() { return taken(); }

QString BusyGuard::runningCommand() { return holder(); }

void logBusyRefusal(const QString& procedure) {
  logProgress(procedure, QStringLiteral("処理中のため実行しません (") + BusyGuard::runningCommand() + QLatin1Char(')'));
}

}  // namespace rv

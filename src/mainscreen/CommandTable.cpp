// The control-name-to-handler table of the main window's commands.
#include "mainscreen/CommandTable.h"

#include "platform/Log.h"

namespace rv {

bool CommandTable::add(const QString& name, CommandHandler handler) {
  const QString source = QStringLiteral("CommandTable_add");
  // Both refusals log with code 0 and leave the table untouched.
  if (name.isEmpty() || !handler) {
    logError(source, 0, QStringLiteral("コマンド名または処理がありません (") + name + QLatin1Char(')'));
    return false;
  }
  // The first registration wins; the duplicate is reported, not merged or replaced.
  if (m_handlers.count(name) > 0) {
    logError(source, 0, QStringLiteral("コマンドが二重に登録されようとしました (") + name + QLatin1Char(')'));
    return false;
  }
  m_handlers.emplace(name, std::move(handler));
  return true;
}

CommandOutcome CommandTable::run(const QString& name) const {
  const auto it = m_handlers.find(name);
  // An unknown name reads the same as a handler that did nothing, so callers need not call has()
  // first.
  if (it == m_handlers.end()) return CommandOutcome::Done;
  return it->second();
}

bool CommandTable::has(const QString& name) const { return m_handlers.count(name) > 0; }

QStringList CommandTable::names() const {
  QStringList list;
  // std::map iterates in key order, so the list comes out sorted by QString's comparison.
  for (const auto& [name, handler] : m_handlers) list << name;
  return list;
}

}  // namespace rv

// Placeholder rows of the command table for commands not built yet.
#include "mainscreen/PendingCommands.h"

#include "mainscreen/CommandTable.h"
#include "platform/Log.h"

namespace rv {

const QStringList& pendingCommandNames() {
  static const QStringList names{};
  return names;
}

void addPendingCommands(CommandTable& table) {
  for (const QString& name : pendingCommandNames()) {
    table.add(name, [name] {
      logProgress(name + QStringLiteral("_Click"), QStringLiteral("未実装のコマンドです"));
    });
  }
}

}  // namespace rv

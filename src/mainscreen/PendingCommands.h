// The commands that are in the menus but whose work is not built yet (data
// acquisition, the request queue, the options dialog). Each is a row of the
// command table whose handler only writes a log entry under its procedure
// name (control name + "_Click"), so the menus stay complete and a click
// does nothing else.
//
// A feature that lands takes its names out of this list and registers its
// own handlers in the command table.
#pragma once

#include <QStringList>

namespace rv {

class CommandTable;

// The control names that still have a placeholder.
const QStringList& pendingCommandNames();

// Adds a placeholder row for each of pendingCommandNames().
void addPendingCommands(CommandTable& table);

}  // namespace rv

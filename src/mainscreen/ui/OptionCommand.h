// The menu command "オプション(&O)" (mnuOption): opens the options dialog
// over the main window. An apply of the dialog updates the window's
// acquisition panels and, when a change needs a restart, closes the window.
#pragma once

namespace rv {

class CommandTable;
class frmRVMain;

// Registers mnuOption in `table`; `window` must outlive the table's use.
void registerOptionCommand(CommandTable& table, frmRVMain& window);

}  // namespace rv

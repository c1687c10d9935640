// The command rows of the add-in toolbar's fixed buttons: tlbDEruz,
// tlbFavorites and tlbRVA run the rows of the menu commands mnuDEruz,
// mnuFavorites and mnuRVA of the same table (whoever registered them);
// tlbKakei starts the betting account book "RODidod.exe" unless it runs.
// The drop-down button tlbAddin itself has no row: a click on it does
// nothing, its menu lists the add-ins (ui/AddinToolBar).
#pragma once

#include "mainscreen/CommandTable.h"

namespace rv {

// The table must outlive every run of these rows.
void registerAddinCommands(CommandTable& table);

}  // namespace rv

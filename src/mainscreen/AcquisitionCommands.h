// The rows of the data commands of the menu "VOZAデータ(&J)" in the main
// window's command table, and what those commands need from the menu
// commands: the busy pointer and disabled window, the clock command and
// the favourites component (which the data manager command "DERuzの起動(&M)"
// uses too).
#pragma once

#include "acquisition/DataCommands.h"
#include "mainscreen/CommandTable.h"
#include "mainscreen/MenuCommands.h"

namespace rv {

class AcquisitionCommands {
 public:
  // Wires `menu`'s favourites and data-button hooks to these commands.
  // `host` and `menu` must outlive this object.
  AcquisitionCommands(MainWindowHost& host, MenuCommands& menu);

  // Adds the rows mnuPack, mnuCY, mnuTY, mnuHJ, mnuSe, mnuSK, mnuOv and
  // mnuReFebo. This object must outlive every run of them.
  void registerCommands(CommandTable& table);

  DataCommands& commands() { return m_commands; }

 private:
  DataCommands m_commands;
};

}  // namespace rv

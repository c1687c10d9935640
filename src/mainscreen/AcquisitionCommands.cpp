// Registration of the data commands.
#include "mainscreen/AcquisitionCommands.h"

#include "deviation/DayFavourites.h"

namespace rv {

AcquisitionCommands::AcquisitionCommands(MainWindowHost& host, MenuCommands& menu)
    : m_commands(host, DataCommandHooks{}) {
  MenuCommands* menuCommands = &menu;
  DataCommandHooks& hooks = m_commands.hooks();
  // Read at each call: the window fills the menu's busy hook after the rows
  // are registered.
  hooks.setBusy = [menuCommands](bool busy) {
    if (menuCommands->hooks().setBusy) menuCommands->hooks().setBusy(busy);
  };
  hooks.clockCommand = [menuCommands] { menuCommands->mnuClock_Click(); };
  // hooks.recalcFavourites stays empty: the commands then call the
  // favourites component themselves and learn how many runners it scored.
  menu.hooks().recalcFavourites = [] { RecalcDayFavourites(QString()); };
  DataCommands* data = &m_commands;
  menu.hooks().vozaBatch = [data](bool running) {
    if (running)
      data->beginBatch();
    else
      data->endBatch();
  };
}

void AcquisitionCommands::registerCommands(CommandTable& table) {
  DataCommands* c = &m_commands;
  table.add(QStringLiteral("mnuPack"), [c] { c->mnuPack_Click(); });
  table.add(QStringLiteral("mnuCY"), [c] { c->mnuCY_Click(); });
  table.add(QStringLiteral("mnuTY"), [c] { c->mnuTY_Click(); });
  table.add(QStringLiteral("mnuHJ"), [c] { c->mnuHJ_Click(); });
  table.add(QStringLiteral("mnuSe"), [c] { c->mnuSe_Click(); });
  table.add(QStringLiteral("mnuSK"), [c] { c->mnuSK_Click(); });
  table.add(QStringLiteral("mnuOv"), [c] { c->mnuOv_Click(); });
  table.add(QStringLiteral("mnuReFebo"), [c] { c->mnuReFebo_Click(); });
}

}  // namespace rv

// Command-table rows of the resident process's menu commands.
#include "mainscreen/AutoAcquisitionCommands.h"

#include "acquisition/ResidentCommands.h"

namespace rv {

void addAutoAcquisitionCommands(CommandTable& table, MainWindowHost& host) {
  table.add(QStringLiteral("mnuExitProcess"), [] { mnuExitProcess_Click(); });
  MainWindowHost* h = &host;
  table.add(QStringLiteral("mnuGetHJ"), [h] { mnuGetHJ_Click(h->currentDateText()); });
}

}  // namespace rv

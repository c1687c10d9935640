#include "mainscreen/ui/OptionCommand.h"

#include "dialogs/ui/frmRVMOpt.h"
#include "mainscreen/CommandTable.h"
#include "mainscreen/ui/frmRVMain.h"
#include "platform/AppState.h"

namespace rv {

void registerOptionCommand(CommandTable& table, frmRVMain& window) {
  table.add(QStringLiteral("mnuOption"), [&window] {
    OptionsApplyHooks hooks;
    hooks.updateSwitchPanels = [&window] { window.setSwitchPanels(); };
    hooks.closeMainWindow = [&window] { window.closeWindow(); };
    frmRVMOpt dialog(&window, std::move(hooks));
    dialog.Form_Load();
    // A headless run has no one to answer a modal dialog: it is cancelled.
    if (appState().Headless) return;
    dialog.exec();
  });
}

}  // namespace rv

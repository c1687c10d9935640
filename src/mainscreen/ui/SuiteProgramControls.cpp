// Enabled state and tooltip of the controls that start suite programs.
#include "mainscreen/ui/SuiteProgramControls.h"

#include "mainscreen/ui/AddinToolBar.h"
#include "suite/SuitePrograms.h"

#include <QAction>
#include <QMenu>
#include <QVariant>
#include <QWidget>

namespace rv {

namespace {

// The tooltip a control shows while its program is there.
constexpr char kOwnToolTip[] = "rvOwnToolTip";

}  // namespace

void refreshSuiteProgramControls(QWidget& window) {
  for (const QString& name : suiteProgramControls()) {
    QAction* action = window.findChild<QAction*>(name);
    if (!action) continue;
    if (!action->property(kOwnToolTip).isValid()) {
      action->setProperty(kOwnToolTip, action->toolTip());
      // A menu shows an entry's tooltip only when asked to.
      for (QObject* owner : action->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(owner)) menu->setToolTipsVisible(true);
    }
    const SuiteProgramState state = suiteProgramState(suiteProgramOf(name));
    action->setEnabled(state.installed);
    action->setToolTip(state.installed ? action->property(kOwnToolTip).toString() : state.toolTip);
  }
  // The add-in drop-down's entries, by the path of their program.
  for (QAction* entry : window.findChildren<QAction*>()) {
    const QVariant path = entry->property(kAddinProgramPath);
    if (!path.isValid() || path.toString().isEmpty()) continue;
    const SuiteProgramState state = addinProgramState(path.toString());
    entry->setEnabled(state.installed);
    entry->setToolTip(state.installed ? QString() : state.toolTip);
  }
}

}  // namespace rv

// The controls of a main window that run a command, found by walking its
// widgets as a user would meet them: every entry of the menu bar (sub-menus
// followed), every toolbar button, every entry of a toolbar button's
// drop-down menu (except the add-in drop-down, whose entries are data), and
// every entry of the given context menus.
#pragma once

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include <QList>

namespace menutest {

inline void collectEntries(QMenu* menu, QList<QAction*>& out) {
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) continue;
    if (a->menu())
      collectEntries(a->menu(), out);
    else
      out << a;
  }
}

// The command controls of `window`, each once, in the order of the walk.
inline QList<QAction*> commandControls(QMainWindow& window, const QList<QMenu*>& contextMenus) {
  QList<QAction*> out;
  for (QAction* top : window.menuBar()->actions())
    if (top->menu()) collectEntries(top->menu(), out);
  for (QToolBar* bar : window.findChildren<QToolBar*>()) {
    for (QAction* a : bar->actions()) {
      if (a->isSeparator()) continue;
      // A button placed as a widget (a drop-down button) runs nothing
      // itself; its menu's entries do.
      if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a));
          button && button->defaultAction() != a) {
        // The add-in drop-down lists rows of the add-in table, which start
        // their program directly, not commands of the table.
        if (button->menu() && button->objectName() != QLatin1String("tlbAddin"))
          collectEntries(button->menu(), out);
        continue;
      }
      out << a;
    }
  }
  for (QMenu* menu : contextMenus) collectEntries(menu, out);
  return out;
}

}  // namespace menutest

// Signal connections from the menu and toolbar controls to the command table.
#include "mainscreen/ui/MainMenuWiring.h"

#include "mainscreen/ui/MainMenus.h"
#include "platform/AppState.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <cstdio>
#include <memory>

namespace rv {

// Wires every named action of the menu bar's menus (submenus included), the race menu, the toolbar
// and the search button's drop-down. Each one runs the command-table row named after the action's
// object name.
MainMenuWiring::MainMenuWiring(MainMenus& menus, const CommandTable& table, QMainWindow& window,
                               std::function<void()> endProgram)
    : QObject(&window), m_table(table), m_endProgram(std::move(endProgram)) {
  for (QAction* top : window.menuBar()->actions())
    if (top->menu()) wireMenu(top->menu());
  wireMenu(menus.raceMenu());

  for (QAction* button : menus.toolBar()->actions()) {
    if (button->objectName().isEmpty()) continue;  // the drop-down button's own place
    wire(button);
  }
  wireMenu(menus.searchButton()->menu());
}

void MainMenuWiring::fillWidgetHooks(MenuCommandHooks& hooks, QMainWindow& window) {
  QMainWindow* win = &window;
  // Disabling the window takes the keyboard from the card (or the date
  // list); it goes back there when the command is over.
  auto hadFocus = std::make_shared<QPointer<QWidget>>();
  // The shared QPointer keeps the focus widget between the busy and idle calls, and turns null if
  // that widget is destroyed meanwhile. Each busy call pushes a wait cursor that only an idle call
  // pops, so the calls must come in pairs.
  hooks.setBusy = [win, hadFocus](bool busy) {
    if (busy) {
      QApplication::setOverrideCursor(Qt::WaitCursor);
      if (QWidget* focus = win->focusWidget()) *hadFocus = focus;
    } else {
      QApplication::restoreOverrideCursor();
    }
    win->setEnabled(!busy);
    if (!busy && *hadFocus && (*hadFocus)->isVisible()) (*hadFocus)->setFocus();
  };
  hooks.openDocument = [](const QString& path) {
    // When headless, the path goes to standard error and counts as opened, so no viewer is
    // started.
    if (appState().Headless) {
      std::fprintf(stderr, "RVMain: help document %s\n", path.toLocal8Bit().constData());
      return true;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
  };
}

// Recurses into submenus, so nested entries are wired at any depth.
void MainMenuWiring::wireMenu(QMenu* menu) {
  for (QAction* action : menu->actions()) {
    if (QMenu* sub = action->menu()) {
      wireMenu(sub);
      continue;
    }
    if (action->objectName().isEmpty()) continue;  // separator
    wire(action);
  }
}

void MainMenuWiring::wire(QAction* action) {
  const QString name = action->objectName();
  // The name is captured when the action is wired; renaming the action later does not change which
  // row runs.
  connect(action, &QAction::triggered, this, [this, name] { finish(m_table.run(name)); });
}

void MainMenuWiring::finish(CommandOutcome outcome) {
  // Every outcome but EndProgram is ignored. Without an end callback, the event loop exits with
  // code 1.
  if (outcome != CommandOutcome::EndProgram) return;
  if (m_endProgram)
    m_endProgram();
  else
    QCoreApplication::exit(1);
}

}  // namespace rv

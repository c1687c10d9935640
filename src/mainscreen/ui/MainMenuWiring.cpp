// Signal connections from the menu and toolbar controls to the commands.
#include "mainscreen/ui/MainMenuWiring.h"

#include "mainscreen/MenuCommands.h"
#include "mainscreen/ui/MainMenus.h"
#include "platform/AppState.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <cstdio>

namespace rv {

MainMenuWiring::MainMenuWiring(MainMenus& menus, MenuCommands& commands, QMainWindow& window,
                               std::function<void()> endProgram)
    : QObject(&window), m_commands(commands), m_endProgram(std::move(endProgram)) {
  QMainWindow* win = &window;
  MenuCommandHooks& hooks = commands.hooks();
  hooks.setBusy = [win](bool busy) {
    if (busy)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QApplication::restoreOverrideCursor();
    win->setEnabled(!busy);
  };
  hooks.openDocument = [](const QString& path) {
    if (appState().Headless) {
      std::fprintf(stderr, "RVMain: help document %s\n", path.toLocal8Bit().constData());
      return true;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
  };

  for (QAction* top : window.menuBar()->actions())
    if (top->menu()) wireMenu(top->menu());
  wireMenu(menus.raceMenu());

  for (QAction* action : menus.toolBar()->actions()) {
    const QString key = action->objectName();
    if (key.isEmpty()) continue;  // the drop-down button's own place
    connect(action, &QAction::triggered, this,
            [this, key] { finish(m_commands.runToolbarButton(key)); });
  }
  QToolButton* search = menus.searchButton();
  connect(search, &QToolButton::clicked, this,
          [this] { finish(m_commands.runToolbarButton(QString())); });
  for (QAction* entry : search->menu()->actions()) {
    const QString key = entry->objectName();
    connect(entry, &QAction::triggered, this,
            [this, key] { finish(m_commands.runToolbarMenu(key)); });
  }
}

void MainMenuWiring::wireMenu(QMenu* menu) {
  for (QAction* action : menu->actions()) {
    if (QMenu* sub = action->menu()) {
      wireMenu(sub);
      continue;
    }
    const QString name = action->objectName();
    if (name.isEmpty()) continue;  // separator
    connect(action, &QAction::triggered, this, [this, name] { finish(m_commands.runMenuCommand(name)); });
  }
}

void MainMenuWiring::finish(CommandOutcome outcome) {
  if (outcome != CommandOutcome::EndProgram) return;
  if (m_endProgram)
    m_endProgram();
  else
    QCoreApplication::exit(1);
}

}  // namespace rv

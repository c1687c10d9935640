// Connects the controls of MainMenus to the command table: every menu
// entry, toolbar button, drop-down entry and race context-menu entry runs,
// when triggered, the table's row of its control name, once. A control
// without a row does nothing (the drop-down button itself has no key and
// is not connected). It also fills the menu commands' hooks that need
// widgets (busy pointer and disabled window, the help viewer).
//
// The main window installs menus and commands in its constructor: it fills
// the table (its own rows, MenuCommands::registerCommands and the rows of
// the acquisition, the options and the add-ins), then makes MainMenus and this wiring over them. It
// shows the race context menu with MainMenus::raceMenu()->popup(pos).
#pragma once

#include "mainscreen/CommandTable.h"
#include "mainscreen/MenuCommands.h"

#include <QObject>

#include <functional>

class QAction;
class QMainWindow;
class QMenu;

namespace rv {

class MainMenus;

class MainMenuWiring : public QObject {
  Q_OBJECT
 public:
  // `table` must outlive the window. `endProgram` runs when a command asks
  // to end the program at once; when empty the application's event loop is
  // left with exit code 1.
  MainMenuWiring(MainMenus& menus, const CommandTable& table, QMainWindow& window,
                 std::function<void()> endProgram = {});

  // Fills `hooks` with what needs widgets: setBusy (hourglass pointer and
  // `window` disabled) and openDocument (the desktop's viewer; a headless
  // run only names the document on standard error).
  static void fillWidgetHooks(MenuCommandHooks& hooks, QMainWindow& window);

 private:
  void wireMenu(QMenu* menu);
  void wire(QAction* action);
  void finish(CommandOutcome outcome);

  const CommandTable& m_table;
  std::function<void()> m_endProgram;
};

}  // namespace rv

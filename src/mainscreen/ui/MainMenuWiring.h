// Connects the controls of MainMenus to MenuCommands: every menu entry's
// triggered() runs the command of its control name, the toolbar buttons and
// the drop-down entries run the toolbar handlers. It also fills the hooks
// that need widgets (busy pointer and disabled window, the help viewer).
//
// The main window installs menus and commands with three members, made in
// this order in its constructor:
//
//   m_commands = std::make_unique<rv::MenuCommands>(*this, sharedServices);
//   m_menus    = std::make_unique<rv::MainMenus>(*this);
//   m_wiring   = std::make_unique<rv::MainMenuWiring>(*m_menus, *m_commands, *this);
//
// shows the race context menu with m_menus->raceMenu()->popup(pos), and
// reads the view that ViewData shows from
// m_menus->action("tlbCheckRace")->isChecked() (checked: the check view).
#pragma once

#include "mainscreen/MenuCommands.h"

#include <QObject>

#include <functional>

class QMainWindow;
class QMenu;

namespace rv {

class MainMenus;

class MainMenuWiring : public QObject {
  Q_OBJECT
 public:
  // `endProgram` runs when a command asks to end the program at once; when
  // empty the application's event loop is left with exit code 1.
  MainMenuWiring(MainMenus& menus, MenuCommands& commands, QMainWindow& window,
                 std::function<void()> endProgram = {});

 private:
  void wireMenu(QMenu* menu);
  void finish(CommandOutcome outcome);

  MenuCommands& m_commands;
  std::function<void()> m_endProgram;
};

}  // namespace rv

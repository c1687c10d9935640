// The main window's menu bar, its main toolbar `tlbMain` and the race
// context menu `mnuRace`, built into a given QMainWindow. Every menu, menu
// entry, toolbar button and button-menu entry carries its control name as
// object name, so the window and tests find it by that name. Nothing here
// runs a command: ui/MainMenuWiring connects the controls to the command
// table.
#pragma once

#include <QString>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;
class QToolButton;

namespace rv {

class MainMenus {
 public:
  // Adds the menu bar entries and the toolbar to `window` (which owns every
  // widget made here) and disables "IPAT(&I)" unless the settings record's
  // `Syurui` is 2.
  explicit MainMenus(QMainWindow& window);

  // The entry, sub-menu entry or toolbar button with this control name
  // ("mnuHensa", "mnuPassed", "tlbCheckRace", "bmnuRaceName"); nullptr when
  // there is none.
  QAction* action(const QString& name) const;
  // The (sub-)menu with this control name ("mnuTools", "mnuRace").
  QMenu* menu(const QString& name) const;

  QToolBar* toolBar() const { return m_toolBar; }
  // The toolbar's drop-down button (it has no key of its own).
  QToolButton* searchButton() const { return m_searchButton; }
  // The race context menu "レース名" that the grid opens; not in the menu bar.
  QMenu* raceMenu() const { return m_raceMenu; }

  // Enables "IPAT(&I)" exactly when `syurui` is 2.
  void applyIpatSetting(int syurui);

  // Object name of the drop-down button.
  static QString searchButtonName() { return QStringLiteral("tlbSearchMenu"); }

 private:
  QMainWindow& m_window;
  QToolBar* m_toolBar = nullptr;
  QToolButton* m_searchButton = nullptr;
  QMenu* m_raceMenu = nullptr;
};

}  // namespace rv

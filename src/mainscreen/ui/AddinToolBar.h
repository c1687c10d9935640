// The add-in toolbar `tlbSub` of the main window: the buttons tlbDEruz,
// tlbFavorites, tlbRVA and tlbKakei, which run their rows of the command
// table, and the drop-down button tlbAddin, whose menu lists the add-ins of
// the shared add-in table by display name (LoadAddinMenu) and starts the one
// picked. A click on the drop-down button's own part does nothing. The
// add-ins are rows of data, not commands: their entries start the add-in
// directly (suite/AddinMenu), not through the table.
#pragma once

#include "mainscreen/CommandTable.h"

#include <QObject>

class QMainWindow;
class QMenu;
class QToolBar;
class QToolButton;

namespace rv {

// The property of a drop-down entry that holds its program's path.
inline constexpr char kAddinProgramPath[] = "rvAddinProgramPath";

class AddinToolBar : public QObject {
  Q_OBJECT
 public:
  // Adds the toolbar to `window` (which owns it) after its other toolbars.
  // `table` must outlive the window.
  AddinToolBar(QMainWindow& window, const CommandTable& table);

  // Fills the drop-down menu from the add-in table of the working database
  // anew; a table that cannot be read leaves the menu empty.
  void LoadAddinMenu();

  QToolBar* toolBar() const { return m_toolBar; }
  QToolButton* addinButton() const { return m_addinButton; }
  QMenu* addinMenu() const { return m_addinMenu; }

 private:
  QToolBar* m_toolBar = nullptr;
  QToolButton* m_addinButton = nullptr;
  QMenu* m_addinMenu = nullptr;
};

}  // namespace rv

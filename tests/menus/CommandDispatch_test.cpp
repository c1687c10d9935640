// The real main window's command table against its real controls: every
// menu entry, toolbar button, drop-down entry and context-menu entry has
// exactly one row, and every row belongs to a control.
#include "mainscreen/ui/frmRVMain.h"

#include "mainscreen/CommandTable.h"
#include "mainscreen/ui/MainMenus.h"

#include "ControlWalk.h"
#include "LogReader.h"
#include "MenuFakes.h"

#include <QToolButton>

#include <gtest/gtest.h>

namespace {

TEST(CommandDispatch, EveryControlOfTheWindowHasExactlyOneRowAndEveryRowAControl) {
  testenv::clearLog();
  QStringList calls;
  menutest::FakeServices services(calls);
  rv::frmRVMain window(nullptr, &services);

  QStringList controls;
  for (const QAction* a : menutest::commandControls(window, {window.raceMenu()})) {
    ASSERT_FALSE(a->objectName().isEmpty()) << a->text().toStdString();
    controls << a->objectName();
  }
  controls.sort();
  EXPECT_EQ(controls.removeDuplicates(), 0) << "a control name used twice";
  EXPECT_EQ(controls, window.commandTable().names());

  // The rows come from the window, the menu commands and the features' registrations
  // without any name registered twice.
  EXPECT_FALSE(testenv::logContains(QStringLiteral("CommandTable_add"), QString()));

  // The window's controls, picked from each source of rows.
  for (const char* name : {"mnuHensa", "mnuReplace", "mnuClipCopy", "mnuEditCheck", "tlbCheckRace",
                           "tlbVOZA", "bmnuUmaName", "mnuTY", "mnuOption"})
    EXPECT_TRUE(window.commandTable().has(QString::fromUtf8(name))) << name;

  // The drop-down button itself has no key and no row.
  const QToolButton* dropDown = window.findChild<QToolButton*>(rv::MainMenus::searchButtonName());
  ASSERT_NE(dropDown, nullptr);
  EXPECT_FALSE(window.commandTable().has(dropDown->objectName()));
}

}  // namespace

// The menu tree, the main toolbar and the race context menu as built into a
// real main window, and the wiring from their controls to the commands.
#include "mainscreen/ui/MainMenus.h"
#include "mainscreen/ui/MainMenuWiring.h"

#include "mainscreen/CommandTable.h"
#include "mainscreen/ui/AddinToolBar.h"
#include "mainscreen/ui/SuiteProgramControls.h"
#include "platform/AppState.h"
#include "suite/SuitePrograms.h"
#include "settings/AppSettings.h"

#include "ControlWalk.h"
#include "TestEnvironment.h"

#include <QFile>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include <QTest>

#include <gtest/gtest.h>

namespace {

// A menu's entries as "name caption", a separator as "-".
QStringList entriesOf(const QMenu* menu) {
  QStringList entries;
  for (const QAction* a : menu->actions())
    entries << (a->isSeparator() ? QStringLiteral("-") : a->objectName() + QLatin1Char(' ') + a->text());
  return entries;
}

// One expected menu: the objectName passed to MainMenus::menu and its entries in order.
struct MenuCase {
  const char* menu;
  QStringList entries;
};

TEST(MainMenus, MenuTreeHasEveryCaptionAccessKeyAndSeparator) {
  QMainWindow window;
  rv::MainMenus menus(window);

  QStringList bar;
  for (const QAction* a : window.menuBar()->actions()) bar << a->objectName() + QLatin1Char(' ') + a->text();
  // Only the top-level titles of the menu bar are compared here, and the race menu must not be
  // among them.
  EXPECT_EQ(bar, (QStringList{"mnuFile ファイル(&F)", "mnuVOZA VOZAデータ(&J)", "mnuIpat IPAT(&I)",
                              "mnuEdit 編集(&E)", "mnuSearch 検索(&S)", "mnuView 表示(&V)",
                              "mnuTools ツール(&T)", "mnuHelp1 ヘルプ(&H)"}));

  const MenuCase cases[] = {
      {"mnuFile", {"mnuMapi エラーログ送信(&E)", "-", "mnuQuit 終了(&Q)"}},
      {"mnuVOZA",
       {"mnuPack VOZAデータパック(&N)", "mnuCY 調教分析データ(&C)", "mnuTY 直前情報データ(&T)",
        "mnuHJ 払戻情報データ(&H)", "mnuSe 成績データ(&S)", "mnuSK 成績拡張データ(&K)",
        "mnuOv 基準オッズ３連単データ(&O)", "-", "mnuDEruz DERuzの起動(&M)"}},
      {"mnuIpat", {"mnuGetHJ 当日の払戻情報取得(&H)"}},
      {"mnuEdit", {"mnuClipCopy 一覧表をクリップボードにコピー(&C)"}},
      {"mnuSearch",
       {"mnuTodayAna 今日の分析(&T)", "mnuCheckUmaToday 今日の注目馬(&T)",
        "mnuCheckUmaAll 全ての注目馬を表示(&A)", "-", "mnuPassed 過去検索(&P)",
        "mnuFindMenu 検索メニュー(&F)"}},
      {"mnuPassed", {"mnuRaceName レース名検索(&R)", "mnuUmeName 馬名検索(&U)"}},
      {"mnuView",
       {"mnuClock 現在時刻(&C)", "mnuReplace 最新の情報に更新(&R)",
        "mnuDefault 標準の大きさ･位置に戻す(&D)"}},
      {"mnuTools",
       {"mnuHensa 偏差値一括計算(&H)", "mnuHensaKako 偏差値一括計算（過去分）(&K)", "-",
        "mnuRVA RVA起動(&X)", "mnuFavorites 本日のお気に入り起動", "mnuReFebo 「お気に入り」再計算", "-",
        "mnuCompaction D/B最適化(&C)", "mnuBackup データバックアップ(&B)",
        "mnuExitProcess PAT制御を停止(&E)", "-", "mnuKakeibo 馬券家計簿(&K)", "-",
        "mnuAddin アドイン管理(&A)", "mnuOption オプション(&O)"}},
      {"mnuHelp1", {"mnuHelp トピックの検索(&H)", "-", "mnuAbout バージョン情報(&A)"}},
      {"mnuRace", {"mnuEditCheck 「注目レース」データ入力(&E)"}},
  };
  // ASSERT_NE stops the test at the first unknown menu name, because entriesOf would otherwise
  // read through a null pointer.
  for (const MenuCase& c : cases) {
    const QMenu* menu = menus.menu(QString::fromUtf8(c.menu));
    ASSERT_NE(menu, nullptr) << c.menu;
    EXPECT_EQ(entriesOf(menu), c.entries) << c.menu;
  }

  // The race menu is the grid's context menu only.
  EXPECT_EQ(menus.raceMenu(), menus.menu(QStringLiteral("mnuRace")));
  EXPECT_EQ(menus.raceMenu()->title(), QStringLiteral("レース名"));
  // menuAction is the action through which a QMenu is placed in a bar or parent menu; its absence
  // from the bar's actions shows the race menu is reached only as a context menu.
  EXPECT_FALSE(window.menuBar()->actions().contains(menus.raceMenu()->menuAction()));
}

TEST(MainMenus, OnlyCopyAndRefreshHaveShortcuts) {
  QMainWindow window;
  rv::MainMenus menus(window);
  QStringList shortcuts;
  // findChildren visits every QAction owned by the window, so a shortcut on an action outside the
  // menus and the toolbar would be caught as well.
  for (const QAction* a : window.findChildren<QAction*>())
    if (!a->shortcut().isEmpty())
      shortcuts << a->objectName() + QLatin1Char(' ') + a->shortcut().toString(QKeySequence::PortableText);
  shortcuts.sort();
  // Sorted first, so the order in which MainMenus creates its actions does not matter.
  EXPECT_EQ(shortcuts, (QStringList{"mnuClipCopy Ctrl+C", "mnuReplace F5"}));
}

TEST(MainMenus, IpatMenuIsUsableOnlyForKindTwo) {
  const struct {
    qint16 syurui;
    bool enabled;
  } cases[] = {{2, true}, {3, false}, {0, false}};
  for (const auto& c : cases) {
    // The setting is read while MainMenus is built, so each case assigns it before creating a
    // fresh window; the cases set 2 beside 3 and 0.
    rv::settings().Syurui = c.syurui;
    QMainWindow window;
    rv::MainMenus menus(window);
    EXPECT_EQ(menus.action(QStringLiteral("mnuIpat"))->isEnabled(), c.enabled) << c.syurui;
  }
  // The settings are global; resetting them keeps the last case's value out of the tests that
  // follow.
  rv::settings() = rv::AppSettings{};
}

TEST(MainMenus, ToolbarButtonsInOrderWithCaptionsAndTooltips) {
  QMainWindow window;
  rv::MainMenus menus(window);
  QStringList buttons;
  for (const QAction* a : menus.toolBar()->actions()) {
    // The drop-down button's action has no objectName, so it is recorded by its position in the
    // row only.
    if (a->objectName().isEmpty()) {
      buttons << QStringLiteral("(drop-down)");
      continue;
    }
    buttons << a->objectName() + QLatin1Char('|') + a->text() + QLatin1Char('|') + a->toolTip();
  }
  EXPECT_EQ(buttons, (QStringList{"tlbVOZA|データ取得|VOZAデータを取得します",
                                  "tlbCheckRace|注目レース|番組表と注目レースの表示を切り替えます",
                                  "tlbTodayAna|今日の分析|今日のレースに関する分析を行います",
                                  "(drop-down)",
                                  "tlbQuit|終了|アイアン・ハーベスタ for VOZA を終了します"}));
  EXPECT_EQ(menus.toolBar()->objectName(), QStringLiteral("tlbMain"));
  EXPECT_TRUE(menus.action(QStringLiteral("tlbCheckRace"))->isCheckable());
  // The drop-down menu holds its own bmnu entries, separate from the mnu entries of the search
  // menu, and their captions carry no access keys.
  ASSERT_NE(menus.searchButton()->menu(), nullptr);
  EXPECT_EQ(entriesOf(menus.searchButton()->menu()),
            (QStringList{"bmnuRaceName レース名検索", "bmnuUmaName 馬名検索"}));
}

// A control that starts a program of the suite is usable only while the
// program is in the install folder; otherwise its tooltip says which
// program is missing where. The check runs again (at each activation of
// the window) and then finds a program copied in meanwhile.
TEST(MainMenus, ControlsOfMissingSuiteProgramsAreDisabledWithTheirReason) {
  // freshDir gives an empty folder, so every program of the suite is missing at the first refresh;
  // the install folder is set with a trailing slash.
  const QString install = testenv::freshDir(QStringLiteral("install")) + u'/';
  rv::appState().setInstallFolder(install);
  QMainWindow window;
  rv::MainMenus menus(window);
  // The add-in entry is made directly on the window and carries only the program path property,
  // yet the refresh below disables it, so the refresh reaches such entries through
  // kAddinProgramPath.
  auto* addin = new QAction(QStringLiteral("馬券家計簿"), &window);  // an entry of the add-in drop-down
  addin->setProperty(rv::kAddinProgramPath, install + QStringLiteral("RODidod.exe"));
  rv::refreshSuiteProgramControls(window);
  EXPECT_FALSE(addin->isEnabled());
  EXPECT_TRUE(addin->toolTip().contains(QStringLiteral("「RODidod.exe」")));
  for (const char* name : {"tlbTodayAna", "mnuTodayAna", "mnuMapi", "mnuRVA", "mnuFavorites", "mnuKakeibo", "mnuAddin"}) {
    const QAction* control = menus.action(QString::fromLatin1(name));
    ASSERT_NE(control, nullptr) << name;
    EXPECT_FALSE(control->isEnabled()) << name;
    // suiteProgramOf gives the program file of a control; the tooltip must quote it in 「」 and also
    // name the install folder.
    const QString program = rv::suiteProgramOf(QString::fromLatin1(name));
    EXPECT_TRUE(control->toolTip().contains(QStringLiteral("「") + program + QStringLiteral("」"))) << name;
    EXPECT_TRUE(control->toolTip().contains(install)) << name;
  }

  // An empty file under the program's name is enough for the next refresh to enable its controls.
  QFile copied(install + QStringLiteral("RVToday.exe"));
  ASSERT_TRUE(copied.open(QIODevice::WriteOnly));
  copied.close();
  rv::refreshSuiteProgramControls(window);
  const QAction* button = menus.action(QStringLiteral("tlbTodayAna"));
  EXPECT_TRUE(button->isEnabled());
  // Once the program is found, the tooltip goes back to the button's normal text, the same text
  // checked in the toolbar test.
  EXPECT_EQ(button->toolTip(), QStringLiteral("今日のレースに関する分析を行います"));
  EXPECT_TRUE(menus.action(QStringLiteral("mnuTodayAna"))->isEnabled());
  // Only RVToday.exe was created, so controls of other programs stay disabled.
  EXPECT_FALSE(menus.action(QStringLiteral("mnuRVA"))->isEnabled());
  // The install folder lives in global state; resetting it keeps it out of later tests.
  rv::appState() = rv::AppState{};
}

TEST(MainMenuWiring, EachControlRunsItsOwnRowOnce) {
  QMainWindow window;
  rv::MainMenus menus(window);
  // The walk includes the race context menu, and the size check keeps an empty walk from letting
  // the loops below pass without checking anything.
  const QList<QAction*> controls = menutest::commandControls(window, {menus.raceMenu()});
  ASSERT_GT(controls.size(), 40);

  // A recording row for every control; mnuCompaction asks to end the program.
  rv::CommandTable table;
  QStringList ran;
  for (const QAction* control : controls) {
    const QString name = control->objectName();
    // name is captured by value so each handler records its own control, while ran is shared by
    // reference.
    table.add(name, rv::CommandHandler([&ran, name] {
                ran << name;
                return name == QLatin1String("mnuCompaction") ? rv::CommandOutcome::EndProgram
                                                               : rv::CommandOutcome::Done;
              }));
  }
  int ended = 0;
  // The callback counts requests to end the program, which the wiring makes when a row returns
  // EndProgram.
  rv::MainMenuWiring wiring(menus, table, window, [&] { ++ended; });

  for (QAction* control : controls) {
    ran.clear();
    const int endedBefore = ended;
    control->trigger();
    EXPECT_EQ(ran, QStringList{control->objectName()});
    // Each control must run exactly its own row once, and only mnuCompaction raises the end count,
    // by exactly one.
    EXPECT_EQ(ended - endedBefore, control->objectName() == QLatin1String("mnuCompaction") ? 1 : 0)
        << control->objectName().toStdString();
  }
  // The two-state button keeps its state for its row to read.
  EXPECT_TRUE(menus.action(QStringLiteral("tlbCheckRace"))->isChecked());

  // A click on the drop-down button itself runs nothing.
  ran.clear();
  // click() goes to the QToolButton itself, not to an entry of its menu.
  menus.searchButton()->click();
  EXPECT_TRUE(ran.isEmpty());

  // The shortcuts reach their rows from the window.
  window.show();
  window.activateWindow();
  // The shortcuts belong to the window and fire only while it is active, so the keys are sent only
  // after the window has become active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  ran.clear();
  QTest::keyClick(&window, Qt::Key_F5);
  QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier);
  // F5 and Ctrl+C reach mnuReplace and mnuClipCopy in the order the keys were sent.
  EXPECT_EQ(ran, (QStringList{"mnuReplace", "mnuClipCopy"}));
}

}  // namespace

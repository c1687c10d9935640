// The add-in toolbar: its buttons in order, the fixed buttons running their
// command rows, the drop-down of the add-in table sorted by display name
// with this system's own rows, an add-in picked from it started each time
// (also while it runs), the account book button starting its program only
// when it does not run, and the command line of an add-in.
#include "mainscreen/AddinCommands.h"
#include "mainscreen/ui/AddinToolBar.h"

#include "jet/Database.h"
#include "mainscreen/CommandTable.h"
#include "platform/AppState.h"
#include "settings/AppSettings.h"
#include "startup/AddinRegistry.h"
#include "suite/AddinMenu.h"

#include "AddinStarts.h"
#include "LogReader.h"
#include "ScriptedPrompter.h"
#include "TestDatabases.h"
#include "TestEnvironment.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QTest>
#include <QThread>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Helpers over the recorder from testenv: the list of recorded starts of a program, and a wait
// until at least the given count of starts is recorded.
QList<qint64> startsOf(const QString& program) { return testenv::recordedStarts(program); }
bool waitForStarts(const QString& program, int count) { return testenv::waitForRecordedStarts(program, count); }

// Fixture: each test gets a fresh install folder holding both databases, a scripted prompter and
// cleared global state and log.
class AddinToolBar : public ::testing::Test {
 protected:
  void SetUp() override {
    install = testenv::freshDir(QStringLiteral("install"));
    rv::appState() = rv::AppState{};
    // InstallDir ends in a slash because RegisterSuitePrograms gets it as the folder prefix.
    rv::appState().InstallDir = install + QLatin1Char('/');
    rv::settings() = rv::AppSettings{};
    rv::settings().VozaThisPath = install + QStringLiteral("/voza_this.mdb");
    rv::settings().RvMdbPath = install + QStringLiteral("/RV.mdb");
    testenv::clearLog();

    // ASSERT here stops the test if the add-in table cannot be created, so no test runs against a
    // missing table.
    ASSERT_TRUE(testenv::createAddinTable(rv::settings().VozaThisPath, rv::settings().RvMdbPath));
  }

  void TearDown() override {
    // Recorder programs stay running, so each one made by makeProgram is killed here rather than
    // outliving the test.
    for (const QString& program : programs) testenv::killRecordedStarts(program);
    rv::appState() = rv::AppState{};
    rv::settings() = rv::AppSettings{};
  }

  // Inserts one row into the add-in table of the VozaThisPath database, with output flag '0' and
  // empty start options; a failing ASSERT only returns from this helper, not from the test.
  void addRow(const QString& id, const QString& name, const QString& path) {
    jet::Error err;
    auto db = jet::Database::open(rv::settings().VozaThisPath, err);
    ASSERT_FALSE(err);
    // Values go through jet::sqlQuote so names such as "Bench & Co" or Japanese text are stored as
    // given.
    ASSERT_FALSE(db->execute(
        QStringLiteral("INSERT INTO Sアドイン管理 (ソフトID, 名称, パス, 買い目出力, 起動オプション) VALUES (%1, %2, %3, '0', '')")
            .arg(jet::sqlQuote(id), jet::sqlQuote(name), jet::sqlQuote(path))));
  }

  // A program of the install folder made from the helper that records each
  // of its starts and stays running.
  QString makeProgram(const QString& fileName) {
    const QString path = install + QLatin1Char('/') + fileName;
    // EXPECT, not ASSERT, because gtest's ASSERT needs a void function and this one returns the
    // path.
    EXPECT_TRUE(testenv::installStartRecorder(path));
    programs << path;
    return path;
  }

  QString install;
  QStringList programs;
  testenv::ScriptedPrompter prompter;
  // Declared after prompter, so it is built after it and destroyed before it, keeping the scripted
  // prompter installed for the whole test.
  testenv::ScopedPrompter scoped{prompter};
};

TEST_F(AddinToolBar, ButtonsInOrderAndTheFixedOnesRunTheirMenuCommands) {
  QStringList ran;
  rv::CommandTable table;
  // The fixed buttons' commands are stubs that record their own names, so the order of runs can be
  // checked.
  for (const char* command : {"mnuDEruz", "mnuFavorites", "mnuRVA"}) {
    const QString name = QString::fromLatin1(command);
    table.add(name, [&ran, name] { ran << name; });
  }
  rv::registerAddinCommands(table);
  QMainWindow window;
  rv::AddinToolBar bar(window, table);

  QStringList buttons;
  for (QAction* a : bar.toolBar()->actions()) {
    QWidget* w = bar.toolBar()->widgetForAction(a);
    // The drop-down button is a widget in the toolbar, so its name and tooltip come from the
    // widget; the other buttons report through their actions.
    buttons << (w == bar.addinButton() ? w->objectName() : a->objectName()) + QLatin1Char(' ') +
                   (w == bar.addinButton() ? w->toolTip() : a->toolTip());
  }
  EXPECT_EQ(buttons, (QStringList{"tlbDEruz DEruzを起動します", "tlbFavorites 本日のお気に入りを起動（再計算）します",
                                  "tlbRVA 過去データ分析(RVA)を起動します", "tlbKakei 馬券家計簿を起動します",
                                  "tlbAddin アドインを起動します。▼印を押してください"}));

  for (const char* key : {"tlbDEruz", "tlbFavorites", "tlbRVA"})
    window.findChild<QAction*>(QString::fromLatin1(key))->trigger();
  EXPECT_EQ(ran, (QStringList{"mnuDEruz", "mnuFavorites", "mnuRVA"}));
  // The drop-down button's own part has nothing to run.
  EXPECT_EQ(bar.addinButton()->defaultAction(), nullptr);
  // Besides having no default action, the drop-down button has no command row of its own.
  EXPECT_FALSE(table.has(QStringLiteral("tlbAddin")));
}

TEST_F(AddinToolBar, DropDownListsTheAddinsByNameWithTheSystemsOwnRows) {
  addRow(QStringLiteral("ZTool"), QStringLiteral("Alpha"), QStringLiteral("/opt/z/ZTool.exe"));
  addRow(QStringLiteral("ATool"), QStringLiteral("ゼロ解析"), QStringLiteral("/opt/a/ATool.exe"));
  addRow(QStringLiteral("MTool"), QStringLiteral("Bench & Co"), QStringLiteral("/opt/m/MTool.exe"));
  {
    jet::Error err;
    auto rvDb = jet::Database::open(rv::settings().RvMdbPath, err);
    // Adds this system's own rows, RVView and RODidod, next to the three add-ins; a false result
    // means success.
    ASSERT_FALSE(rv::RegisterSuitePrograms(*rvDb, rv::appState().InstallDir));
  }
  rv::CommandTable table;
  QMainWindow window;
  rv::AddinToolBar bar(window, table);
  bar.LoadAddinMenu();
  bar.LoadAddinMenu();  // filled anew, not twice

  QStringList entries;
  for (const QAction* a : bar.addinMenu()->actions()) entries << a->objectName() + QLatin1Char(' ') + a->text();
  // Sorted by display name, not by ID; "&" shows doubled because a QAction text treats a single
  // "&" as a shortcut marker.
  EXPECT_EQ(entries, (QStringList{"ZTool Alpha", "MTool Bench && Co", "RVView RVデータビューワ", "ATool ゼロ解析",
                                  "RODidod 馬券家計簿"}));
}

TEST_F(AddinToolBar, APickedAddinStartsEachTimeTheAccountBookOnlyWhenNotRunning) {
  const QString tool = makeProgram(QStringLiteral("PickTool.exe"));
  addRow(QStringLiteral("PickTool"), QStringLiteral("ピック"), tool);
  rv::CommandTable table;
  rv::registerAddinCommands(table);
  QMainWindow window;
  rv::AddinToolBar bar(window, table);
  bar.LoadAddinMenu();
  ASSERT_EQ(bar.addinMenu()->actions().size(), 1);
  QAction* entry = bar.addinMenu()->actions().front();
  entry->trigger();
  // The first start must be recorded before triggering again, so the second trigger really happens
  // while the tool runs.
  ASSERT_TRUE(waitForStarts(tool, 1));
  entry->trigger();
  EXPECT_TRUE(waitForStarts(tool, 2)) << "started again while it runs";

  // The account book program is made only now, so the earlier add-in starts cannot have touched
  // it.
  const QString book = makeProgram(QStringLiteral("RODidod.exe"));
  window.findChild<QAction*>(QStringLiteral("tlbKakei"))->trigger();
  ASSERT_TRUE(waitForStarts(book, 1));
  window.findChild<QAction*>(QStringLiteral("tlbKakei"))->trigger();
  // Gives a wrong second start time to be recorded before the count is checked.
  QThread::msleep(300);
  EXPECT_EQ(startsOf(book).size(), 1) << "not started while it runs";
}

TEST_F(AddinToolBar, AnUnknownOrUnstartableAddinIsLoggedAndNothingElseHappens) {
  addRow(QStringLiteral("Gone"), QStringLiteral("消えた"), install + QStringLiteral("/Gone.exe"));
  // An unknown key returns 0 and writes no log entry; a row whose program file is missing returns
  // 0 and logs under tlbSub_ButtonMenuClick with the key; neither case shows a box.
  EXPECT_EQ(rv::startAddin(rv::settings().RvMdbPath, QStringLiteral("NoSuchKey")), 0);
  EXPECT_FALSE(testenv::logContains(QStringLiteral("tlbSub_ButtonMenuClick"), QString()));
  EXPECT_EQ(rv::startAddin(rv::settings().RvMdbPath, QStringLiteral("Gone")), 0);
  EXPECT_TRUE(testenv::logContains(QStringLiteral("tlbSub_ButtonMenuClick"), QStringLiteral("Gone")));
  EXPECT_TRUE(prompter.boxes().isEmpty());
}

TEST(AddinCommandLine, PathAsOneWordAndOptionsOnlyWhenGiven) {
  struct Case {
    const char *path, *options, *line;
  };
  // Rows cover trimming of path and options, options kept with their inner spacing, a path with a
  // space quoted, and a path already quoted not quoted again.
  const Case cases[] = {
      {"/opt/x/Tool.exe", "", "/opt/x/Tool.exe"},
      {" /opt/x/Tool.exe ", "  ", "/opt/x/Tool.exe"},
      {"/opt/x/Tool.exe", " /AUTO  -v ", "/opt/x/Tool.exe /AUTO  -v"},
      {"/home/u/my tools/Tool.exe", "-x", "\"/home/u/my tools/Tool.exe\" -x"},
      {"\"/home/u/my tools/Tool.exe\"", "-x", "\"/home/u/my tools/Tool.exe\" -x"},
      {" \"/opt/x/Tool.exe\" ", "", "\"/opt/x/Tool.exe\""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rv::addinCommandLine(QString::fromUtf8(c.path), QString::fromUtf8(c.options)),
              QString::fromUtf8(c.line))
        << c.path;
}

}  // namespace

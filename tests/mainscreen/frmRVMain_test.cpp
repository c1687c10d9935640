// The main window on demo data under the offscreen platform: load, views,
// day changes, clicks, the no-data state and the unload.
#include "CardFixture.h"

#include "jet/DateConvert.h"
#include "LogReader.h"
#include "mainscreen/MainWindowLayout.h"
#include "mainscreen/GridInteractions.h"
#include "mainscreen/ui/frmRVMain.h"
#include "platform/ui/ElidedLabel.h"
#include "mainscreen/ui/MainMenus.h"
#include "mainscreen/ui/RaceCardView.h"
#include "pastraces/ui/frmRVKako.h"
#include "FakeClocks.h"
#include "MenuFakes.h"
#include "platform/AppState.h"
#include "platform/IniFile.h"
#include "platform/UserSettings.h"
#include "services/WatchedHorses.h"
#include "services/ui/SharedServices.h"
#include "settings/AppSettings.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QPushButton>
#include <QThread>
#include <QWheelEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>
#include <QTest>
#include <QWindow>

#include <functional>
#include <optional>

using namespace rv;

namespace {

class MainWindowTest : public cardtest::CardWorld {
 protected:
  void SetUp() override {
    CardWorld::SetUp();
    DeleteSetting(placementSection(), "MainLeft");
    DeleteSetting(placementSection(), "MainTop");
    DeleteSetting(placementSection(), "MainWidth");
    DeleteSetting(placementSection(), "MainHeight");
  }
  std::unique_ptr<frmRVMain> load() {
    auto w = std::make_unique<frmRVMain>(nullptr, &services);
    w->setProcessEnd([this](int code) { endedWith = code; });
    w->Form_Load();
    w->show();
    return w;
  }
  QAction* menu(frmRVMain& w, const QString& name) {
    for (QAction* a : w.menuBar()->actions())
      if (a->menu() && a->menu()->objectName() == name) return a;
    return nullptr;
  }
  // Chooses entry `index` of the date list as a user does: the list opened,
  // the entry picked with the keyboard and Return pressed.
  void chooseDay(frmRVMain& w, int index) {
    auto* dates = w.findChild<QComboBox*>("cmbDate");
    ASSERT_NE(dates, nullptr);
    dates->showPopup();
    dates->view()->setCurrentIndex(dates->model()->index(index, 0));
    QTest::keyClick(dates->view(), Qt::Key_Return);
    QCoreApplication::processEvents();
  }
  int indexOfDay(frmRVMain& w, const QString& ymd) {
    return w.findChild<QComboBox*>("cmbDate")->findData(*jet::dateFromYmd(ymd));
  }
  int endedWith = -1;
  QStringList calls;
  menutest::FakeServices services{calls};
};

TEST_F(MainWindowTest, SharedServicesAreCalledInOrderAtLoadClockAndUnload) {
  auto w = load();
  EXPECT_EQ(calls, (QStringList{"setHost", "op3", "op1"}));

  calls.clear();
  w->menus().action("mnuClock")->trigger();
  EXPECT_EQ(calls, (QStringList{"op2", "op1"}));

  calls.clear();
  w->close();
  EXPECT_EQ(calls, (QStringList{"op2", "op16", "op11", "op12", "op13", "setHost null"}));
}

TEST_F(MainWindowTest, ClockIsAPanelOfTheStatusBarNotAWindowOfItsOwn) {
  testenv::FakeClock fake{QDateTime(QDate(2024, 5, 12), QTime(9, 30, 5))};
  testenv::ScopedClock scopedClock{fake};
  auto w = std::make_unique<frmRVMain>(nullptr, &sharedServices());
  w->setProcessEnd([this](int code) { endedWith = code; });
  w->Form_Load();
  w->show();
  QCoreApplication::processEvents();

  auto* panel = w->statusBar()->findChild<QLabel*>("lblClock");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->text(), "2024/05/12 09:30:05");
  EXPECT_EQ(panel->window(), w.get());
  EXPECT_LE(panel->width(), panel->sizeHint().width() + 1);  // as small as its text
  for (QWidget* top : QApplication::topLevelWidgets())
    EXPECT_FALSE(top->objectName() == "lblClock" && top->isVisible()) << "a clock window of its own";

  // The clock command hides it and shows it again with the time now.
  fake.advanceSecs(60);
  w->menus().action("mnuClock")->trigger();
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->text(), "2024/05/12 09:31:05");

  QPointer<QLabel> gone(panel);
  w->close();  // the unload lets the window go: its panel goes with it
  EXPECT_TRUE(gone.isNull());
  EXPECT_EQ(sharedServices().host(), nullptr);
}

TEST_F(MainWindowTest, WatchMarkChangesTheCountOnTheCard) {
  const QString key = raceKey(currentDay(), 1, 1);
  exec("UPDATE T馬基本データ SET チェック = Null WHERE 血統登録番号 IN "
       "(SELECT 血統登録番号 FROM T競走馬データ WHERE レースキー = '" + key + "')");
  auto w = load();
  EXPECT_EQ(w->grid().cell(2, 2).text.trimmed(), "");

  const QStringList horses =
      column("SELECT 血統登録番号 FROM T競走馬データ WHERE レースキー = '" + key + "' ORDER BY 馬番");
  ASSERT_GE(horses.size(), 2);
  ASSERT_TRUE(WatchedHorses::setMark(horses[0], "注目"));
  ASSERT_TRUE(WatchedHorses::setMark(horses[1], "本命"));
  w->ViewData();  // what the watched-horse lists ask of the window after a change
  EXPECT_EQ(w->grid().cell(2, 2).text.trimmed(), "2");

  ASSERT_TRUE(WatchedHorses::clearMark(horses[1]));
  w->ViewData();
  EXPECT_EQ(w->grid().cell(2, 2).text.trimmed(), "1");
}

TEST_F(MainWindowTest, LoadsSwitchesViewChangesDayAndCloses) {
  settings().AutoOdds = "1";
  settings().OddsInterval = "20";
  settings().Syurui = 1;
  SaveSetting(placementSection(), "MainLeft", "-2000");
  SaveSetting(placementSection(), "MainWidth", "12000");
  auto w = load();

  EXPECT_EQ(w->windowTitle(), "アイアンハーベスター - メイン画面（番組表）");
  EXPECT_EQ(w->objectName(), "frmRVMain");
  EXPECT_EQ(w->currentDate(), currentDay());
  EXPECT_EQ(w->tablePrefix(), "T");
  EXPECT_EQ(w->x(), 0);
  EXPECT_TRUE(w->gridView()->isVisible());
  EXPECT_EQ(w->panelText("Odds"), "Odds20");
  EXPECT_EQ(w->panelToolTip("Odds"), "オッズ自動取得ON (20分前)");
  EXPECT_EQ(w->panelText("Check"), "注目馬出走R無し");
  ASSERT_NE(menu(*w, "mnuIpat"), nullptr);
  EXPECT_FALSE(menu(*w, "mnuIpat")->isEnabled());
  EXPECT_TRUE(w->cardText().startsWith("\t\t\t    "));

  // Check view shows the short comments.
  const QString key = raceKey(currentDay(), 1, 1);
  exec("UPDATE T番組データ SET ユーザ短評 = '先行有利' WHERE レースキー = '" + key + "'");
  w->setCheckView(true);
  EXPECT_EQ(w->grid().cell(4, 2).text, "先行有利");
  w->setCheckView(false);
  EXPECT_NE(w->grid().cell(4, 2).text, "先行有利");

  // Another day; then a race marked and found again by its key.
  ASSERT_TRUE(w->selectDate(pastDay()));
  EXPECT_EQ(w->tablePrefix(), "D");
  EXPECT_EQ(w->currentDateText(), jet::displayText(*jet::dateFromYmd(pastDay())));
  EXPECT_FALSE(w->selectDate("20990101"));
  const QString past = raceKey(pastDay(), 2, 4, "D");
  ASSERT_TRUE(w->markRace(past));
  EXPECT_TRUE(w->grid().marked(5, 5) && w->grid().marked(6, 5) && w->grid().marked(7, 5));
  EXPECT_EQ(w->markedRaceKey(), past);

  // A date list refresh that cannot open the working database keeps the list.
  auto* dates = w->findChild<QComboBox*>("cmbDate");
  ASSERT_NE(dates, nullptr);
  const int dayCount = dates->count();
  const QString rvMdb = settings().RvMdbPath;
  settings().RvMdbPath = m_install + "/missing/RV.mdb";
  w->SetCombo();
  settings().RvMdbPath = rvMdb;
  EXPECT_EQ(dates->count(), dayCount);
  EXPECT_EQ(w->currentDateText(), jet::displayText(*jet::dateFromYmd(pastDay())));

  // A view refill clears the mark at the current cell.
  w->ViewData();
  EXPECT_FALSE(w->grid().marked(7, 5));

  w->move(30, 45);
  w->resize(700, 500);
  const int tw = qRound(1440.0 / w->logicalDpiX());
  w->close();
  EXPECT_EQ(endedWith, -1);
  EXPECT_EQ(GetSetting(placementSection(), "MainLeft"), QString::number(30 * tw));
  EXPECT_EQ(GetSetting(placementSection(), "MainWidth"), QString::number(700 * tw));
  EXPECT_TRUE(appState().MainWindowClosing);
  EXPECT_TRUE(testenv::logContains("Form_Unload", "終了しました"));
}

TEST_F(MainWindowTest, WindowRowsSwitchTheViewCopyTheCardAndLogTheMarkedRace) {
  const QString key = raceKey(currentDay(), 1, 1);
  exec("UPDATE T番組データ SET ユーザ短評 = '先行有利' WHERE レースキー = '" + key + "'");
  auto w = load();
  QAction* checkRace = w->menus().action("tlbCheckRace");
  ASSERT_NE(checkRace, nullptr);

  // A click on the two-state button shows the view of its new state.
  checkRace->trigger();
  EXPECT_TRUE(checkRace->isChecked());
  EXPECT_TRUE(w->checkView());
  EXPECT_EQ(w->grid().cell(4, 2).text, "先行有利");
  checkRace->trigger();
  EXPECT_FALSE(w->checkView());
  EXPECT_NE(w->grid().cell(4, 2).text, "先行有利");

  // The copy puts the card's text on the clipboard.
  QApplication::clipboard()->clear();
  w->menus().action("mnuClipCopy")->trigger();
  EXPECT_FALSE(w->cardText().isEmpty());
  EXPECT_EQ(QApplication::clipboard()->text(), w->cardText());

  // The race menu's entry opens the race check for the marked race (closed
  // as cancelled in a headless run).
  ASSERT_TRUE(w->markRace(key));
  appState().Headless = true;
  testing::internal::CaptureStderr();
  w->menus().action("mnuEditCheck")->trigger();
  EXPECT_NE(testing::internal::GetCapturedStderr().find("frmRVCheckRace"), std::string::npos);
}

TEST_F(MainWindowTest, TheDateListKeepsEachDayAndTheCardItsRaceKeys) {
  appState().Headless = true;  // the race menu is not opened
  auto w = load();
  // The entry's day is its item data: a text that is no date still
  // chooses its day.
  auto* dates = w->findChild<QComboBox*>("cmbDate");
  const int past = indexOfDay(*w, pastDay());
  ASSERT_GE(past, 0);
  dates->setItemText(past, "----/--/--");
  chooseDay(*w, past);
  EXPECT_EQ(w->currentDate(), pastDay());
  EXPECT_EQ(w->tablePrefix(), "D");
  EXPECT_EQ(w->raceDay().day(), *jet::dateFromYmd(pastDay()));

  // The race menu and a double click use the key the fill stored: right
  // even with the venue table emptied and the working database gone.
  const QString key = raceKey(pastDay(), 1, 3, "D");
  ASSERT_TRUE(QFile::copy(QStringLiteral(RV_TEST_HELPERS_DIR) + "/touch_marker", m_install + "/RVView.exe"));
  qputenv("RV_TEST_MARKER", QFile::encodeName(m_install + "/viewer-started"));
  exec("DELETE * FROM C場");
  const QString rvMdb = settings().RvMdbPath;
  settings().RvMdbPath = m_install + "/missing/RV.mdb";
  w->sprData_RightClick(3, 4, QPoint());
  EXPECT_EQ(w->markedRaceKey(), key);
  w->sprData_DblClick(4, 4);
  EXPECT_EQ(iniReadString("RVView", "RACE_KEY", "", viewerIniPath()), key);
  qunsetenv("RV_TEST_MARKER");
  settings().RvMdbPath = rvMdb;
  w->close();
}

TEST_F(MainWindowTest, TheCardTakesTheKeyboardOnAClickAndItsKeysWorkTheMarkedRace) {
  const QString day = currentDay();
  ASSERT_TRUE(QFile::copy(QStringLiteral(RV_TEST_HELPERS_DIR) + "/touch_marker", m_install + "/RVView.exe"));
  const QString started = m_install + "/viewer-started";
  qputenv("RV_TEST_MARKER", QFile::encodeName(started));
  auto w = load();
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  RaceCardView* view = w->gridView();
  auto* dates = w->findChild<QComboBox*>("cmbDate");
  dates->setFocus();
  ASSERT_TRUE(dates->hasFocus());

  // A click on race 1 of the first venue takes the keyboard from the list.
  const QRect first = view->visualRect(view->model()->index(1, 3));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, first.center());
  EXPECT_TRUE(view->hasFocus());
  EXPECT_EQ(w->markedRaceKey(), raceKey(day, 1, 1));
  // Its tip names the post time, the runners and the course.
  const QString tip = view->model()->index(1, 3).data(Qt::ToolTipRole).toString();
  EXPECT_TRUE(tip.startsWith(w->grid().cell(4, 2).text.trimmed() + "\n発走 ")) << tip.toStdString();
  EXPECT_TRUE(tip.contains("頭 / ")) << tip.toStdString();

  // Arrow keys move the marker across venues and races; the day stays.
  const std::pair<Qt::Key, QString> steps[] = {
      {Qt::Key_Right, raceKey(day, 2, 1)}, {Qt::Key_Down, raceKey(day, 2, 2)},
      {Qt::Key_Right, raceKey(day, 3, 2)}, {Qt::Key_Right, raceKey(day, 3, 2)},
      {Qt::Key_Left, raceKey(day, 2, 2)},  {Qt::Key_Left, raceKey(day, 1, 2)},
      {Qt::Key_Up, raceKey(day, 1, 1)},    {Qt::Key_Up, raceKey(day, 1, 1)},
      {Qt::Key_Down, raceKey(day, 1, 2)}};
  for (const auto& [key, race] : steps) {
    QTest::keyClick(view, key);
    EXPECT_EQ(w->markedRaceKey(), race) << key;
  }
  EXPECT_EQ(w->currentDate(), day);
  EXPECT_EQ(dates->currentIndex(), 0);

  // Enter opens the marked race in the viewer as a double click does.
  QTest::keyClick(view, Qt::Key_Return);
  EXPECT_EQ(iniReadString("RVView", "RACE_KEY", "", viewerIniPath()), raceKey(day, 1, 2));
  QDeadlineTimer deadline(5000);
  while (!QFile::exists(started) && !deadline.hasExpired()) QThread::msleep(20);
  EXPECT_TRUE(QFile::exists(started));
  qunsetenv("RV_TEST_MARKER");

  // The menu key and Shift+F10 open the race's menu.
  for (const auto& [key, mods] : {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers{}},
                                  std::pair{Qt::Key_F10, Qt::KeyboardModifiers{Qt::ShiftModifier}}}) {
    QTest::keyClick(view, key, mods);
    EXPECT_TRUE(w->raceMenu()->isVisible()) << key;
    w->raceMenu()->hide();
  }

  // The wheel over the date list changes the day only while the list has
  // the keyboard.
  const auto wheelDown = [&] {
    QWheelEvent wheel(QPointF(5, 5), dates->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(dates, &wheel);
  };
  wheelDown();
  EXPECT_EQ(dates->currentIndex(), 0);
  EXPECT_EQ(w->currentDate(), day);
  dates->setFocus();
  wheelDown();
  EXPECT_EQ(dates->currentIndex(), 1);
  EXPECT_NE(w->currentDate(), day);
  w->close();
}

TEST_F(MainWindowTest, TheDateListShowsTheWeekdayWhileItsReadersGetTheDay) {
  auto w = load();
  auto* dates = w->findChild<QComboBox*>("cmbDate");
  ASSERT_GT(dates->count(), 1);
  const QString weekdays = "月火水木金土日";
  for (int i = 0; i < dates->count(); ++i) {
    const QDate day = dates->itemData(i).toDate();
    EXPECT_EQ(dates->itemText(i),
              jet::displayText(day) + " (" + weekdays[day.dayOfWeek() - 1] + ")");
  }
  EXPECT_EQ(w->currentDateText(), jet::displayText(*jet::dateFromYmd(currentDay())));

  // A day chosen by code or by the user: the readers get the day alone.
  ASSERT_TRUE(w->selectDate(pastDay()));
  EXPECT_EQ(w->currentDate(), pastDay());
  EXPECT_EQ(w->currentDateText(), jet::displayText(*jet::dateFromYmd(pastDay())));
  chooseDay(*w, indexOfDay(*w, currentDay()));
  EXPECT_EQ(w->currentDate(), currentDay());

  // The today analysis is handed the day without its weekday (its entry's
  // command; the entry itself is disabled while RVToday.exe is missing).
  w->commandTable().run("mnuTodayAna");
  EXPECT_EQ(GetAppSetting("RVToday", "Today", "Date"),
            jet::displayText(*jet::dateFromYmd(currentDay())));
  w->close();
}

TEST_F(MainWindowTest, BadStoredPlacementStillLoadsTheCard) {
  SaveSetting(placementSection(), "MainTop", "oops");
  auto w = load();
  EXPECT_TRUE(testenv::logContains("Form_Load", "MainTop"));
  EXPECT_EQ(w->currentDate(), currentDay());
  EXPECT_EQ(w->grid().cell(1, 2).text, "1R");
  w->close();
}

TEST_F(MainWindowTest, ARefilledDateListWithoutDaysHidesTheCard) {
  auto w = load();
  ASSERT_TRUE(w->gridView()->isVisible());
  exec("DELETE * FROM T番組データ");
  exec("DELETE * FROM D番組データ");
  w->SetCombo();  // as after the data manager left no data
  EXPECT_FALSE(w->gridView()->isVisible());
  EXPECT_TRUE(w->findChild<QLabel*>("lblNonDataMsg")->isVisible());
  EXPECT_EQ(w->cardText(), "");
}

TEST_F(MainWindowTest, WithoutRacesTheGridIsHiddenAndTheLabelShown) {
  const std::pair<const char*, std::function<void()>> causes[] = {
      {"no day in either race table",
       [&] {
         exec("DELETE * FROM T番組データ");
         exec("DELETE * FROM D番組データ");
       }},
      {"working database does not open", [&] { settings().RvMdbPath = m_install + "/missing/RV.mdb"; }},
  };
  const QString rvMdb = settings().RvMdbPath;
  for (const auto& [name, cause] : causes) {
    SCOPED_TRACE(name);
    settings().RvMdbPath = rvMdb;
    cause();
    settings().Syurui = 2;
    auto w = load();
    EXPECT_FALSE(w->gridView()->isVisible());
    auto* label = w->findChild<QLabel*>("lblNonDataMsg");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), "「DEruz」を使用してVOZAデータを取得してください");
    // Its top edge is half the height above the status bar; it spans the width.
    const QWidget* client = w->centralWidget();
    EXPECT_NEAR(label->y(), client->height() / 2.0, 1.0);
    EXPECT_EQ(label->x(), 0);
    EXPECT_EQ(label->width(), client->width());
    EXPECT_TRUE(menu(*w, "mnuIpat")->isEnabled());
    EXPECT_EQ(w->cardText(), "");
    // A refresh (F5) or a view switch finds no day to show: the label stays.
    w->menus().action("mnuReplace")->trigger();
    w->menus().action("tlbCheckRace")->trigger();
    EXPECT_FALSE(w->gridView()->isVisible());
    EXPECT_TRUE(label->isVisible());
    EXPECT_TRUE(prompter.boxes().isEmpty());
    w->close();
  }
}

TEST_F(MainWindowTest, EveryRefillTakesTheMarkOffAndShowsTheCheckColours) {
  const QString key = raceKey(currentDay(), 1, 1);
  exec("UPDATE T番組データ SET チェック = '注目', ユーザメモ = '%FC{0}%BC{65535}' WHERE レースキー = '" + key + "'");
  auto w = load();
  QAbstractItemModel* cells = w->gridView()->model();
  auto background = [&](int col, int row) {
    return cells->index(row - 1, col - 1).data(Qt::BackgroundRole).value<QColor>();
  };
  auto anyMarked = [&] {
    for (int row = 1; row <= CardGrid::kRows; ++row)
      for (int col = 1; col <= CardGrid::kColumns; ++col)
        if (w->grid().marked(col, row)) return true;
    return false;
  };
  const int today = indexOfDay(*w, currentDay());
  const std::pair<const char*, std::function<void()>> refills[] = {
      {"F5", [&] { w->menus().action("mnuReplace")->trigger(); }},
      {"view switch", [&] { w->menus().action("tlbCheckRace")->trigger(); }},
      {"day change", [&] { chooseDay(*w, indexOfDay(*w, pastDay())); }},
      {"the shown day chosen again", [&] { chooseDay(*w, today); }},
  };
  for (const auto& [name, refill] : refills) {
    SCOPED_TRACE(name);
    if (w->checkView()) w->menus().action("tlbCheckRace")->trigger();
    chooseDay(*w, today);
    ASSERT_EQ(background(3, 2), QColor(255, 255, 0));  // the check's own colours
    // A click on the count cell marks the race (the marker's black).
    const QRect countCell = w->gridView()->visualRect(cells->index(1, 1));
    QTest::mouseClick(w->gridView()->viewport(), Qt::LeftButton, {}, countCell.center());
    ASSERT_EQ(background(3, 2), QColor(0, 0, 0));
    ASSERT_EQ(w->markedRaceKey(), key);
    refill();
    EXPECT_FALSE(anyMarked());
    EXPECT_EQ(w->markedRaceKey(), "");
    if (w->currentDate() == currentDay()) EXPECT_EQ(background(3, 2), QColor(255, 255, 0));
  }
  w->close();
}

TEST_F(MainWindowTest, ChoosingADayInTheDateListFillsTheCardOnce) {
  const QString key = raceKey(currentDay(), 1, 1);
  exec("UPDATE T番組データ SET チェック = '' WHERE レースキー = '" + key + "'");
  auto w = load();
  ASSERT_EQ(w->grid().cell(3, 2).text, "");

  // The day already shown, chosen again: the card is read again and shows
  // the check set in the meantime.
  exec("UPDATE T番組データ SET チェック = '注目' WHERE レースキー = '" + key + "'");
  chooseDay(*w, 0);
  EXPECT_EQ(w->grid().cell(3, 2).text, "注目");

  // Another day is filled once: a day without races says so in one box,
  // and once more when it is chosen again.
  const QString emptyDay = pastDay();
  exec("DELETE * FROM D番組データ WHERE 年月日 = '" + emptyDay + "'");
  const int past = indexOfDay(*w, emptyDay);
  chooseDay(*w, past);
  EXPECT_EQ(w->currentDateText(), jet::displayText(*jet::dateFromYmd(emptyDay)));
  EXPECT_EQ(prompter.boxes().size(), 1);
  chooseDay(*w, past);
  EXPECT_EQ(prompter.boxes().size(), 2);
  EXPECT_EQ(prompter.lastBox().text, "データ不整合発生");
  w->close();
}

TEST_F(MainWindowTest, TheNoDataMessageIsShownOverTheEmptiedCard) {
  auto w = load();
  const QString emptyDay = pastDay();
  exec("DELETE * FROM D番組データ WHERE 年月日 = '" + emptyDay + "'");
  // What the user sees while the box is up.
  struct Seen {
    bool drawing = false, visible = false;
    int rows = -1;
  };
  std::optional<Seen> seen;
  prompter.setHandler([&](const MessageBox& box) -> std::optional<MsgAnswer> {
    if (box.text == "データ不整合発生")
      seen = Seen{w->gridView()->updatesEnabled(), w->gridView()->isVisible(), w->gridView()->model()->rowCount()};
    return std::nullopt;
  });
  for (bool checks : {false, true}) {
    SCOPED_TRACE(checks ? "check view" : "race card view");
    if (w->checkView() != checks) w->menus().action("tlbCheckRace")->trigger();
    chooseDay(*w, indexOfDay(*w, currentDay()));
    ASSERT_EQ(w->gridView()->model()->rowCount(), 13);
    seen.reset();
    chooseDay(*w, indexOfDay(*w, emptyDay));
    ASSERT_TRUE(seen.has_value());
    EXPECT_TRUE(seen->drawing);
    EXPECT_TRUE(seen->visible);
    EXPECT_EQ(seen->rows, 0);
  }
  prompter.setHandler({});
  w->close();
}

TEST_F(MainWindowTest, ShrunkBelowTheMinimumTheWindowIsSetBack) {
  auto w = load();
  const double tw = 1440.0 / w->logicalDpiX();
  const int minW = qRound(kMinWindowWidth / tw), minH = qRound(kMinWindowHeight / tw);
  // A window manager that ignores the minimum size hands the window a
  // smaller one: the platform window changes size without asking the widget.
  struct Case {
    int width, height, wantWidth, wantHeight;
  };
  const Case cases[] = {
      {minW - 100, minH + 50, minW, minH + 50},
      {minW + 60, minH - 70, minW + 60, minH},
      {minW - 10, minH - 10, minW, minH},
  };
  for (const Case& c : cases) {
    w->resize(minW + 200, minH + 200);
    QCoreApplication::processEvents();
    w->windowHandle()->resize(c.width, c.height);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->width(), c.wantWidth) << c.width << "x" << c.height;
    EXPECT_EQ(w->height(), c.wantHeight) << c.width << "x" << c.height;
    // The card is laid out for the size the window keeps.
    EXPECT_EQ(w->gridView()->width(), w->centralWidget()->width() - 8);
  }
  w->close();
}

TEST_F(MainWindowTest, MinimumSizeAndMinimisedCloseKeepsPlacement) {
  auto w = load();
  const double tw = 1440.0 / w->logicalDpiX();
  w->resize(qRound(8000 / tw), qRound(8000 / tw));
  EXPECT_EQ(qRound(w->width() * tw), kMinWindowWidth);
  SaveSetting(placementSection(), "MainLeft", "777");
  w->showMinimized();
  if (w->isMinimized()) {
    w->close();
    EXPECT_EQ(GetSetting(placementSection(), "MainLeft"), "777");
  } else {
    w->close();  // the platform offers no minimised state
  }
}

TEST_F(MainWindowTest, ToolbarAreaHeightChangeLaysOutTheCardAgain) {
  auto w = load();
  QWidget* client = w->centralWidget();
  const int clientBefore = client->height(), gridBefore = w->gridView()->height();
  auto* toolbar = w->findChild<QToolBar*>("tlbMain");
  ASSERT_NE(toolbar, nullptr);
  toolbar->hide();
  QCoreApplication::processEvents();
  ASSERT_GT(client->height(), clientBefore);
  EXPECT_NEAR(w->gridView()->height() - gridBefore, client->height() - clientBefore, 1);
  w->close();
}

TEST_F(MainWindowTest, ATwoLineStatusKeepsTheStatusBarAndTheCardInPlace) {
  auto w = load();
  w->setStatusText(QStringLiteral("短い状態"));
  QCoreApplication::processEvents();
  const int barBefore = w->statusBar()->height(), gridBefore = w->gridView()->height();
  const int widthBefore = w->width();
  const QString path = QStringLiteral("/very/long/folder/name/that/goes/on/and/on/for/a/while/RVAnalyze.mdb");
  w->setStatusText(QStringLiteral("データバックアップ中です\n") + path);
  QCoreApplication::processEvents();
  EXPECT_EQ(w->statusBar()->height(), barBefore);
  EXPECT_EQ(w->gridView()->height(), gridBefore);
  EXPECT_EQ(w->width(), widthBefore);
  auto* panel = w->findChild<QLabel*>("stbStatus_1");
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->text().contains(QLatin1Char('\n')));
  EXPECT_TRUE(panel->text().contains(path));

  // Too long for the panel, the text ends in "…" and reads whole in the
  // tooltip; a text that fits has no tooltip.
  auto* elided = qobject_cast<rv::ElidedLabel*>(panel);
  ASSERT_NE(elided, nullptr);
  panel->grab();
  EXPECT_TRUE(elided->shownText().endsWith(QChar(0x2026))) << elided->shownText().toStdString();
  EXPECT_LE(panel->fontMetrics().horizontalAdvance(elided->shownText()), panel->contentsRect().width());
  EXPECT_EQ(panel->toolTip(), panel->text());
  w->setStatusText(QStringLiteral("短い状態"));
  panel->grab();
  EXPECT_EQ(elided->shownText(), QStringLiteral("短い状態"));
  EXPECT_TRUE(panel->toolTip().isEmpty());
  w->close();
}

TEST_F(MainWindowTest, FailedCompactionAtUnloadEndsTheProgram) {
  auto w = load();
  // A folder in place of the viewer database cannot be compacted.
  settings().ViewMdbPath = m_install + "/novdir/RVViewD.mdb";
  w->close();
  EXPECT_EQ(endedWith, 1);
  EXPECT_TRUE(prompter.containsText("起動時にエラーが発生しました。(RVViewD.mdb)"));
  EXPECT_EQ(prompter.lastBox().title, "アイアンハーベスター - データベース最適化 (RVViewD.mdb)");
  EXPECT_TRUE(testenv::logContains("Main", "データベース最適化失敗（RVViewD.mdb）のため異常終了しました。"));
  EXPECT_FALSE(testenv::logContains("Form_Unload", "終了しました"));
}

}  // namespace

namespace {

// After GetIniFile has read a changed VOZA.INI (as after the options
// dialog), the switch panels and the IPAT menu show the new values without
// being told to.
TEST_F(MainWindowTest, SwitchPanelsAndIpatMenuFollowAReloadOfTheSettings) {
  // Read in the install folder, as at start-up, so that the derived database
  // paths stay those of the fixture.
  const QString savedCwd = QDir::currentPath();
  QDir::setCurrent(m_install);
  auto voza = [](const char* section, const char* key, const QString& value) {
    ASSERT_TRUE(iniWriteString(QLatin1String(section), QLatin1String(key), value, vozaIniPath()));
  };
  QFile::remove(vozaIniPath());
  voza("main", "DBDir", m_voza);
  voza("RVMngr", "AutoOdds", "0");
  voza("RVMngr", "AutoTyokuzen", "1");
  voza("RVMngr", "TyokuzenInterval", "15");
  voza("PAT", "Syurui", "2");
  ASSERT_TRUE(GetIniFile());
  auto w = load();
  EXPECT_EQ(w->panelText("Odds"), "Odds");
  EXPECT_EQ(w->panelText("Tyokuzen"), "直前15");
  EXPECT_TRUE(menu(*w, "mnuIpat")->isEnabled());

  voza("RVMngr", "AutoOdds", "1");
  voza("RVMngr", "OddsInterval", "25");
  voza("RVMngr", "AutoTyokuzen", "0");
  voza("PAT", "Syurui", "3");
  ASSERT_TRUE(GetIniFile());
  EXPECT_EQ(w->panelText("Odds"), "Odds25");
  EXPECT_EQ(w->panelToolTip("Odds"), "オッズ自動取得ON (25分前)");
  EXPECT_EQ(w->panelText("Tyokuzen"), "直前");
  EXPECT_EQ(w->panelToolTip("Tyokuzen"), "直前情報自動取得OFF");
  EXPECT_FALSE(menu(*w, "mnuIpat")->isEnabled());

  w->close();
  EXPECT_EQ(endedWith, -1);
  w.reset();
  EXPECT_TRUE(GetIniFile());  // a closed window follows nothing any more
  QFile::remove(vozaIniPath());
  QDir::setCurrent(savedCwd);
}

}  // namespace

namespace {

TEST_F(MainWindowTest, ThePastRacesButtonOpensOneListWhoseDaysTheWindowShows) {
  auto w = load();
  auto* button = w->findChild<QPushButton*>("cmdKako");
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton);
  frmRVKako* kako = w->pastRacesWindow();
  ASSERT_NE(kako, nullptr);
  QElapsedTimer t;
  t.start();
  while (!kako->filled() && t.elapsed() < 5000) QCoreApplication::processEvents();
  EXPECT_TRUE(kako->isVisible());
  ASSERT_GT(kako->list().size(), 0);

  // The oldest graded day, picked in the list, is the main window's day.
  const QString oldest = kako->list().days().front().ymd;
  kako->sprData_DblClick(1);
  EXPECT_EQ(w->currentDate(), oldest);

  // Closed, it only hides; the button shows the same window again.
  EXPECT_FALSE(kako->close());
  EXPECT_FALSE(kako->isVisible());
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(w->pastRacesWindow(), kako);
  EXPECT_TRUE(kako->isVisible());

  // It unloads together with the main window.
  w->close();
  EXPECT_FALSE(kako->isVisible());
}

}  // namespace

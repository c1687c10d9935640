// The race menu's "「注目レース」データ入力(&E)" on the main window over demo
// data: the race check opens for the race of the active cell, and the card
// is filled again only after a save that changed a row.
#include "CardFixture.h"

#include "FakeClocks.h"
#include "dialogs/CheckRaceEditor.h"
#include "mainscreen/GridInteractions.h"
#include "mainscreen/ui/MainMenus.h"
#include "mainscreen/ui/frmRVMain.h"
#include "MenuFakes.h"
#include "platform/AppState.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <functional>

using namespace rv;

namespace {

TEST(CheckRaceTarget, TheActiveCellsVenueBlockAndRowGiveTheRace) {
  CardGrid grid;
  grid.setRaceKey(4, 2, "05242801");
  grid.setRaceKey(7, 3, "08242802");
  const struct {
    int col, row;
    const char* key;
  } cases[] = {
      {1, 2, "05242801"},  // the labels' column counts as the first venue
      {2, 2, "05242801"}, {3, 2, "05242801"}, {4, 2, "05242801"},
      {5, 3, "08242802"}, {7, 3, "08242802"},
      {4, 1, ""},   // header row: race number 0
      {8, 2, ""},   // a block without a venue
      {4, 3, ""},   // a row the venue has no race in
      {0, 2, ""},  {11, 2, ""}, {4, 14, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(checkRaceKeyAt(grid, c.col, c.row), QString::fromLatin1(c.key)) << c.col << "," << c.row;
}

class EditCheckTest : public cardtest::CardWorld {
 protected:
  void SetUp() override {
    CardWorld::SetUp();
    checkRaceState() = CheckRaceProcessState{};
  }

  std::unique_ptr<frmRVMain> load() {
    auto w = std::make_unique<frmRVMain>(nullptr, &services);
    w->Form_Load();
    w->show();
    return w;
  }

  // Runs the race menu's entry; `user` acts on the dialog once it is up
  // (it is not called when no dialog opens). True when a dialog opened.
  bool editCheck(frmRVMain& w, const std::function<void(QWidget& dialog)>& user) {
    bool opened = false;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      if (!dialog || dialog->objectName() != "frmRVCheckRace") return;
      poll.stop();
      opened = true;
      user(*dialog);
    });
    poll.start();
    w.menus().action("mnuEditCheck")->trigger();
    poll.stop();
    return opened;
  }
  static QString raceKeyShown(QWidget& d) { return d.findChild<QLabel*>("lblRaceKey")->text(); }
  static void typeMark(QWidget& d, const QString& mark) {
    QLineEdit* edit = d.findChild<QComboBox*>("cmbCheck")->lineEdit();
    edit->clear();
    edit->insert(mark);
  }
  static void click(QWidget& d, const char* button) { d.findChild<QPushButton*>(button)->click(); }

  QStringList calls;
  menutest::FakeServices services{calls};
  testenv::FakeClock clock{QDateTime(QDate(2024, 5, 12), QTime(10, 0))};
  testenv::ScopedClock clockScope{clock};
};

TEST_F(EditCheckTest, ASaveFromTheRaceMenuFillsTheCardAgain) {
  const QString key = raceKey(currentDay(), 2, 3);
  auto w = load();
  ASSERT_TRUE(w->markRace(key));
  const int row = w->grid().currentRow(), col = w->grid().currentColumn();
  QSignalSpy fills(&w->raceDay(), &ShownRaceDay::cellsReset);

  QString shownKey;
  ASSERT_TRUE(editCheck(*w, [&](QWidget& d) {
    shownKey = raceKeyShown(d);
    typeMark(d, "勝負");
    // Typed text that looks like a colour tag stays text.
    d.findChild<QPlainTextEdit*>("txtUserMemo")->setPlainText("%FC{0}");
    click(d, "tlbSave");
  }));
  EXPECT_EQ(shownKey, key);
  EXPECT_EQ(fills.count(), 1);
  EXPECT_EQ(scalar("SELECT チェック FROM T番組データ WHERE レースキー = '" + key + "'"), "勝負");
  EXPECT_EQ(scalar("SELECT ユーザメモ FROM T番組データ WHERE レースキー = '" + key + "'"),
            "%AD{20240512}%ED{20240512}%FC{0}");
  // The check cell of the race shows the new mark in white on red.
  const CardCell& mark = w->grid().cell(col - 1, row);
  EXPECT_EQ(mark.text, "勝負");
  EXPECT_EQ(mark.fore, kColourWhite);
  EXPECT_EQ(mark.back, kColourRed);
}

TEST_F(EditCheckTest, CancelAndASaveThatChangedNoRowLeaveTheCardAsItIs) {
  const QString key = raceKey(currentDay(), 1, 2);
  auto w = load();
  ASSERT_TRUE(w->markRace(key));
  const QString memoSql = "SELECT ユーザメモ FROM T番組データ WHERE レースキー = '" + key + "'";
  const QString memo = scalar(memoSql);
  QSignalSpy fills(&w->raceDay(), &ShownRaceDay::cellsReset);

  ASSERT_TRUE(editCheck(*w, [&](QWidget& d) {
    typeMark(d, "取消");
    click(d, "tlbQuit");
  }));
  EXPECT_EQ(fills.count(), 0);
  EXPECT_EQ(scalar("SELECT Count(*) FROM T番組データ WHERE チェック = '取消'"), "0");
  EXPECT_EQ(scalar(memoSql), memo);

  // The race's row is gone by the time the user saves: nothing is changed,
  // so the card is not filled again.
  ASSERT_TRUE(editCheck(*w, [&](QWidget& d) {
    exec("DELETE * FROM T番組データ WHERE レースキー = '" + key + "'");
    typeMark(d, "見送");
    click(d, "tlbSave");
  }));
  EXPECT_EQ(fills.count(), 0);
  EXPECT_FALSE(checkRaceState().CheckDataChanged);
}

TEST_F(EditCheckTest, APastDayOpensItsRaceFromTheStoredTables) {
  auto w = load();
  ASSERT_TRUE(w->selectDate(pastDay()));
  ASSERT_EQ(w->tablePrefix(), "D");
  const QString key = raceKey(pastDay(), 1, 1, "D");
  ASSERT_TRUE(w->markRace(key));
  ASSERT_TRUE(editCheck(*w, [&](QWidget& d) {
    EXPECT_EQ(raceKeyShown(d), key);
    typeMark(d, "本命");
    click(d, "tlbSave");
  }));
  EXPECT_EQ(scalar("SELECT チェック FROM D番組データ WHERE レースキー = '" + key + "'"), "本命");
  EXPECT_EQ(scalar("SELECT ユーザメモ FROM D番組データ WHERE レースキー = '" + key + "'"),
            "%AD{20240512}%ED{20240512}");
}

// The card starts with its first race marked, so the keyboard and the race
// menu have a race from the start; after the dialog it is still marked.
TEST_F(EditCheckTest, TheCardStartsOnItsFirstRaceAndKeepsItAfterTheDialog) {
  auto w = load();
  const QString first = checkRaceKeyAt(w->grid(), w->grid().currentColumn(), w->grid().currentRow());
  ASSERT_FALSE(first.isEmpty());
  EXPECT_EQ(w->grid().currentRow(), 2);
  EXPECT_EQ(w->markedRaceKey(), first);
  QString shownKey;
  EXPECT_TRUE(editCheck(*w, [&](QWidget& d) {
    shownKey = raceKeyShown(d);
    typeMark(d, "勝負");
    click(d, "tlbSave");
  }));
  EXPECT_EQ(shownKey, first);
  EXPECT_EQ(w->markedRaceKey(), first);
}

}  // namespace

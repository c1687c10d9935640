// The race check dialog on a small working database, driven through its
// controls: opening a race, saving (and again a week later), clearing the
// mark, the four-character rule, texts with quotes and tag characters, the
// colour buttons, cancelling, and the keyboard.
#include "dialogs/ui/frmRVCheckRace.h"

#include "FakeClocks.h"
#include "LogReader.h"
#include "ScriptedPrompter.h"
#include "TestDatabases.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <optional>

using namespace rv;

namespace {

// One race row as stored; a NULL column reads as nullopt.
struct StoredRace {
  // Filled in column order by stored(): チェック, ユーザ短評, ユーザメモ, so a cleared mark (NULL) and an empty
  // string stay distinguishable.
  std::optional<QString> check, shortComment, memo;
};

// Each test gets its own database with both program tables, the clock fixed at 2024-05-12 10:00,
// message boxes recorded by a scripted prompter, and the shared check state and log reset.
class CheckRaceDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    m_path = testenv::freshDir(QStringLiteral("checkrace")) + QStringLiteral("/RV.mdb");
    auto db = testenv::openOrCreateDatabase(m_path);
    ASSERT_TRUE(db);
    // Both tables get the same schema because the dialog gathers its mark list from both; チェック
    // holds four characters and ユーザ短評 255, the limits the length tests check.
    for (const char* table : {"T番組データ", "D番組データ"}) {
      ASSERT_FALSE(db->execute(QStringLiteral("CREATE TABLE %1 (レースキー TEXT(8), 年月日 TEXT(8), チェック TEXT(4), "
                                              "ユーザ短評 TEXT(255), ユーザメモ MEMO, "
                                              "CONSTRAINT PrimaryKey PRIMARY KEY (レースキー))")
                                   .arg(QString::fromUtf8(table))));
    }
    // Race 01 has only key and date, so its mark, comment and memo are NULL: the unmarked race.
    exec(*db, "INSERT INTO T番組データ (レースキー, 年月日) VALUES ('05242801', '20240512')");
    // The memo starts with tags (%FC and %BC colours, %AD first day, %ED last edit) followed by
    // the text the user sees.
    exec(*db, "INSERT INTO T番組データ VALUES ('05242802', '20240512', '勝負', '堅い', "
              "'%FC{0}%BC{65535}%AD{20240505}%ED{20240506}本命は内枠')");
    // Race 03 has only date tags and a NULL comment; the mark-length cases save over it
    // repeatedly.
    exec(*db, "INSERT INTO T番組データ VALUES ('05242803', '20240512', '見送', Null, '%AD{20240505}%ED{20240505}')");
    // A past race in D番組データ, whose mark 本命 also appears in the mark list.
    exec(*db, "INSERT INTO D番組データ VALUES ('05232801', '20230514', '本命', Null, Null)");
    // This process-wide state (the changed flag and the last chosen colours) outlives any dialog,
    // so it is reset to keep one test's colours from leaking into the next.
    checkRaceState() = CheckRaceProcessState{};
    // Cleared so logContains sees only this test's entries.
    testenv::clearLog();
  }

  // ASSERT inside a helper only returns from the helper; the message carries the SQL and the error
  // text.
  static void exec(jet::Database& db, const char* sql) {
    const jet::Error err = db.execute(QString::fromUtf8(sql));
    ASSERT_FALSE(err) << sql << " -> " << err.text.toStdString();
  }

  // Shows the dialog after loading because the tests tell whether a save closed it by isVisible().
  std::unique_ptr<frmRVCheckRace> open(const QString& key, const QString& prefix = QStringLiteral("T")) {
    auto dialog = std::make_unique<frmRVCheckRace>(nullptr, m_path);
    EXPECT_EQ(dialog->openRace(prefix, key), CheckRaceLoad::Loaded) << key.toStdString();
    dialog->show();
    return dialog;
  }

  // Reads through a separate connection, so it checks what was written rather than what the dialog
  // holds; a missing row fails the expectation and returns all nullopt.
  StoredRace stored(const QString& key, const QString& prefix = QStringLiteral("T")) {
    auto db = testenv::openOrCreateDatabase(m_path);
    jet::Error err;
    auto rs = db->openRecordset(QStringLiteral("SELECT チェック, ユーザ短評, ユーザメモ FROM %1番組データ WHERE レースキー = '%2'")
                                    .arg(prefix, key),
                                jet::RecordsetType::Snapshot, err);
    EXPECT_TRUE(rs && !rs->eof()) << key.toStdString();
    StoredRace race;
    if (!rs || rs->eof()) return race;
    // An invalid or NULL value becomes nullopt; anything else, even an empty string, becomes a
    // value.
    const auto read = [&](int i) -> std::optional<QString> {
      const QVariant v = rs->value(i, err);
      return v.isValid() && !v.isNull() ? std::optional<QString>(v.toString()) : std::nullopt;
    };
    return {read(0), read(1), read(2)};
  }

  template <typename T>
  static T* control(QWidget& dialog, const char* name) {
    T* w = dialog.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  static QString label(QWidget& d, const char* name) { return control<QLabel>(d, name)->text(); }

  // Types into the controls as a user does: each box emptied first (text
  // that a key press cannot give is inserted as an input method would).
  static void type(QWidget& d, const QString& check, const QString& comment, const QString& memo) {
    // cmbCheck is editable, so the mark goes into its line edit; insert() keeps the box's length
    // limit, which the 300-character test relies on.
    QLineEdit* mark = control<QComboBox>(d, "cmbCheck")->lineEdit();
    mark->clear();
    mark->insert(check);
    QLineEdit* user = control<QLineEdit>(d, "txtUser");
    user->clear();
    user->insert(comment);
    control<QPlainTextEdit>(d, "txtUserMemo")->setPlainText(memo);
  }
  static void click(QWidget& d, const char* button) {
    QTest::mouseClick(control<QPushButton>(d, button), Qt::LeftButton);
  }

  // The clock is declared before its scope object, so it is built first and destroyed last; the
  // prompter pair follows the same order. 2024-05-12 becomes 20240512 in saved date tags.
  testenv::FakeClock m_clock{QDateTime(QDate(2024, 5, 12), QTime(10, 0))};
  testenv::ScopedClock m_clockScope{m_clock};
  testenv::ScriptedPrompter m_prompter;
  testenv::ScopedPrompter m_prompterScope{m_prompter};
  QString m_path;
};

TEST_F(CheckRaceDialog, OpensARaceWithTheMarksInUseItsColoursAndDates) {
  auto d = open(QStringLiteral("05242802"));
  auto* marks = control<QComboBox>(*d, "cmbCheck");
  QStringList items;
  for (int i = 0; i < marks->count(); ++i) items << marks->itemText(i);
  // 勝負 and 見送 come from T races 02 and 03, 本命 from the D race; each appears once, in sorted order.
  EXPECT_EQ(items, (QStringList{"勝負", "本命", "見送"}));  // both tables, sorted
  EXPECT_EQ(marks->currentText(), "勝負");
  EXPECT_EQ(control<QLineEdit>(*d, "txtUser")->text(), "堅い");
  EXPECT_EQ(control<QPlainTextEdit>(*d, "txtUserMemo")->toPlainText(), "本命は内枠");
  EXPECT_EQ(label(*d, "lblRaceKey"), "05242802");
  // Both labels come from the %AD and %ED tags, shown as yyyy/MM/dd.
  EXPECT_EQ(label(*d, "lblAddDate"), "2024/05/05");
  EXPECT_EQ(label(*d, "lblEditDate"), "2024/05/06");
  EXPECT_EQ(d->entry().colours.fore, 0);
  EXPECT_EQ(d->entry().colours.back, 65535);
  EXPECT_EQ(d->windowTitle(), "【注目レース】データ入力");

  // A race without a mark: blank dates, white on red the first time.
  auto plain = open(QStringLiteral("05242801"));
  EXPECT_EQ(control<QComboBox>(*plain, "cmbCheck")->currentText(), "");
  EXPECT_EQ(label(*plain, "lblAddDate"), "");
  EXPECT_EQ(label(*plain, "lblEditDate"), "");
  // The colours are stored as R + G·256 + B·65536: white is 16777215, and red (255, 0, 0) is 255.
  EXPECT_EQ(plain->entry().colours.fore, 16777215);
  EXPECT_EQ(plain->entry().colours.back, 255);

  // A stored past race opens from D番組データ.
  auto past = open(QStringLiteral("05232801"), QStringLiteral("D"));
  EXPECT_EQ(control<QComboBox>(*past, "cmbCheck")->currentText(), "本命");

  // A key with no row gives NoRace; this dialog is never shown.
  auto missing = std::make_unique<frmRVCheckRace>(nullptr, m_path);
  EXPECT_EQ(missing->openRace(QStringLiteral("T"), QStringLiteral("05242899")), CheckRaceLoad::NoRace);
}

TEST_F(CheckRaceDialog, SaveWritesTagsAndAWeekLaterKeepsTheFirstDay) {
  auto d = open(QStringLiteral("05242801"));
  type(*d, "勝負", "  差し脚 ", "  内枠有利  ");
  click(*d, "tlbSave");
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_FALSE(d->isVisible());
  EXPECT_TRUE(checkRaceState().CheckDataChanged);
  StoredRace r = stored("05242801");
  EXPECT_EQ(r.check, "勝負");
  // The comment is trimmed; the memo is trimmed too, and it gets %AD and %ED set to today, with no
  // colour tag for the default colours.
  EXPECT_EQ(r.shortComment, "差し脚");
  EXPECT_EQ(r.memo, "%AD{20240512}%ED{20240512}内枠有利");

  // A week later %AD keeps 20240512 while %ED moves to 20240519; the mark is untouched and stays
  // 勝負.
  m_clock.set(QDateTime(QDate(2024, 5, 19), QTime(10, 0)));
  auto again = open(QStringLiteral("05242801"));
  EXPECT_EQ(label(*again, "lblAddDate"), "2024/05/12");
  EXPECT_EQ(control<QPlainTextEdit>(*again, "txtUserMemo")->toPlainText(), "内枠有利");
  click(*again, "tlbSave");
  r = stored("05242801");
  EXPECT_EQ(r.memo, "%AD{20240512}%ED{20240519}内枠有利");
  EXPECT_EQ(r.check, "勝負");
}

TEST_F(CheckRaceDialog, ClearingTheMarkStoresNullButStillWritesTheTags) {
  auto d = open(QStringLiteral("05242802"));
  type(*d, "", "", "");
  click(*d, "tlbSave");
  const StoredRace r = stored("05242802");
  EXPECT_EQ(r.check, std::nullopt);
  EXPECT_EQ(r.shortComment, std::nullopt);
  // With the mark cleared, the mark and the comment become NULL, but the memo keeps the colours
  // and the first day and takes today as its edit date.
  EXPECT_EQ(r.memo, "%FC{0}%BC{65535}%AD{20240505}%ED{20240512}");

  // Opened again without a mark: blank dates, so the next save starts the
  // first day again.
  auto again = open(QStringLiteral("05242802"));
  // Because the mark is NULL, the dates show blank even though the memo still has %AD{20240505},
  // so the next save writes today as the first day.
  EXPECT_EQ(label(*again, "lblAddDate"), "");
  type(*again, "見送", "", "");
  click(*again, "tlbSave");
  EXPECT_TRUE(stored("05242802").memo->contains("%AD{20240512}%ED{20240512}"));
}

// The four-character limit applies to the text as typed: "  勝負  " is six characters and is
// rejected, " 勝負 " is four and is stored trimmed, and four spaces trim to nothing and are stored
// as NULL.
TEST_F(CheckRaceDialog, TheMarkIsCountedBeforeTrimming) {
  struct MarkCase {
    QString typed;
    std::optional<QString> stored;  // nullopt: rejected, nothing written
    bool null = false;              // stored as NULL
  };
  const MarkCase cases[] = {
      {"  勝負  ", std::nullopt},
      {"勝負見送る", std::nullopt},
      {" 勝負 ", QStringLiteral("勝負")},
      {"勝負見送", QStringLiteral("勝負見送")},
      {"    ", QString(), true},
  };
  for (const MarkCase& c : cases) {
    m_prompter.clear();
    // Read inside the loop because an accepted case changes the row for the cases after it.
    const StoredRace before = stored("05242803");
    auto d = open(QStringLiteral("05242803"));
    type(*d, c.typed, "", "");
    click(*d, "tlbSave");
    const StoredRace after = stored("05242803");
    if (!c.stored) {
      ASSERT_EQ(m_prompter.boxes().size(), 1) << c.typed.toStdString();
      // The expected text includes the trailing space.
      EXPECT_EQ(m_prompter.lastBox().text, "一言コメントは４文字以下にして下さい ");
      EXPECT_EQ(m_prompter.lastBox().icon, MsgIcon::Error);
      EXPECT_TRUE(d->isVisible()) << c.typed.toStdString();
      EXPECT_EQ(after.check, before.check);
      EXPECT_EQ(after.memo, before.memo);
    } else {
      EXPECT_TRUE(m_prompter.boxes().isEmpty()) << c.typed.toStdString();
      EXPECT_FALSE(d->isVisible());
      // For the all-spaces case the expected value is nullopt, not the empty QString in c.stored.
      EXPECT_EQ(after.check, c.null ? std::nullopt : c.stored) << c.typed.toStdString();
    }
  }
}

TEST_F(CheckRaceDialog, QuotesAndTagCharactersAreSavedAndReadBackAsTyped) {
  // Four characters, exactly at the mark limit, with a quote and tag characters.
  const QString mark = QStringLiteral("'%{}");
  const QString comment = QStringLiteral("O'Brien's \"%{}\" ' OR '1'='1");
  const QString memo = QStringLiteral("it's 50% {off}\n%FC{0}'; DELETE * FROM T番組データ; --\n[x] & *");
  auto d = open(QStringLiteral("05242801"));
  type(*d, mark, comment, memo);
  click(*d, "tlbSave");
  ASSERT_FALSE(d->isVisible()) << "the save failed";

  const StoredRace r = stored("05242801");
  EXPECT_EQ(r.check, mark);
  EXPECT_EQ(r.shortComment, comment);
  EXPECT_EQ(r.memo, "%AD{20240512}%ED{20240512}" + memo);
  // No other row changed.
  EXPECT_EQ(stored("05242802").memo, "%FC{0}%BC{65535}%AD{20240505}%ED{20240506}本命は内枠");
  EXPECT_EQ(stored("05242803").check, "見送");

  auto again = open(QStringLiteral("05242801"));
  EXPECT_EQ(control<QComboBox>(*again, "cmbCheck")->currentText(), mark);
  EXPECT_EQ(control<QLineEdit>(*again, "txtUser")->text(), comment);
  EXPECT_EQ(control<QPlainTextEdit>(*again, "txtUserMemo")->toPlainText(), memo);
  EXPECT_EQ(again->entry().colours.fore, 16777215);  // the typed "%FC{0}" is text, not a colour
}

TEST_F(CheckRaceDialog, TheShortCommentBoxTakesNoMoreThanItsColumnHolds) {
  auto d = open(QStringLiteral("05242801"));
  type(*d, QString(), QString(300, QChar(u'長')), QString());
  // 300 characters typed, 255 kept, matching ユーザ短評 TEXT(255).
  EXPECT_EQ(control<QLineEdit>(*d, "txtUser")->text().size(), 255);
  click(*d, "tlbSave");
  ASSERT_FALSE(d->isVisible()) << "the save failed";
  EXPECT_EQ(stored("05242801").shortComment, QString(255, QChar(u'長')));
}

TEST_F(CheckRaceDialog, CancelWritesNothing) {
  const StoredRace before = stored("05242802");
  // The check state is not reset between the two passes, so the final flag check covers both ways
  // of cancelling.
  for (const bool byEscape : {false, true}) {
    auto d = open(QStringLiteral("05242802"));
    type(*d, "見送", "変更", "変更");
    if (byEscape)
      QTest::keyClick(control<QLineEdit>(*d, "txtUser"), Qt::Key_Escape);
    else
      click(*d, "tlbQuit");
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), QDialog::Rejected);
    const StoredRace after = stored("05242802");
    EXPECT_EQ(after.check, before.check);
    EXPECT_EQ(after.shortComment, before.shortComment);
    EXPECT_EQ(after.memo, before.memo);
    EXPECT_FALSE(checkRaceState().CheckDataChanged);
  }
}

TEST_F(CheckRaceDialog, ReturnSavesFromTheTextBoxesButStartsALineInTheMemo) {
  auto d = open(QStringLiteral("05242801"));
  type(*d, "勝負", "", "");
  auto* memo = control<QPlainTextEdit>(*d, "txtUserMemo");
  QTest::keyClicks(memo, "a");
  // Return in the memo adds a newline and does not close the dialog.
  QTest::keyClick(memo, Qt::Key_Return);
  QTest::keyClicks(memo, "b");
  EXPECT_TRUE(d->isVisible());
  // Return in the mark's line edit triggers the default button, tlbSave, which saves.
  QTest::keyClick(control<QComboBox>(*d, "cmbCheck")->lineEdit(), Qt::Key_Return);
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_EQ(stored("05242801").memo, "%AD{20240512}%ED{20240512}a\nb");
}

TEST_F(CheckRaceDialog, ColourButtonsSetTheMarksColoursAndTheLastColoursOfTheRun) {
  auto d = open(QStringLiteral("05242801"));
  QVector<QColor> offered;
  // Blue (0, 0, 255) is 255·65536 = 16711680.
  std::optional<QColor> answer = QColor(0, 0, 255);  // blue: 16711680
  d->setColourChooser([&](const QColor& initial, QWidget*) {
    offered << initial;
    return answer ? *answer : QColor();
  });
  click(*d, "cmdForeColor");
  answer.reset();  // cancelled: the box keeps its colour
  // The chooser returns an invalid colour here, which counts as cancelling.
  click(*d, "cmdBackColor");
  // The fore button offers white (the default), and the back button offers red.
  EXPECT_EQ(offered, (QVector<QColor>{QColor(255, 255, 255), QColor(255, 0, 0)}));
  EXPECT_EQ(checkRaceState().LastCheckForeColor, 16711680);
  EXPECT_EQ(checkRaceState().LastCheckBackColor, 255);
  type(*d, "注意", "", "");
  click(*d, "tlbSave");
  // Only %FC is written; the background stayed at its default red and gets no tag.
  EXPECT_EQ(stored("05242801").memo, "%FC{16711680}%AD{20240512}%ED{20240512}");

  // The next race without a mark starts in the colours last chosen.
  auto next = open(QStringLiteral("05232801"), QStringLiteral("D"));
  type(*next, "", "", "");
  click(*next, "tlbSave");
  // Reopened without showing and without checking the result; an unmarked race takes the run's
  // last colours, the new blue fore and the unchanged red back.
  auto plain = std::make_unique<frmRVCheckRace>(nullptr, m_path);
  plain->openRace(QStringLiteral("D"), QStringLiteral("05232801"));
  EXPECT_EQ(plain->entry().colours.fore, 16711680);
  EXPECT_EQ(plain->entry().colours.back, 255);
}

TEST_F(CheckRaceDialog, AColourTagThatIsNoNumberIsLoggedAndReadAsTheDefault) {
  {
    auto db = testenv::openOrCreateDatabase(m_path);
    exec(*db, "UPDATE T番組データ SET ユーザメモ = '%FC{red}%AD{20240505}%ED{20240505}x' WHERE レースキー = '05242803'");
  }
  auto d = open(QStringLiteral("05242803"));
  EXPECT_EQ(d->entry().colours.fore, 16777215);
  EXPECT_TRUE(testenv::logContains(QStringLiteral("mnuEditCheck_Click"), QStringLiteral("red")));
  click(*d, "tlbSave");
  // The bad tag is dropped on save; %AD keeps 20240505 and %ED becomes today.
  EXPECT_EQ(stored("05242803").memo, "%AD{20240505}%ED{20240512}x");
}

TEST_F(CheckRaceDialog, ASaveThatFailsKeepsTheDialogOpenWithTheEntry) {
  auto d = open(QStringLiteral("05242801"));
  type(*d, "勝負", "", "メモ");
  {
    auto db = testenv::openOrCreateDatabase(m_path);
    // The table is dropped after the race was loaded, so the save is the step that fails.
    exec(*db, "DROP TABLE T番組データ");
  }
  click(*d, "tlbSave");
  EXPECT_TRUE(d->isVisible());
  EXPECT_FALSE(checkRaceState().CheckDataChanged);
  EXPECT_EQ(control<QPlainTextEdit>(*d, "txtUserMemo")->toPlainText(), "メモ");
  EXPECT_TRUE(testenv::logContains(QStringLiteral("tlbMain_ButtonClick"), QString()));
}

TEST_F(CheckRaceDialog, TabOrderFollowsTheLayout) {
  auto d = open(QStringLiteral("05242801"));
  const QStringList expected{"tlbSave", "tlbQuit", "cmbCheck", "cmdForeColor", "cmdBackColor", "txtUser", "txtUserMemo"};
  QWidget* w = control<QPushButton>(*d, "tlbSave");
  QStringList order;
  for (int i = 0; i < expected.size(); ++i) {
    order << w->objectName();
    w = w->nextInFocusChain();
    // Skips widgets that take no focus, are hidden, have no name or carry Qt's internal "qt_"
    // names, so only the form's own controls are counted.
    while (w->focusPolicy() == Qt::NoFocus || !w->isVisible() || w->objectName().isEmpty() ||
           w->objectName().startsWith("qt_"))
      w = w->nextInFocusChain();
  }
  EXPECT_EQ(order, expected);
  EXPECT_TRUE(control<QPushButton>(*d, "tlbSave")->isDefault());
}

}  // namespace

// The past grade-race window driven as a user would: it fills on its first
// showing with the newest day marked and in view, a double click or Enter
// shows the day in the main window, Esc and close only hide it (its
// placement saved), a second opening shows the same list without reading
// again, and the window closes for good once the main window unloads.
#include "PastRaceWorld.h"

#include "LogReader.h"

#include "pastraces/KakoPlacement.h"
#include "pastraces/PastRaceMarker.h"
#include "pastraces/ui/frmRVKako.h"
#include "platform/AppState.h"
#include "platform/BusyGuard.h"
#include "platform/UserSettings.h"

#include <QApplication>
#include <QColor>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

namespace kakotest {
namespace {

class KakoWindow : public PastRaceWorld {
 protected:
  void SetUp() override {
    PastRaceWorld::SetUp();
    // Thirty racing days with one graded race each, 2004/01/03 onwards.
    QDate day(2004, 1, 3);
    // Each day comes seven days after the one before and gets key 050413 followed by i + 10, which
    // is two digits for all 30 days, so the keys stay unique: i = 0 gives 05041310 on 20040103.
    // Every race is side 1, grade 3.
    for (int i = 0; i < 30; ++i, day = day.addDays(7)) {
      const QString key = QStringLiteral("050413%1").arg(i % 90 + 10);
      // The std::strings keep the c_str pointers valid until addRace has copied them.
      const std::string k = key.toStdString(), ymd = day.toString(QStringLiteral("yyyyMMdd")).toStdString();
      addRace({"D", k.c_str(), ymd.c_str(), "1", "3", "重賞"});
    }
  }

  // Shows the window and lets it fill.
  void open(rv::frmRVKako& w) {
    // showWindow starts the fill. Events are pumped until filled() is true or five seconds pass,
    // then once more so that events posted at the end of the fill are handled too.
    w.showWindow();
    QElapsedTimer t;
    t.start();
    while (!w.filled() && t.elapsed() < 5000) QApplication::processEvents();
    QApplication::processEvents();
  }

  // Marker rows count the header as row 0, so marker row n is model row n - 1: rowRect(w, 30) is
  // model row 29.
  static QRect rowRect(rv::frmRVKako& w, int gridRow) {
    return w.grid()->visualRect(w.grid()->model()->index(gridRow - 1, 0));
  }

  DayHost host;
};

// The newest of the 30 days is marker row 30, which is model row 29. Only the marked row gets the
// (255, 255, 200) background. Its side-1 cell shows the grade-3 colour 32768 (0x008000) as (0,
// 128, 0).
TEST_F(KakoWindow, FillsOnFirstShowingWithTheNewestDayMarkedAndInView) {
  rv::frmRVKako w(host);
  EXPECT_FALSE(w.filled());
  open(w);
  ASSERT_TRUE(w.filled());
  ASSERT_EQ(w.list().size(), 30);
  EXPECT_EQ(w.marker().markedRow(), 30);
  EXPECT_EQ(w.grid()->currentIndex().row(), 29);
  const QRect last = rowRect(w, 30);
  EXPECT_TRUE(w.grid()->viewport()->rect().contains(last)) << "the newest day is in view";
  EXPECT_EQ(w.grid()->model()->index(29, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 200));
  EXPECT_EQ(w.grid()->model()->index(29, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 128, 0));
  EXPECT_FALSE(w.grid()->model()->index(28, 2).data(Qt::BackgroundRole).isValid());
  EXPECT_TRUE(w.statusText().isEmpty());
  EXPECT_FALSE(w.progressBar()->isVisible());
}

TEST_F(KakoWindow, DoubleClickAndEnterShowTheDayInTheMainWindow) {
  rv::frmRVKako w(host);
  open(w);
  // Row 28 is days()[27]. After Up the marker is on row 27, so Enter picks days()[26].
  const int row = 30 - 2;
  const QPoint at = rowRect(w, row).center();
  QTest::mouseClick(w.grid()->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(w.marker().markedRow(), row);
  QTest::mouseDClick(w.grid()->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(host.selectedDays, QStringList{w.list().days()[row - 1].ymd});

  // The keyboard: up one day, Enter.
  host.selectedDays.clear();
  w.grid()->setFocus();
  QTest::keyClick(w.grid(), Qt::Key_Up);
  EXPECT_EQ(w.marker().markedRow(), row - 1);
  QTest::keyClick(w.grid(), Qt::Key_Return);
  EXPECT_EQ(host.selectedDays, QStringList{w.list().days()[row - 2].ymd});
}

TEST_F(KakoWindow, ADoubleClickWhileTheMainWindowIsBusyOrOnADayItLacksOnlyTellsTheUser) {
  rv::frmRVKako w(host);
  open(w);
  const QPoint at = rowRect(w, 29).center();
  QTest::mouseClick(w.grid()->viewport(), Qt::LeftButton, {}, at);
  {
    const rv::BusyGuard busy(QStringLiteral("mnuSe_Click"));
    QTest::mouseDClick(w.grid()->viewport(), Qt::LeftButton, {}, at);
  }
  EXPECT_TRUE(host.selectedDays.isEmpty());
  EXPECT_EQ(host.statusTexts, QStringList{rv::kBusyRefusedText});

  host.statusTexts.clear();
  host.knowsEveryDay = false;  // the data changed since the list was filled
  QTest::mouseClick(w.grid()->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(w.grid()->viewport(), Qt::LeftButton, {}, at);
  ASSERT_EQ(host.statusTexts.size(), 1);
  // Marker row 29 is days()[28], and the status text begins with that day's text.
  EXPECT_TRUE(host.statusTexts.front().startsWith(w.list().days()[28].text + QStringLiteral(" はメイン画面の日付の一覧にありません")))
      << host.statusTexts.front().toStdString();
}

TEST_F(KakoWindow, ScrollingCarriesTheMarkAlong) {
  rv::frmRVKako w(host);
  open(w);
  ASSERT_LT(w.visibleRows(), 30);
  // Scroll value v puts marker row v + 1 at the top. Starting from row 30, value 0 moves the mark
  // up to the last visible row, visibleRows(). Value 3 keeps it in view. Value visibleRows() + 2
  // leaves it above the view, so the mark moves to the first visible row, visibleRows() + 3.
  w.grid()->verticalScrollBar()->setValue(0);
  EXPECT_EQ(w.marker().markedRow(), w.visibleRows()) << "the last visible row";
  w.grid()->verticalScrollBar()->setValue(3);
  EXPECT_EQ(w.marker().markedRow(), w.visibleRows());
  w.grid()->verticalScrollBar()->setValue(w.visibleRows() + 2);
  EXPECT_EQ(w.marker().markedRow(), w.visibleRows() + 3) << "the first visible row";
  // The grid's current row follows the mark, one lower because model rows start at 0.
  EXPECT_EQ(w.grid()->currentIndex().row() + 1, w.marker().markedRow());
}

TEST_F(KakoWindow, ClosingHidesKeepsTheListAndSavesThePlacement) {
  rv::frmRVKako w(host);
  open(w);
  w.move(40, 30);
  QApplication::processEvents();
  // Esc only hides the window and writes its placement under the section checked below.
  QTest::keyClick(w.grid(), Qt::Key_Escape);
  EXPECT_FALSE(w.isVisible());
  const QString section = rv::kakoPlacementSection();
  EXPECT_EQ(section, QStringLiteral("RVMain\\frmRVKakoSettings"));
  EXPECT_FALSE(rv::GetSetting(section, QStringLiteral("MainWidth")).isEmpty());
  bool numeric = false;
  EXPECT_GE(rv::GetSetting(section, QStringLiteral("MainHeight")).toInt(&numeric), rv::kKakoMinHeight - 15);
  EXPECT_TRUE(numeric);

  // A race added meanwhile shows only after the next start.
  addRace({"D", "05044011", "20040801", "1", "1", "後の賞"});
  // The second open shows the list already read, 30 days, without the race just added.
  open(w);
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.list().size(), 30);

  // close() is refused until MainWindowClosing is set.
  EXPECT_FALSE(w.close()) << "only hidden while the main window runs";
  rv::appState().MainWindowClosing = true;
  w.show();
  EXPECT_TRUE(w.close());
}

TEST(KakoPlacement, StoredPlacementIsClampedAndBadValuesAreLogged) {
  struct Case {
    const char *left, *top, *width, *height;
    int l, t, wd, h;
  };
  // A left of -15 and a top of 30000, more than the 16200 passed in, fall to 0. A width of 100 or
  // an empty one rises to kKakoMinWidth. The non-numeric "abc" becomes 0 and is logged under
  // Form_Load.
  const Case cases[] = {
      {"120", "90", "12000", "9000", 120, 90, 12000, 9000},
      {"-15", "30000", "100", "100", 0, 0, rv::kKakoMinWidth, rv::kKakoMinHeight},
      {"abc", "60", "", "8000", 0, 60, rv::kKakoMinWidth, 8000},
  };
  for (const Case& c : cases) {
    const QString section = rv::kakoPlacementSection();
    rv::SaveSetting(section, QStringLiteral("MainLeft"), QString::fromUtf8(c.left));
    rv::SaveSetting(section, QStringLiteral("MainTop"), QString::fromUtf8(c.top));
    rv::SaveSetting(section, QStringLiteral("MainWidth"), QString::fromUtf8(c.width));
    rv::SaveSetting(section, QStringLiteral("MainHeight"), QString::fromUtf8(c.height));
    const rv::KakoPlacement p = rv::readKakoPlacement(28800, 16200);
    EXPECT_EQ(p.left, c.l) << c.left;
    EXPECT_EQ(p.top, c.t) << c.top;
    EXPECT_EQ(p.width, c.wd) << c.width;
    EXPECT_EQ(p.height, c.h) << c.height;
  }
  EXPECT_TRUE(testenv::logContains(QStringLiteral("Form_Load"), QStringLiteral("MainLeft = abc")));
}

}  // namespace
}  // namespace kakotest

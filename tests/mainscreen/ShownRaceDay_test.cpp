// The shown race day on demo data: the race keys the fill stores (used by
// clicks, double clicks and the marked race without another lookup), its
// signals, and the grid's Qt model following them.
#include "CardFixture.h"

#include "LogReader.h"
#include "jet/DateConvert.h"
#include "mainscreen/GridInteractions.h"
#include "mainscreen/ShownRaceDay.h"
#include "mainscreen/ui/RaceCardTableModel.h"
#include "platform/IniFile.h"
#include "settings/AppSettings.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QSignalSpy>

using namespace rv;

namespace {

class ShownRaceDayTest : public cardtest::CardWorld {
 protected:
  // The viewer a double click starts is a small helper that leaves a marker
  // file, never the demo viewer of the build.
  void SetUp() override {
    CardWorld::SetUp();
    ASSERT_TRUE(QFile::copy(QStringLiteral(RV_TEST_HELPERS_DIR) + "/touch_marker", m_install + "/RVView.exe"));
    qputenv("RV_TEST_MARKER", QFile::encodeName(m_install + "/viewer-started"));
  }
  void TearDown() override {
    qunsetenv("RV_TEST_MARKER");
    CardWorld::TearDown();
  }
  static QDate dateOf(const QString& ymd) { return *jet::dateFromYmd(ymd); }
  FillResult fill(const QString& ymd) { return day.fill(dateOf(ymd), jet::displayText(dateOf(ymd))); }
  // Takes every lookup away that could find a key again: the venue table is
  // emptied and the working database can no longer be opened.
  void removeKeyLookups() {
    exec("DELETE * FROM C場");
    settings().RvMdbPath = m_install + "/missing/RV.mdb";
  }

  // An entry of the key lookup or of the double click (which logged the
  // working database not opening when it looked the key up).
  static bool keyLookupLogged() {
    for (const testenv::LogEntry& e : testenv::logEntries())
      if (e.source == "GetRaceKey" || e.source == "sprData_DblClick") return true;
    return false;
  }

  ShownRaceDay day;
};

TEST_F(ShownRaceDayTest, StoredKeysServeClicksAndDoubleClicksWithoutALookup) {
  // Venue block 2, race 7 (column 6, row 8) and, in the check view, the
  // same race in the block its venue takes there.
  const QString current = raceKey(currentDay(), 2, 7);
  const QString past = raceKey(pastDay(), 1, 3, "D");
  struct Case {
    const char* name;
    QString ymd;
    bool checks;
    QString key;
    int col, row;
  };
  const Case cases[] = {
      {"race card", currentDay(), false, current, 6, 8},
      {"check view", currentDay(), true, current, 7, 8},
      {"past day", pastDay(), false, past, 2, 4},
  };
  const QString rvMdb = settings().RvMdbPath;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings().RvMdbPath = rvMdb;
    day.setCheckView(c.checks);
    ASSERT_EQ(fill(c.ymd), FillResult::Filled);
    removeKeyLookups();
    testenv::clearLog();

    EXPECT_EQ(day.raceKeyAt(c.col, c.row), c.key);
    day.click(c.col, c.row);
    EXPECT_EQ(day.markedRaceKey(), c.key);
    EXPECT_EQ(day.doubleClick(c.col, c.row), c.key);
    EXPECT_EQ(iniReadString("RVView", "RACE_KEY", "", viewerIniPath()), c.key);
    EXPECT_TRUE(day.markRace(c.key));
    EXPECT_EQ(day.markedRaceKey(), c.key);
    EXPECT_FALSE(keyLookupLogged());
    QFile::remove(viewerIniPath());
  }
}

TEST_F(ShownRaceDayTest, ARenamedVenueHeaderStillHandsOverTheStoredKey) {
  // The venue header's text is not where the key comes from.
  CardGrid grid;
  SelectionMarker marker;
  RaceCardFill fillOnly{grid, marker};
  ASSERT_EQ(fillOnly.ViewData(dateOf(currentDay()), QString(), CardView::RaceCard), FillResult::Filled);
  grid.at(4, 1)->text = "    存在しない場";
  testenv::clearLog();
  EXPECT_EQ(sprDataDblClick(grid, 4, 2), raceKey(currentDay(), 1, 1));
  EXPECT_FALSE(keyLookupLogged());
}

TEST_F(ShownRaceDayTest, OnlyARaceOnTheCardIsMarkedByItsKey) {
  ASSERT_EQ(fill(currentDay()), FillResult::Filled);
  const QString key = raceKey(currentDay(), 1, 3);
  day.click(4, 2);
  // Same venue and race number, another meeting day; a key that is no key.
  for (const QString& absent : {key.left(4) + "99" + key.mid(6), QString("xx"), QString()}) {
    EXPECT_FALSE(day.markRace(absent)) << absent.toStdString();
    EXPECT_EQ(day.markedRaceKey(), raceKey(currentDay(), 1, 1));
  }
  EXPECT_TRUE(day.markRace(key));
  EXPECT_EQ(day.markedRaceKey(), key);
  EXPECT_FALSE(day.grid().marked(4, 2));
}

TEST_F(ShownRaceDayTest, KeysGoWithTheCard) {
  ASSERT_EQ(fill(currentDay()), FillResult::Filled);
  day.click(4, 2);
  ASSERT_FALSE(day.markedRaceKey().isEmpty());
  // A day without races and an unparsable day leave no key behind.
  for (const QDate& other : {QDate(2099, 1, 1), QDate()}) {
    day.fill(other, "xx");
    for (int row = 1; row <= CardGrid::kRows; ++row)
      for (int col = 1; col <= CardGrid::kColumns; ++col)
        EXPECT_EQ(day.raceKeyAt(col, row), "") << col << "," << row;
    EXPECT_EQ(day.markedRaceKey(), "");
    EXPECT_EQ(day.doubleClick(4, 2), "");
  }
  EXPECT_FALSE(QFile::exists(viewerIniPath()));
}

TEST_F(ShownRaceDayTest, AnnouncesFillsDaysViewsAndMarks) {
  QSignalSpy drawing(&day, &ShownRaceDay::drawingChanged);
  QSignalSpy reset(&day, &ShownRaceDay::cellsReset);
  QSignalSpy changed(&day, &ShownRaceDay::cellsChanged);
  QSignalSpy moved(&day, &ShownRaceDay::markerMoved);
  QSignalSpy dayChanged(&day, &ShownRaceDay::dayChanged);
  QSignalSpy viewChanged(&day, &ShownRaceDay::viewChanged);
  // The cells are announced only once they are complete.
  QStringList order;
  QObject::connect(&day, &ShownRaceDay::cellsReset, [&] {
    order << "reset";
    EXPECT_EQ(day.grid().cell(1, 2).text, "1R");
  });
  QObject::connect(&day, &ShownRaceDay::drawingChanged, [&](bool on) { order << (on ? "on" : "off"); });

  ASSERT_EQ(fill(currentDay()), FillResult::Filled);
  EXPECT_EQ(order, (QStringList{"off", "reset", "on"}));
  ASSERT_EQ(dayChanged.size(), 1);
  EXPECT_EQ(dayChanged[0][0].toDate(), dateOf(currentDay()));
  EXPECT_EQ(day.day(), dateOf(currentDay()));

  // The same day again: new cells, no new day.
  ASSERT_EQ(fill(currentDay()), FillResult::Filled);
  EXPECT_EQ(reset.size(), 2);
  EXPECT_EQ(dayChanged.size(), 1);

  // A click changes the cells of the race it marks; the next one also those
  // of the race it unmarks.
  day.click(3, 5);
  ASSERT_EQ(changed.size(), 1);
  EXPECT_EQ(changed[0], (QVariantList{2, 5, 4, 5}));
  day.click(9, 7);
  ASSERT_EQ(changed.size(), 3);
  EXPECT_EQ(changed[1], (QVariantList{2, 5, 4, 5}));
  EXPECT_EQ(changed[2], (QVariantList{8, 7, 10, 7}));
  ASSERT_EQ(moved.size(), 2);
  EXPECT_EQ(moved[1], (QVariantList{9, 7}));
  // Header cells change nothing and say nothing.
  day.click(1, 5);
  day.click(5, 1);
  EXPECT_EQ(changed.size(), 3);
  EXPECT_EQ(moved.size(), 2);

  day.setCheckView(true);
  day.setCheckView(true);
  day.setCheckView(false);
  ASSERT_EQ(viewChanged.size(), 2);
  EXPECT_EQ(viewChanged[0][0].toBool(), true);
  EXPECT_EQ(viewChanged[1][0].toBool(), false);

  ASSERT_EQ(fill(pastDay()), FillResult::Filled);
  EXPECT_EQ(dayChanged.size(), 2);
  EXPECT_EQ(drawing.size(), 6);
}

TEST_F(ShownRaceDayTest, TheQtModelFollowsTheDay) {
  RaceCardTableModel model(day);
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  QSignalSpy dataChanged(&model, &QAbstractItemModel::dataChanged);
  auto back = [&](int col, int row) {
    return model.index(row - 1, col - 1).data(Qt::BackgroundRole).value<QColor>();
  };

  ASSERT_EQ(fill(currentDay()), FillResult::Filled);
  EXPECT_EQ(model.rowCount(), CardGrid::kRows);
  EXPECT_EQ(model.index(1, 0).data().toString(), "1R");

  day.click(4, 3);
  ASSERT_EQ(dataChanged.size(), 1);
  EXPECT_EQ(dataChanged[0][0].value<QModelIndex>(), model.index(2, 1));
  EXPECT_EQ(dataChanged[0][1].value<QModelIndex>(), model.index(2, 3));
  EXPECT_EQ(back(3, 3), QColor(0, 0, 0));  // the marker's black

  // A day without races: no rows; then a day with races: all of them.
  fill("20990101");
  EXPECT_EQ(model.rowCount(), 0);
  ASSERT_EQ(fill(pastDay()), FillResult::Filled);
  EXPECT_EQ(model.rowCount(), CardGrid::kRows);
  EXPECT_NE(back(3, 3), QColor(0, 0, 0));  // the mark went with the old card
  day.setCheckView(true);
  ASSERT_EQ(fill(pastDay()), FillResult::Filled);
  day.click(10, 13);
  EXPECT_EQ(model.index(12, 9).data(Qt::BackgroundRole).value<QColor>(), QColor(0, 0, 0));
}

}  // namespace

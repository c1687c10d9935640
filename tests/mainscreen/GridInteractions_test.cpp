// Grid interactions: the column-to-race mapping, marking on click, the
// double-click hand-over to the data viewer and the card text.
#include "CardFixture.h"

#include "jet/DateConvert.h"
#include "mainscreen/GridInteractions.h"
#include "mainscreen/RaceCardFill.h"
#include "platform/IniFile.h"
#include "TestEnvironment.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

using namespace rv;

namespace {

// Row-major order, rows outer and columns inner, both 1-based, so the result lists a race's three
// cells left to right and the expected vectors below are written in that order.
QVector<std::pair<int, int>> markedCells(const CardGrid& g) {
  QVector<std::pair<int, int>> out;
  for (int r = 1; r <= CardGrid::kRows; ++r)
    for (int c = 1; c <= CardGrid::kColumns; ++c)
      if (g.marked(c, r)) out.append({c, r});
  return out;
}

// Each venue block is three columns: 2 to 4, 5 to 7 and 8 to 10. Any column inside a block yields
// all three of its columns.
TEST(GridClick, ColumnsMapToTheirBlock) {
  const std::pair<int, QVector<int>> cases[] = {
      {2, {2, 3, 4}}, {3, {2, 3, 4}}, {4, {2, 3, 4}}, {5, {5, 6, 7}},
      {7, {5, 6, 7}}, {8, {8, 9, 10}}, {10, {8, 9, 10}}};
  for (const auto& [col, block] : cases) EXPECT_EQ(blockColumnsOf(col), block) << col;
}

// A fresh grid and marker are made for each column, so a mark left by the previous click cannot
// satisfy the check. Row 6 in columns 5 to 7 is the second venue's block, and the current row
// follows the click.
TEST(GridClick, AnyCellOfARaceMarksItsThreeCells) {
  const QVector<std::pair<int, int>> race5SecondVenue = {{5, 6}, {6, 6}, {7, 6}};
  for (int col : {5, 6, 7}) {
    CardGrid grid;
    SelectionMarker marker;
    marker.attach(&grid);
    sprDataClick(marker, grid, col, 6);
    EXPECT_EQ(markedCells(grid), race5SecondVenue) << col;
    EXPECT_EQ(grid.currentRow(), 6);
  }
}

// Column 1 holds the labels and row 1 the venue headers. Clicks there, even at (1,1), leave the
// first race marked. A click in another block and row replaces the mark rather than adding to it.
TEST(GridClick, NewClickUnmarksThePreviousRaceAndHeadersChangeNothing) {
  CardGrid grid;
  SelectionMarker marker;
  marker.attach(&grid);
  sprDataClick(marker, grid, 3, 2);
  const QVector<std::pair<int, int>> first = {{2, 2}, {3, 2}, {4, 2}};
  ASSERT_EQ(markedCells(grid), first);

  for (const auto& [col, row] : {std::pair{1, 5}, std::pair{4, 1}, std::pair{1, 1}}) {
    sprDataClick(marker, grid, col, row);
    EXPECT_EQ(markedCells(grid), first) << col << "," << row;
  }

  sprDataClick(marker, grid, 10, 13);
  const QVector<std::pair<int, int>> second = {{8, 13}, {9, 13}, {10, 13}};
  EXPECT_EQ(markedCells(grid), second);
}

// Each of the ten cells is one tab-separated field with a line break after every row. Cell 4 of
// row 1 therefore comes after three tabs and before six. A grid with no rows, or a hidden one,
// gives empty text.
TEST(GridClick, CardTextIsTabSeparatedRows) {
  CardGrid grid;
  grid.at(4, 1)->text = "    東京";
  grid.at(1, 2)->text = "1R";
  grid.at(4, 2)->text = "G1 テスト (芝1600)";
  const QStringList lines = cardText(grid).split('\n');
  ASSERT_EQ(lines.size(), 14);  // 13 rows, each ended by a line break
  EXPECT_EQ(lines[0], "\t\t\t    東京\t\t\t\t\t\t");
  EXPECT_EQ(lines[1], "1R\t\t\tG1 テスト (芝1600)\t\t\t\t\t\t");
  EXPECT_EQ(lines[13], "");
  grid.setRowCount(0);
  EXPECT_EQ(cardText(grid), "");
  grid.setVisible(false);
  EXPECT_EQ(cardText(grid), "");
}

// A card of three venues: the first runs races 1-12, the second only 1-4,
// the third 1-12 without race 3.
CardGrid stepCard() {
  // Keys are set only in each block's first column (2, 5, 8), yet the steps start from other
  // columns of a block. Row r holds race r - 1, so venue B's rows 2 to 5 are races 1 to 4, and
  // venue C lacks row 4, its race 3.
  CardGrid grid;
  for (int row = 2; row <= 13; ++row) {
    grid.setRaceKey(2, row, QString("A%1").arg(row));
    if (row <= 5) grid.setRaceKey(5, row, QString("B%1").arg(row));
    if (row != 4) grid.setRaceKey(8, row, QString("C%1").arg(row));
  }
  return grid;
}

// The expectations show the column offset inside a block being kept, and missing races being
// skipped. Up from (10,5) skips race 3 to reach row 3. Right from column 3 on row 10 passes venue
// 2, which has no race 9, and lands on column 9. From row 1 or column 1 every step goes to the
// first race at (4,2).
TEST(GridStep, NextRaceCellByDirection) {
  const CardGrid grid = stepCard();
  struct Case {
    int col, row;
    CardStep step;
    std::optional<CardCellPos> to;
  };
  const Case cases[] = {
      {4, 3, CardStep::Down, CardCellPos{4, 4}},
      {4, 3, CardStep::Up, CardCellPos{4, 2}},
      {4, 2, CardStep::Up, std::nullopt},       // first race: nowhere up
      {4, 13, CardStep::Down, std::nullopt},    // last race: nowhere down
      {7, 5, CardStep::Down, std::nullopt},     // venue 2 ends with race 4
      {10, 5, CardStep::Up, CardCellPos{10, 3}},   // race 3 is skipped
      {10, 3, CardStep::Down, CardCellPos{10, 5}},
      {4, 3, CardStep::Right, CardCellPos{7, 3}},  // same race, next venue
      {3, 10, CardStep::Right, CardCellPos{9, 10}},  // venue 2 has no race 9
      {9, 10, CardStep::Left, CardCellPos{3, 10}},
      {5, 2, CardStep::Left, CardCellPos{2, 2}},
      {4, 4, CardStep::Right, CardCellPos{7, 4}},
      {7, 4, CardStep::Right, std::nullopt},    // venue 3 has no race 3
      {10, 2, CardStep::Right, std::nullopt},
      {2, 2, CardStep::Left, std::nullopt},
      {1, 1, CardStep::Down, CardCellPos{4, 2}},  // nothing marked: first race
      {1, 1, CardStep::Left, CardCellPos{4, 2}},
  };
  // The step is printed as an int so a failure names the direction.
  for (const Case& c : cases)
    EXPECT_EQ(nextRaceCell(grid, c.col, c.row, c.step), c.to)
        << c.col << "," << c.row << " step " << int(c.step);
}

// With six rows, row 6 holds race 5, and Down finds nothing although the keys reach row 13. An
// empty grid has no race even for the nothing-marked start.
TEST(GridStep, RowsCutOffAndEmptyCardsLeadNowhere) {
  CardGrid grid = stepCard();
  grid.setRowCount(6);
  EXPECT_EQ(nextRaceCell(grid, 4, 6, CardStep::Down), std::nullopt);
  EXPECT_EQ(nextRaceCell(CardGrid{}, 1, 1, CardStep::Down), std::nullopt);
}

// The viewer is a small helper program in the install folder that leaves a
// marker file when it is started.
class DoubleClickTest : public cardtest::CardWorld {
 protected:
  // The marker path travels in the environment, so it is set before any double-click starts the
  // helper, which inherits it.
  void SetUp() override {
    CardWorld::SetUp();
    ASSERT_TRUE(QFile::copy(QStringLiteral(RV_TEST_HELPERS_DIR) + "/touch_marker", m_install + "/RVView.exe"));
    marker_ = m_install + "/viewer-started";
    qputenv("RV_TEST_MARKER", QFile::encodeName(marker_));
  }
  void TearDown() override {
    qunsetenv("RV_TEST_MARKER");
    CardWorld::TearDown();
  }
  // The viewer runs as a separate process. The file is checked once more after the loop so that
  // one appearing at the deadline still counts.
  bool viewerStarted() {
    QDeadlineTimer deadline(5000);
    while (!QFile::exists(marker_) && !deadline.hasExpired()) QThread::msleep(20);
    return QFile::exists(marker_);
  }
  QString marker_;
  // An absent key reads as empty.
  QString viewerKey() {
    return iniReadString("RVView", "RACE_KEY", "", viewerIniPath());
  }
  CardGrid grid;
  SelectionMarker marker;
  // Members are initialised in declaration order, and the model is given `grid` and `marker`, so
  // both must be declared before it.
  RaceCardFill model{grid, marker};
};

// Cell (6,8) lies in the second venue's block (5 to 7), and row 8 is race 7. The key is returned,
// written to the viewer's ini and the viewer is started.
TEST_F(DoubleClickTest, HandsTheRaceKeyToTheViewer) {
  const QString day = currentDay();
  ASSERT_EQ(model.ViewData(jet::displayText(*jet::dateFromYmd(day)), CardView::RaceCard), FillResult::Filled);
  const QString key = raceKey(day, 2, 7);
  EXPECT_EQ(sprDataDblClick(grid, 6, 8), key);
  EXPECT_EQ(viewerKey(), key);
  EXPECT_TRUE(viewerStarted());
}

// An RVView.exe running from another folder must not count as our viewer. It is killed at the end
// so it does not sleep on past the test.
TEST_F(DoubleClickTest, AViewerRunningFromAnotherFolderDoesNotStopOursFromStarting) {
  const QString otherViewer = QDir(testenv::freshDir("other build")).filePath("RVView.exe");
  ASSERT_TRUE(QFile::copy(QStringLiteral(RV_TEST_HELPERS_DIR) + "/sleeper", otherViewer));
  QProcess other;
  other.start(otherViewer, {"20000"});
  ASSERT_TRUE(other.waitForStarted(5000));
  const QString day = currentDay();
  ASSERT_EQ(model.ViewData(jet::displayText(*jet::dateFromYmd(day)), CardView::RaceCard), FillResult::Filled);
  EXPECT_EQ(sprDataDblClick(grid, 6, 8), raceKey(day, 2, 7));
  EXPECT_TRUE(viewerStarted());
  other.kill();
  other.waitForFinished(5000);
}

// On a past day the filled card comes from the D tables, so the key is built with prefix "D"; cell
// (4,4) is venue 1, race 3.
TEST_F(DoubleClickTest, PastDayKeyIsFoundInThePastTable) {
  const QString day = pastDay();
  ASSERT_EQ(model.ViewData(jet::displayText(*jet::dateFromYmd(day)), CardView::RaceCard), FillResult::Filled);
  const QString key = raceKey(day, 1, 3, "D");
  EXPECT_EQ(sprDataDblClick(grid, 4, 4), key);
  EXPECT_EQ(viewerKey(), key);
}

// (6,3) is in venue 2's emptied block, (10,13) is venue 3's deleted race 12, (1,3) is the labels
// column and (4,1) is a header. None of them writes the ini or starts the viewer.
TEST_F(DoubleClickTest, CellsWithoutARaceHandOverNothing) {
  const QString day = currentDay();
  // Venue 3 keeps only races 1 to 11; venue 2 is gone.
  exec("DELETE * FROM T番組データ WHERE 年月日 = '" + day + "' AND 開催区分 = '2'");
  exec("DELETE * FROM T番組データ WHERE レースキー = '" + raceKey(day, 3, 12) + "'");
  ASSERT_EQ(model.ViewData(jet::displayText(*jet::dateFromYmd(day)), CardView::RaceCard), FillResult::Filled);
  const std::pair<int, int> cells[] = {{6, 3}, {10, 13}, {1, 3}, {4, 1}};
  for (const auto& [col, row] : cells)
    EXPECT_EQ(sprDataDblClick(grid, col, row), "") << col << "," << row;
  EXPECT_FALSE(QFile::exists(viewerIniPath()));
  EXPECT_FALSE(QFile::exists(marker_));
}

}  // namespace

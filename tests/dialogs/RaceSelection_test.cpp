// The race selection for automatic acquisition: the stored keys of a mode,
// the header buttons of the grid and the dialog's buttons.
#include "DialogFixture.h"

#include "dialogs/RaceSelectionModel.h"
#include "dialogs/RaceSelectionStore.h"
#include "dialogs/ui/frmRVSelRace.h"
#include "settings/AppSettings.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace rv;

namespace {

class RaceSelectionTest : public testenv::DialogTest {
 protected:
  // Loads `d` for the selection captioned `caption` (the odds one unless
  // told), as the opener does.
  static void load(frmRVSelRace& d, const QString& caption = QStringLiteral("オッズ取得レース選択")) {
    d.setFormCaption(caption);
    d.Form_Load();
  }
};

int tickedCount(const RaceSelectionModel& m) {
  int n = 0;
  for (int race = 1; race <= kSelRaceRaces; ++race)
    for (int side = 0; side < kSelRaceSides; ++side) n += m.isTicked(race, side) ? 1 : 0;
  return n;
}

TEST(RaceSelectionStoreTest, ModesAndKeys) {
  EXPECT_EQ(raceSelectionMode(QStringLiteral("オッズ取得レース選択")), QStringLiteral("Odds"));
  EXPECT_EQ(raceSelectionMode(QStringLiteral("馬体重取得レース選択")), QStringLiteral("Bataiju"));
  EXPECT_EQ(raceSelectionMode(QStringLiteral("競走成績取得レース選択")), QStringLiteral("Seiseki"));
  EXPECT_EQ(raceSelectionMode(QStringLiteral("レース選択")), QString());
  EXPECT_EQ(raceSelectionKey(QStringLiteral("Odds"), 0, 1), QStringLiteral("OddsE1"));
  EXPECT_EQ(raceSelectionKey(QStringLiteral("Odds"), 1, 12), QStringLiteral("OddsW12"));
  EXPECT_EQ(raceSelectionKey(QStringLiteral("Seiseki"), 2, 5), QStringLiteral("SeisekiL5"));
}

TEST(RaceSelectionModelTest, HeaderButtonsTickWhenAnyIsClearElseClear) {
  RaceSelectionModel m;
  ASSERT_EQ(tickedCount(m), 36);
  // Corner of a full grid clears all, again ticks all.
  m.clickCorner();
  EXPECT_EQ(tickedCount(m), 0);
  EXPECT_EQ(m.cells()[0][0], QString());
  m.clickCorner();
  EXPECT_EQ(tickedCount(m), 36);
  // A column with one clear cell: all twelve ticked; full: all cleared.
  m.setData(m.index(4, 1), Qt::Unchecked, Qt::CheckStateRole);
  m.clickColumn(1);
  EXPECT_EQ(tickedCount(m), 36);
  m.clickColumn(1);
  EXPECT_EQ(tickedCount(m), 24);
  for (int race = 1; race <= 12; ++race) EXPECT_FALSE(m.isTicked(race, 1));
  // A row with one cell cleared (by the column) ticks its three.
  m.clickRow(6);
  EXPECT_TRUE(m.isTicked(7, 0) && m.isTicked(7, 1) && m.isTicked(7, 2));
  m.clickRow(6);
  EXPECT_FALSE(m.isTicked(7, 0) || m.isTicked(7, 1) || m.isTicked(7, 2));
  EXPECT_EQ(tickedCount(m), 22);
  // The corner with some cells clear ticks all.
  m.clickCorner();
  EXPECT_EQ(tickedCount(m), 36);
}

TEST_F(RaceSelectionTest, WithoutStoredKeysEveryRaceIsTicked) {
  frmRVSelRace d;
  load(d, QStringLiteral("競走成績取得レース選択"));
  EXPECT_EQ(d.windowTitle(), QStringLiteral("競走成績取得レース選択"));
  EXPECT_EQ(tickedCount(d.model()), 36);
}

TEST_F(RaceSelectionTest, StoredValueOtherThanOneIsNotTickedAndWrittenBackAsZero) {
  writeVoza("RVAuto", "OddsE3", QStringLiteral("x"));
  writeVoza("RVAuto", "OddsW5", QStringLiteral("0"));
  writeVoza("RVAuto", "BataijuE3", QStringLiteral("x"));
  frmRVSelRace d;
  load(d);
  EXPECT_FALSE(d.model().isTicked(3, 0));
  EXPECT_FALSE(d.model().isTicked(5, 1));
  EXPECT_EQ(tickedCount(d.model()), 34);
  EXPECT_EQ(d.model().index(2, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);

  control<QPushButton>(d, QStringLiteral("cmdOK"))->click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(readVoza("RVAuto", "OddsE3"), QStringLiteral("0"));
  EXPECT_EQ(readVoza("RVAuto", "OddsW5"), QStringLiteral("0"));
  for (int side = 0; side < 3; ++side)
    for (int race = 1; race <= 12; ++race)
      EXPECT_NE(readVoza("RVAuto", raceSelectionKey(QStringLiteral("Odds"), side, race).toLatin1().constData()),
                QStringLiteral("<none>"));
  EXPECT_EQ(readVoza("RVAuto", "OddsL12"), QStringLiteral("1"));
  // Another mode's keys are left alone.
  EXPECT_EQ(readVoza("RVAuto", "BataijuE3"), QStringLiteral("x"));
  EXPECT_EQ(readVoza("RVAuto", "BataijuE4"), QStringLiteral("<none>"));
}

TEST_F(RaceSelectionTest, HeaderClicksOnTheGridAndApplyKeepsTheDialogOpen) {
  frmRVSelRace d;
  load(d);
  d.show();
  auto* grid = control<QTableView>(d, QStringLiteral("sprSelRace"));
  // Column header of W: all twelve cleared.
  QHeaderView* top = grid->horizontalHeader();
  QTest::mouseClick(top->viewport(), Qt::LeftButton, {},
                    QPoint(top->sectionViewportPosition(1) + top->sectionSize(1) / 2, top->height() / 2));
  EXPECT_EQ(tickedCount(d.model()), 24);
  // Row header of race 2: one of its cells is clear, so all three ticked.
  QHeaderView* left = grid->verticalHeader();
  QTest::mouseClick(left->viewport(), Qt::LeftButton, {},
                    QPoint(left->width() / 2, left->sectionViewportPosition(1) + left->sectionSize(1) / 2));
  EXPECT_TRUE(d.model().isTicked(2, 1));
  EXPECT_EQ(tickedCount(d.model()), 25);
  // Corner: some are clear, so all ticked.
  control<QAbstractButton>(d, QStringLiteral("sprSelRaceCorner"))->click();
  EXPECT_EQ(tickedCount(d.model()), 36);
  // A click on a cell clears it; 更新 writes and leaves the dialog open.
  const QRect cell = grid->visualRect(d.model().index(11, 2));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_FALSE(d.model().isTicked(12, 2));
  control<QPushButton>(d, QStringLiteral("cmdApply"))->click();
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(readVoza("RVAuto", "OddsL12"), QStringLiteral("0"));
  EXPECT_EQ(readVoza("RVAuto", "OddsW12"), QStringLiteral("1"));
}

TEST_F(RaceSelectionTest, KeyboardTicksWithSpaceEnterAppliesEscapeCancels) {
  {
    frmRVSelRace d;
    load(d);
    d.show();
    auto* grid = control<QTableView>(d, QStringLiteral("sprSelRace"));
    EXPECT_TRUE(control<QPushButton>(d, QStringLiteral("cmdOK"))->isDefault());
    grid->setCurrentIndex(d.model().index(0, 0));
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_FALSE(d.model().isTicked(1, 0));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(readVoza("RVAuto", "OddsE1"), QStringLiteral("0"));
  }
  {
    frmRVSelRace d;
    load(d);
    d.show();
    auto* grid = control<QTableView>(d, QStringLiteral("sprSelRace"));
    d.model().clickCorner();
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(readVoza("RVAuto", "OddsE2"), QStringLiteral("1"));  // nothing written
  }
}

}  // namespace

// The main window's arithmetic: placement clamping and reading, the minimum
// size, the card layout and the switch panels.
#include "LogReader.h"
#include "TestEnvironment.h"
#include "mainscreen/MainWindowLayout.h"
#include "platform/Log.h"
#include "platform/UserSettings.h"

#include <gtest/gtest.h>

using namespace rv;

namespace {

TEST(MainWindowLayout, PlacementIsClampedToTheScreen) {
  struct Case {
    int left, top, wantLeft, wantTop;
  };
  const Case cases[] = {
      {-2000, 100, 0, 100}, {30000, 100, 0, 100}, {15360, 11520, 15360, 11520},
      {500, -1, 500, 0},    {500, 11521, 500, 0}, {0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const Placement p = clampPlacement({c.left, c.top, 9600, 7200}, 15360, 11520);
    EXPECT_EQ(p.left, c.wantLeft) << c.left;
    EXPECT_EQ(p.top, c.wantTop) << c.top;
  }
}

// A remembered position whose title bar lies on no screen (a second screen
// since removed, a smaller one) comes back onto the first screen; one that
// can still be taken hold of stays. Screens in twips: the first 19200 x
// 14400 at the origin, a second to its right with a lower top edge.
TEST(MainWindowLayout, PositionOffEveryScreenIsBroughtBack) {
  const QList<ScreenArea> screens = {{0, 0, 19200, 14400}, {19200, 2000, 19200, 10000}};
  struct Case {
    const char* what;
    int left, top, wantLeft, wantTop;
  };
  const Case cases[] = {
      {"on the first screen", 3000, 2000, 3000, 2000},
      {"on the second screen", 25000, 4000, 25000, 4000},
      {"partly off, title still to hand", 16000, 500, 16000, 500},
      {"where a removed third screen was", 45000, 3000, 0, 3000},
      {"above the second screen's top", 25000, 500, 0, 500},
      {"below every screen", 3000, 20000, 3000, 0},
      {"left of every screen", -12000, 3000, 0, 3000},
  };
  for (const Case& c : cases) {
    const WindowPlacement p = bringOntoScreens({c.left, c.top, 9600, 7200}, screens, 360, 1800);
    EXPECT_EQ(p.left, c.wantLeft) << c.what;
    EXPECT_EQ(p.top, c.wantTop) << c.what;
    EXPECT_EQ(p.width, 9600) << c.what;
  }
  // Without a stored placement the first start is centred on the screen.
  const WindowPlacement first = centredOn(screens.front(), 15600, 10800);
  EXPECT_EQ(first.left, 1800);
  EXPECT_EQ(first.top, 1800);
}

TEST(MainWindowLayout, SizeNeverBelowTheMinimum) {
  const std::tuple<int, int, int, int> cases[] = {
      {8000, 7200, 9600, 7200}, {12000, 5000, 12000, 7200}, {9600, 7200, 9600, 7200}, {0, 0, 9600, 7200}};
  for (const auto& [w, h, ww, wh] : cases) {
    const Placement p = clampSize({0, 0, w, h});
    EXPECT_EQ(p.width, ww);
    EXPECT_EQ(p.height, wh);
  }
}

TEST(MainWindowLayout, MinimumSizeIsSetBackOnceAndARefusalIsNotFought) {
  using Size = MinimumSizeKeeper::Size;
  const Size minimum{640, 480};
  struct Step {
    Size now;
    std::optional<Size> setTo;
  };
  // One keeper sees the resizes in this order.
  const Step steps[] = {
      {{800, 600}, std::nullopt},  // large enough
      {{500, 600}, Size{640, 600}},  // too narrow: the width alone set back
      {{640, 600}, std::nullopt},  // the window's own resize to that size
      {{500, 600}, std::nullopt},  // the same small size straight back: refused, left
      {{500, 600}, std::nullopt},
      {{700, 300}, Size{700, 480}},  // another size: too low, set back again
      {{300, 200}, Size{640, 480}},  // both too small
      {{640, 480}, std::nullopt},
      {{641, 481}, std::nullopt},
      {{300, 200}, Size{640, 480}},  // after other sizes the same small size is set back
  };
  MinimumSizeKeeper keeper;
  int i = 0;
  for (const Step& s : steps) {
    const std::optional<Size> got = keeper.correction(s.now, minimum);
    EXPECT_EQ(got.has_value(), s.setTo.has_value()) << "step " << i;
    if (got && s.setTo) {
      EXPECT_EQ(got->width, s.setTo->width) << "step " << i;
      EXPECT_EQ(got->height, s.setTo->height) << "step " << i;
    }
    ++i;
  }
}

TEST(MainWindowLayout, CardColumnsAndRows) {
  // 9600 x 7200 window, grid 60 twips in and 510 down, status bar 300.
  const CardLayout l = computeCardLayout(9600, 7200, 60, 510, 300);
  EXPECT_EQ(l.gridWidth, 9480);
  const int race = (9480 - 150 - 360 - 3 * 982) / 3;  // 2008
  const std::array<int, 10> widths = {360, 150, 832, race, 150, 832, race, 150, 832, race};
  EXPECT_EQ(l.columnWidths, widths);
  EXPECT_EQ(l.gridHeight, 7200 - 510 - 300 - 120);
  // (6270 - 180) / 13 = 468.46 -> 468 -> 465 (multiple of 15).
  EXPECT_EQ(l.rowHeight, 465);
  EXPECT_EQ(l.labelTop, (7200 - 300) / 2);
  EXPECT_EQ(l.labelWidth, 9600);

  // Rounding up before the cut: (6292 - 180) / 13 = 470.15 -> 470 -> 465;
  // (6330 - 180) / 13 = 473.08 -> 473 -> 465; (6375 - 180) / 13 = 476.5 -> 477 -> 465.
  EXPECT_EQ(computeCardLayout(9600, 6292 + 120, 0, 0, 0).rowHeight, 465);
  EXPECT_EQ(computeCardLayout(9600, 180 + 13 * 480 + 120, 0, 0, 0).rowHeight, 480);
  EXPECT_EQ(computeCardLayout(9600, 180 + 13 * 479 + 7 + 120, 0, 0, 0).rowHeight, 480);  // 479.5 -> 480
}

TEST(MainWindowLayout, SwitchPanels) {
  AppSettings s;
  s.AutoOdds = "1";
  s.OddsInterval = "20";
  s.AutoTyokuzen = "0";
  s.TyokuzenInterval = "15";
  const PanelState odds = oddsPanel(s), ty = tyokuzenPanel(s);
  EXPECT_TRUE(odds.on);
  EXPECT_EQ(odds.text, "Odds20");
  EXPECT_EQ(odds.toolTip, "オッズ自動取得ON (20分前)");
  EXPECT_FALSE(ty.on);
  EXPECT_EQ(ty.text, "直前");
  EXPECT_EQ(ty.toolTip, "直前情報自動取得OFF");
  s.AutoTyokuzen = "1";
  EXPECT_EQ(tyokuzenPanel(s).text, "直前15");
  EXPECT_EQ(tyokuzenPanel(s).toolTip, "直前情報自動取得ON (15分前)");
}

TEST(MainWindowLayout, StoredPlacementRoundTripsAndBadValuesFallBack) {
  Log::instance().SetFileName(testenv::freshDir("log") + "/RV.log");
  testenv::clearLog();
  savePlacement({120, 240, 12000, 9000});
  Placement p = readPlacement();
  EXPECT_EQ(p.left, 120);
  EXPECT_EQ(p.top, 240);
  EXPECT_EQ(p.width, 12000);
  EXPECT_EQ(p.height, 9000);

  SaveSetting(placementSection(), "MainTop", "abc");
  p = readPlacement();
  EXPECT_EQ(p.top, 0);        // default for the bad value
  EXPECT_EQ(p.width, 12000);  // the others are still read
  EXPECT_TRUE(testenv::logContains("Form_Load", "MainTop"));
  DeleteSetting(placementSection(), "MainTop");
}

}  // namespace

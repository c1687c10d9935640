// The main window's arithmetic in twips, without widgets: the stored
// placement (read, clamped to the screen, saved), the minimum size, the
// race card's column widths and row heights for a window size, and the
// texts of the status-bar panels that show the automatic-acquisition
// switches.
#pragma once

#include "settings/AppSettings.h"

#include <QString>

#include <array>

namespace rv {

inline constexpr int kMinWindowWidth = 9600;   // twips
inline constexpr int kMinWindowHeight = 7200;  // twips

struct Placement {
  int left = 0;
  int top = 0;
  int width = kMinWindowWidth;
  int height = kMinWindowHeight;
};

// Section of the per-user settings store that holds the placement.
QString placementSection();

// The stored placement. A value that is missing gives its default; a value
// that is not a number is logged under "Form_Load" and gives its default.
Placement readPlacement();
// Writes the four values.
void savePlacement(const Placement& p);
// A left edge that is negative or beyond the screen's width becomes 0; the
// top edge likewise against the screen's height.
Placement clampPlacement(Placement p, int screenWidth, int screenHeight);

// The size a resize keeps: width at least 9600, height at least 7200.
Placement clampSize(Placement p);

struct CardLayout {
  int gridWidth = 0;
  int gridHeight = 0;
  std::array<int, 10> columnWidths{};  // columns 1 to 10
  int rowHeight = 0;                    // rows 1 to 13
  int labelLeft = 0, labelWidth = 0, labelTop = 0;
};

// The card's layout for a window of inner size innerWidth x innerHeight,
// the grid at (gridLeft, gridTop) and a status bar statusHeight high.
CardLayout computeCardLayout(int innerWidth, int innerHeight, int gridLeft, int gridTop,
                             int statusHeight);

struct PanelState {
  bool on = false;
  QString text;
  QString toolTip;
};
PanelState oddsPanel(const AppSettings& s);
PanelState tyokuzenPanel(const AppSettings& s);

}  // namespace rv

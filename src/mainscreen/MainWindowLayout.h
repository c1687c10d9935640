// The main window's arithmetic in twips, without widgets: the stored
// placement (read, clamped to the screen, saved), the minimum size, the
// race card's column widths and row heights for a window size, and the
// texts of the status-bar panels that show the automatic-acquisition
// switches.
#pragma once

#include "platform/WindowPlacement.h"
#include "settings/AppSettings.h"

#include <QString>

#include <array>
#include <optional>

namespace rv {

inline constexpr int kMinWindowWidth = 9600;   // twips
inline constexpr int kMinWindowHeight = 7200;  // twips

using Placement = WindowPlacement;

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

// The first step of every resize: a window that has become smaller than its
// minimum (9600 x 7200 twips; a window manager that ignores the minimum
// size, or none) is set back to it. Setting it raises further resizes: the
// window's own at the new size, and, where the window manager refuses the
// request, the same small size again; that size is then left as it is, as
// asking again would only repeat the exchange without end. Sizes and the
// minimum are in one unit (the window's pixels).
class MinimumSizeKeeper {
 public:
  struct Size {
    int width = 0, height = 0;
    bool operator==(const Size&) const = default;
  };
  // The size to set the window to, or nothing when it stays as it is.
  std::optional<Size> correction(Size now, Size minimum);

 private:
  struct Step {
    Size from, to;
  };
  std::optional<Step> m_last;  // the last size set back, until another size comes
};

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

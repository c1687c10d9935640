// Placement, minimum size, card layout and switch panels of the main window.
#include "mainscreen/MainWindowLayout.h"

#include <cmath>

namespace rv {

QString placementSection() { return QStringLiteral("RVMain\\frmRVMainSettings"); }

Placement readPlacement() {
  // With nothing stored, the window opens at the origin at its minimum size.
  return readWindowPlacement(placementSection(), {0, 0, kMinWindowWidth, kMinWindowHeight});
}

void savePlacement(const Placement& p) { saveWindowPlacement(placementSection(), p); }

Placement clampPlacement(Placement p, int screenWidth, int screenHeight) {
  return clampToScreen(p, screenWidth, screenHeight);
}

Placement clampSize(Placement p) {
  // Sizes are only raised, never lowered; the position is kept.
  if (p.width < kMinWindowWidth) p.width = kMinWindowWidth;
  if (p.height < kMinWindowHeight) p.height = kMinWindowHeight;
  return p;
}

std::optional<MinimumSizeKeeper::Size> MinimumSizeKeeper::correction(Size now, Size minimum) {
  // Compared with the last correction, a size equal to the one set (our own resize) or to the one
  // corrected (the window manager refused) is left alone, which ends the loop; any other size
  // forgets that step.
  if (m_last) {
    if (now == m_last->to || now == m_last->from) return std::nullopt;  // our own, or refused
    m_last.reset();
  }
  // Example: now 800x500 with minimum 900x600 gives 900x600 and remembers {800x500 → 900x600}; a
  // later 900x600 or 800x500 then returns nothing.
  const Size kept{qMax(now.width, minimum.width), qMax(now.height, minimum.height)};
  if (kept == now) return std::nullopt;
  m_last = Step{now, kept};
  return kept;
}

CardLayout computeCardLayout(int innerWidth, int innerHeight, int gridLeft, int gridTop,
                             int statusHeight) {
  CardLayout l;
  l.gridWidth = innerWidth - 2 * gridLeft;
  const int first = 360, count = 150, check = 832;
  // The three race columns share what remains after the fixed columns and 15 per column. Example:
  // gridWidth 9000 gives (9000 - 150 - 360 - 2946) / 3 = 1848.
  const int race = (l.gridWidth - 10 * 15 - first - 3 * (count + check)) / 3;
  l.columnWidths = {first, count, check, race, count, check, race, count, check, race};
  l.gridHeight = innerHeight - gridTop - statusHeight - 120;
  // Rounds the row height, then cuts it down to a multiple of 15. Example: gridHeight 5000 gives
  // 4820 / 13 ≈ 370.8, which rounds to 371 and is cut to 360.
  const long rounded = std::lround((l.gridHeight - 180) / 13.0);
  l.rowHeight = static_cast<int>(rounded - rounded % 15);
  if (l.rowHeight < 0) l.rowHeight = 0;
  l.labelLeft = 0;
  l.labelWidth = innerWidth;
  // Centres the label vertically in the area above the status bar, across the full inner width.
  l.labelTop = (innerHeight - statusHeight) / 2;
  return l;
}

namespace {

// A switch panel: `label` followed by the interval when the switch is "1";
// the tooltip names `subject` and the minutes before the race.
PanelState switchPanel(const QString& flag, const QString& interval, const QString& label,
                       const QString& subject) {
  PanelState p;
  // Only the exact string "1" switches the panel on; anything else, including "", reads as off.
  p.on = flag == QLatin1String("1");
  // When on, the interval is appended directly: "Odds" with interval "5" shows "Odds5".
  p.text = p.on ? label + interval : label;
  p.toolTip = p.on ? subject + QStringLiteral("自動取得ON (") + interval + QStringLiteral("分前)")
                   : subject + QStringLiteral("自動取得OFF");
  return p;
}

}  // namespace

PanelState oddsPanel(const AppSettings& s) {
  return switchPanel(s.AutoOdds, s.OddsInterval, QStringLiteral("Odds"), QStringLiteral("オッズ"));
}

PanelState tyokuzenPanel(const AppSettings& s) {
  return switchPanel(s.AutoTyokuzen, s.TyokuzenInterval, QStringLiteral("直前"), QStringLiteral("直前情報"));
}

}  // namespace rv

/*
 * Reads, writes and corrects a window's stored position and size. readWindowPlacement reads each
 * of the four keys through readValue, which falls back to the given default one key at a time.
 * saveWindowPlacement writes all four keys in one call, and hasStoredWindowPlacement tells whether
 * any of them is set. bringOntoScreens, centredOn and clampToScreen then adjust a placement
 * against the screen areas without touching the store.
 */
#include "platform/WindowPlacement.h"

#include "platform/Log.h"
#include "platform/UserSettings.h"

#include <cmath>

namespace rv {

namespace {

const QString kLeft = QStringLiteral("MainLeft");
const QString kTop = QStringLiteral("MainTop");
const QString kWidth = QStringLiteral("MainWidth");
const QString kHeight = QStringLiteral("MainHeight");

// The text is trimmed and parsed as a double, not an int, so a stored "1234.6" is accepted and
// rounded to 1235. NaN, infinity and anything beyond ±2e9 could not become an int after rounding,
// so they are handled like text that is not a number.
int readValue(const QString& section, const QString& key, int defaultValue) {
  const QString text = GetSetting(section, key, QString::number(defaultValue)).trimmed();
  bool ok = false;
  const double v = text.toDouble(&ok);
  if (!ok || !std::isfinite(v) || std::fabs(v) > 2e9) {
    logError(QStringLiteral("Form_Load"), 13,
             QStringLiteral("型が一致しません (") + key + QStringLiteral(" = ") + text + QLatin1Char(')'));
    return defaultValue;
  }
  return static_cast<int>(std::lround(v));
}

}  // namespace

WindowPlacement readWindowPlacement(const QString& section, const WindowPlacement& defaults) {
  WindowPlacement p;
  p.left = readValue(section, kLeft, defaults.left);
  p.top = readValue(section, kTop, defaults.top);
  p.width = readValue(section, kWidth, defaults.width);
  p.height = readValue(section, kHeight, defaults.height);
  return p;
}

void saveWindowPlacement(const QString& section, const WindowPlacement& p) {
  // One write of the settings file for the four keys.
  SaveSettings(section, {{kLeft, QString::number(p.left)},
                         {kTop, QString::number(p.top)},
                         {kWidth, QString::number(p.width)},
                         {kHeight, QString::number(p.height)}});
}

bool hasStoredWindowPlacement(const QString& section) {
  // One non-empty key is enough: a section holding only MainTop counts as stored, and
  // readWindowPlacement then fills the other three keys from its defaults.
  for (const QString& key : {kLeft, kTop, kWidth, kHeight})
    if (!GetSetting(section, key, QString()).isEmpty()) return true;
  return false;
}

WindowPlacement bringOntoScreens(WindowPlacement p, const QList<ScreenArea>& screens, int titleHeight, int grip) {
  if (screens.isEmpty()) return p;
  // How much of the title strip lies on `s`, across and down.
  const auto overlap = [&](const ScreenArea& s, int& across, int& down) {
    across = qMin(p.left + p.width, s.left + s.width) - qMax(p.left, s.left);
    down = qMin(p.top + titleHeight, s.top + s.height) - qMax(p.top, s.top);
  };
  int across = 0, down = 0;
  for (const ScreenArea& s : screens) {
    overlap(s, across, down);
    // The first screen that holds at least `grip` of the strip across and the whole `titleHeight`
    // down ends the search, and the placement comes back unchanged.
    if (across >= grip && down >= titleHeight) return p;
  }
  const ScreenArea& first = screens.front();
  overlap(first, across, down);
  // Only a short axis moves. For example, left 30000 and width 10000 on a first screen 0..19200
  // wide give across = 19200 - 30000 = -10800, below any grip, so left becomes 0; top stays if the
  // strip already overlaps fully down.
  if (across < grip) p.left = first.left;
  if (down < titleHeight) p.top = first.top;
  return p;
}

WindowPlacement centredOn(const ScreenArea& area, int width, int height) {
  WindowPlacement p;
  p.width = width;
  p.height = height;
  // Integer halving: an area 1000 wide and a window 301 wide give an offset of 349. A window wider
  // than the area would get a negative offset, which qMax turns into 0.
  p.left = area.left + qMax(0, (area.width - width) / 2);
  p.top = area.top + qMax(0, (area.height - height) / 2);
  return p;
}

WindowPlacement clampToScreen(WindowPlacement p, int screenWidth, int screenHeight) {
  // The comparison is strict, so a left edge exactly equal to screenWidth is kept.
  if (p.left < 0 || p.left > screenWidth) p.left = 0;
  if (p.top < 0 || p.top > screenHeight) p.top = 0;
  return p;
}

}  // namespace rv

// Placement, minimum size, card layout and switch panels of the main window.
#include "mainscreen/MainWindowLayout.h"

#include "platform/Log.h"
#include "platform/UserSettings.h"

#include <cmath>

namespace rv {

namespace {

const QString kLeft = QStringLiteral("MainLeft");
const QString kTop = QStringLiteral("MainTop");
const QString kWidth = QStringLiteral("MainWidth");
const QString kHeight = QStringLiteral("MainHeight");

int readValue(const QString& key, int defaultValue) {
  const QString text = GetSetting(placementSection(), key, QString::number(defaultValue)).trimmed();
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

QString placementSection() { return QStringLiteral("RVMain\\frmRVMainSettings"); }

Placement readPlacement() {
  Placement p;
  p.left = readValue(kLeft, 0);
  p.top = readValue(kTop, 0);
  p.width = readValue(kWidth, kMinWindowWidth);
  p.height = readValue(kHeight, kMinWindowHeight);
  return p;
}

void savePlacement(const Placement& p) {
  SaveSetting(placementSection(), kLeft, QString::number(p.left));
  SaveSetting(placementSection(), kTop, QString::number(p.top));
  SaveSetting(placementSection(), kWidth, QString::number(p.width));
  SaveSetting(placementSection(), kHeight, QString::number(p.height));
}

Placement clampPlacement(Placement p, int screenWidth, int screenHeight) {
  if (p.left < 0 || p.left > screenWidth) p.left = 0;
  if (p.top < 0 || p.top > screenHeight) p.top = 0;
  return p;
}

Placement clampSize(Placement p) {
  if (p.width < kMinWindowWidth) p.width = kMinWindowWidth;
  if (p.height < kMinWindowHeight) p.height = kMinWindowHeight;
  return p;
}

std::optional<MinimumSizeKeeper::Size> MinimumSizeKeeper::correction(Size now, Size minimum) {
  if (m_last) {
    if (now == m_last->to || now == m_last->from) return std::nullopt;  // our own, or refused
    m_last.reset();
  }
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
  const int race = (l.gridWidth - 10 * 15 - first - 3 * (count + check)) / 3;
  l.columnWidths = {first, count, check, race, count, check, race, count, check, race};
  l.gridHeight = innerHeight - gridTop - statusHeight - 120;
  const long rounded = std::lround((l.gridHeight - 180) / 13.0);
  l.rowHeight = static_cast<int>(rounded - rounded % 15);
  if (l.rowHeight < 0) l.rowHeight = 0;
  l.labelLeft = 0;
  l.labelWidth = innerWidth;
  l.labelTop = (innerHeight - statusHeight) / 2;
  return l;
}

namespace {

// A switch panel: `label` followed by the interval when the switch is "1";
// the tooltip names `subject` and the minutes before the race.
PanelState switchPanel(const QString& flag, const QString& interval, const QString& label,
                       const QString& subject) {
  PanelState p;
  p.on = flag == QLatin1String("1");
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

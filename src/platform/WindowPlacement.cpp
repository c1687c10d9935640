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

WindowPlacement clampToScreen(WindowPlacement p, int screenWidth, int screenHeight) {
  if (p.left < 0 || p.left > screenWidth) p.left = 0;
  if (p.top < 0 || p.top > screenHeight) p.top = 0;
  return p;
}

}  // namespace rv

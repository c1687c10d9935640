// Stored placement of the past grade-race window.
#include "pastraces/KakoPlacement.h"

#include "platform/Log.h"
#include "platform/UserSettings.h"

#include <algorithm>
#include <cmath>

namespace rv {

namespace {

const QString kLeft = QStringLiteral("MainLeft");
const QString kTop = QStringLiteral("MainTop");
const QString kWidth = QStringLiteral("MainWidth");
const QString kHeight = QStringLiteral("MainHeight");

int readValue(const QString& key, int defaultValue) {
  const QString text = GetSetting(kakoPlacementSection(), key, QString::number(defaultValue)).trimmed();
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

QString kakoPlacementSection() { return QStringLiteral("RVMain\\frmRVKakoSettings"); }

KakoPlacement readKakoPlacement(int screenWidth, int screenHeight) {
  KakoPlacement p;
  p.left = readValue(kLeft, 0);
  p.top = readValue(kTop, 0);
  p.width = std::max(readValue(kWidth, kKakoMinWidth), kKakoMinWidth);
  p.height = std::max(readValue(kHeight, kKakoMinHeight), kKakoMinHeight);
  if (p.left < 0 || p.left > screenWidth) p.left = 0;
  if (p.top < 0 || p.top > screenHeight) p.top = 0;
  return p;
}

void saveKakoPlacement(const KakoPlacement& p) {
  SaveSetting(kakoPlacementSection(), kLeft, QString::number(p.left));
  SaveSetting(kakoPlacementSection(), kTop, QString::number(p.top));
  SaveSetting(kakoPlacementSection(), kWidth, QString::number(p.width));
  SaveSetting(kakoPlacementSection(), kHeight, QString::number(p.height));
}

}  // namespace rv

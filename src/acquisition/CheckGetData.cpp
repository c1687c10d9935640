// The per-race selection lookup in VOZA.INI.
#include "acquisition/CheckGetData.h"

#include "db/MeetingSide.h"
#include "platform/IniFile.h"
#include "platform/Log.h"
#include "settings/AppSettings.h"

namespace rv {

namespace {

constexpr int kTypeMismatch = 13;

}  // namespace

QString selectionKey(const QString& kind, const QString& side, const QString& raceKey) {
  const QString number = raceKey.right(2);
  bool ok = number.size() == 2;
  for (QChar c : number) ok = ok && c >= u'0' && c <= u'9';
  if (!ok) return QString();
  return kind + side + QString::number(number.toInt());
}

bool selectionValue(const QString& key) {
  // The INI reader hands back at most 127 bytes, as a 128-byte buffer does.
  return iniReadString(QStringLiteral("RVAuto"), key, QStringLiteral("1"), vozaIniPath()) ==
         QLatin1String("1");
}

bool CheckGetData(const QString& raceKey, const QString& kind) {
  const QString key = selectionKey(kind, GetEWL(raceKey), raceKey);
  if (key.isEmpty()) {
    logError(QStringLiteral("CheckGetData"), kTypeMismatch,
             QStringLiteral("レース番号が数値ではありません (") + userText(raceKey) + QLatin1Char(')'));
    return false;
  }
  return selectionValue(key);
}

}  // namespace rv

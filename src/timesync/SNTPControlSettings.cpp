// Loading and saving the clock control's properties in the per-user store.
#include "timesync/SNTPControlSettings.h"

#include "platform/Log.h"
#include "platform/UserSettings.h"
#include "timesync/SNTPControl.h"

namespace rv {

namespace {
// These three names are both the keys in the store and the property names; load and save use the
// same constants, so a saved value reads back under the same key.
const QString kNameKey = QStringLiteral("SNTPServerName");
const QString kPortKey = QStringLiteral("SNTPServerPort");
const QString kSyncKey = QStringLiteral("Synchronizing");
}  // namespace

void loadSNTPControlProperties(SNTPControl& control, const QString& section) {
  control.setSNTPServerName(GetSetting(section, kNameKey, QString()));

  // The default goes in as text, so a missing key takes the same parsing path as a stored one.
  // After trimming, " 8123 " gives 8123, while "abc", "0" or "70000" are logged and give 123.
  const QString portText = GetSetting(section, kPortKey, QString::number(SNTPControl::kDefaultPort));
  bool isNumber = false;
  const int port = portText.trimmed().toInt(&isNumber);
  if (isNumber && port >= 1 && port <= 65535) {
    control.setSNTPServerPort(port);
  } else {
    logError(QStringLiteral("ReadProperties"), 0,
             QStringLiteral("SNTPServerPort \"%1\" is no port; 123 is used").arg(portText));
    control.setSNTPServerPort(SNTPControl::kDefaultPort);
  }

  // True for "True" in any letter case, or for any nonzero integer. So "true", "1" and "-1" give
  // true, and "False", "0", "no" or "" give false. The "True"/"False" that save writes reads back
  // unchanged.
  const QString sync = GetSetting(section, kSyncKey, QStringLiteral("False")).trimmed();
  bool syncIsNumber = false;
  const int syncNumber = sync.toInt(&syncIsNumber);
  control.setSynchronizing(sync.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0 ||
                           (syncIsNumber && syncNumber != 0));
}

void saveSNTPControlProperties(const SNTPControl& control, const QString& section) {
  SaveSetting(section, kNameKey, control.SNTPServerName());
  SaveSetting(section, kPortKey, QString::number(control.SNTPServerPort()));
  SaveSetting(section, kSyncKey, control.Synchronizing() ? QStringLiteral("True") : QStringLiteral("False"));
}

}  // namespace rv

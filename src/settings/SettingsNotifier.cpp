// The process-wide notifier of the settings record.
#include "settings/SettingsNotifier.h"

namespace rv {

SettingsNotifier& settingsNotifier() {
  static SettingsNotifier notifier;
  return notifier;
}

}  // namespace rv

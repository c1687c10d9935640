// Tells whoever shows something of the settings record that the record has
// been loaded again. GetIniFile emits reloaded() as its last step, so a
// window that follows the signal never needs to be refreshed by hand after
// a reload (start-up, the options dialog).
#pragma once

#include <QObject>

namespace rv {

class SettingsNotifier : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

 Q_SIGNALS:
  // The record has been (re)loaded. Also emitted when the load stopped at a
  // broken value, because the values read before it have changed already.
  void reloaded();
};

// The process-wide notifier of settings().
SettingsNotifier& settingsNotifier();

}  // namespace rv

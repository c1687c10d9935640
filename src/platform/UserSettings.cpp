// QSettings-backed per-user store. A QSettings object is made per call so
// that a changed XDG_CONFIG_HOME (tests) is always honoured and no state
// outlives the call.
#include "platform/UserSettings.h"

#include <QDir>
#include <QSettings>

#include "platform/AppState.h"

namespace rv {

namespace {

// An XDG_CONFIG_HOME that is set but empty counts as unset, so the store then falls back to
// ~/.config under the home folder.
QString configHome() {
  const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
  return xdg.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : xdg;
}

// QSettings in INI format reads the part before the "/" as the group, so section "Window" with key
// "Left" is stored as Left= under [Window].
QString settingKey(const QString& section, const QString& key) {
  return section + QLatin1Char('/') + key;
}

}  // namespace

// The application name is used as given, so application "X" with XDG_CONFIG_HOME=/tmp/c gives
// /tmp/c/X.ini.
QString userSettingsPathOf(const QString& application) {
  return configHome() + QLatin1Char('/') + application + QStringLiteral(".ini");
}

QString userSettingsPath() { return userSettingsPathOf(kAppTitle); }

QString GetAppSetting(const QString& application, const QString& section, const QString& key,
                      const QString& defaultValue) {
  // A missing file, section or key yields `defaultValue`; any stored value comes back as text
  // through toString.
  const QSettings store(userSettingsPathOf(application), QSettings::IniFormat);
  return store.value(settingKey(section, key), defaultValue).toString();
}

void SaveAppSetting(const QString& application, const QString& section, const QString& key,
                    const QString& value) {
  // sync writes the file before the call returns, so another program reading the file sees the
  // value at once.
  QSettings store(userSettingsPathOf(application), QSettings::IniFormat);
  store.setValue(settingKey(section, key), value);
  store.sync();
}

QString GetSetting(const QString& section, const QString& key, const QString& defaultValue) {
  return GetAppSetting(kAppTitle, section, key, defaultValue);
}

void SaveSetting(const QString& section, const QString& key, const QString& value) {
  SaveAppSetting(kAppTitle, section, key, value);
}

void SaveSettings(const QString& section, const QList<std::pair<QString, QString>>& values) {
  QSettings store(userSettingsPath(), QSettings::IniFormat);
  // All values go to one QSettings object and are written by the single sync below.
  for (const auto& [key, value] : values) store.setValue(settingKey(section, key), value);
  store.sync();
}

void DeleteSetting(const QString& section, const QString& key) {
  QSettings store(userSettingsPath(), QSettings::IniFormat);
  // Removing a key that is not there leaves the file unchanged.
  store.remove(settingKey(section, key));
  store.sync();
}

}  // namespace rv

// The per-user application settings store: small values kept between runs
// (window placement, hand-overs between runs), by section and key.
//
// Stored with QSettings in INI format as $XDG_CONFIG_HOME/<application
// title>.ini (default ~/.config). Values are text; callers convert.
#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace rv {

// The stored value, or `defaultValue` when the section or key is missing.
QString GetSetting(const QString& section, const QString& key,
                   const QString& defaultValue = QString());

// Stores `value` under `section`/`key` and writes it to disk at once.
void SaveSetting(const QString& section, const QString& key, const QString& value);

// Stores several keys of `section` (key, value) as SaveSetting does, with
// one write of the file for all of them.
void SaveSettings(const QString& section, const QList<std::pair<QString, QString>>& values);

// Removes `key` from `section`; a missing key is no failure.
void DeleteSetting(const QString& section, const QString& key);

// Absolute path of the file that holds the store.
QString userSettingsPath();

// The same store of another application of the suite (its own file
// $XDG_CONFIG_HOME/<application>.ini), for hand-overs to that program.
QString GetAppSetting(const QString& application, const QString& section, const QString& key,
                      const QString& defaultValue = QString());
void SaveAppSetting(const QString& application, const QString& section, const QString& key,
                    const QString& value);
QString userSettingsPathOf(const QString& application);

}  // namespace rv

/*
 * Gives each dialog test an isolated start: a fresh install folder becomes both the current
 * directory and the app's install folder, VOZA.INI is deleted, and the settings are reset to
 * defaults. TearDown undoes all of this so later tests start clean. The INI helpers read and write
 * VOZA.INI or RV.INI through the app's own INI functions.
 */
#include "DialogFixture.h"

#include "TestEnvironment.h"

#include "platform/AppState.h"
#include "platform/IniFile.h"
#include "settings/AppSettings.h"

#include <QDir>
#include <QFile>

namespace testenv {

void DialogTest::SetUp() {
  m_savedCwd = QDir::currentPath();
  m_install = freshDir(QStringLiteral("install"));
  QDir::setCurrent(m_install);
  rv::appState().setInstallFolder(m_install + QLatin1Char('/'));
  rv::appState().InStartupSetup = false;
  // Deleting VOZA.INI means only values a test writes itself are present.
  QFile::remove(rv::vozaIniPath());
  rv::settings() = rv::AppSettings{};
}

void DialogTest::TearDown() {
  QFile::remove(rv::vozaIniPath());
  QDir::setCurrent(m_savedCwd);
  rv::appState().setInstallFolder(QString());
  rv::appState().InStartupSetup = false;
  rv::settings() = rv::AppSettings{};
}

void DialogTest::writeVoza(const char* section, const char* key, const QString& value) {
  // A failed write stops only this helper, since an ASSERT in a void helper returns from it. The
  // calling test still records the failure.
  ASSERT_TRUE(rv::iniWriteString(QLatin1String(section), QLatin1String(key), value, rv::vozaIniPath()));
}

void DialogTest::writeRv(const char* section, const char* key, const QString& value) {
  ASSERT_TRUE(rv::iniWriteString(QLatin1String(section), QLatin1String(key), value, rv::rvIniPath()));
}

QString DialogTest::readVoza(const char* section, const char* key, const QString& def) {
  return rv::iniReadString(QLatin1String(section), QLatin1String(key), def, rv::vozaIniPath());
}

QString DialogTest::readRv(const char* section, const char* key, const QString& def) {
  return rv::iniReadString(QLatin1String(section), QLatin1String(key), def, rv::rvIniPath());
}

QByteArray DialogTest::bytesOf(const QString& path) {
  QFile f(path);
  // A missing or unreadable file yields an empty array, so before/after byte comparisons still
  // work when the file was never created.
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

}  // namespace testenv

// The installation that the headless starts of RVMain run in: demo VOZA
// files in their own folder, VOZA.INI pointing at them, and in the install
// folder the program itself (started as `install`/RVMain), the data
// manager, the resident program and the analysis template.
#pragma once

#include "DemoVoza.h"
#include "TestEnvironment.h"

#include "platform/IniFile.h"
#include "settings/AppSettings.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

// Demo data of the week of `today` in `voza`, and the install folder
// `install` (both exist). Call with ASSERT_NO_FATAL_FAILURE.
inline void makeDemoInstall(const QString& voza, const QString& install, const QString& today) {
  ASSERT_TRUE(testenv::makeDemoVoza(voza, today, QStringLiteral("7")));
  QFile::remove(rv::vozaIniPath());
  ASSERT_TRUE(rv::iniWriteString(QStringLiteral("main"), QStringLiteral("DBDir"), voza, rv::vozaIniPath()));
  for (const QString& program : {QStringLiteral("DeRuz.exe"), QStringLiteral("ZUVeru.exe")})
    QFile::link(testenv::builtProgram(program), install + QLatin1Char('/') + program);
  ASSERT_FALSE(testenv::placeBuiltProgram(QStringLiteral("RVMain"), install).isEmpty());
  QFile::copy(QStringLiteral(RV_SOURCE_DIR "/data/RVAnalyze_init.mdb"), install + QStringLiteral("/RVAnalyze_init.mdb"));
}

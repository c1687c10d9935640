// The rollover tests' common set-up: the install folder and the VOZA folder
// of one test, with the settings record pointed at the files of the weekly
// backup inside them.
#pragma once

#include "platform/AppState.h"
#include "settings/AppSettings.h"

#include <QString>

inline void pointRolloverPathsAt(const QString& install, const QString& voza) {
  rv::appState() = rv::AppState{};
  rv::appState().setInstallFolder(install + QLatin1Char('/'));
  rv::AppSettings& s = rv::settings();
  s = rv::AppSettings{};
  s.VozaThisPath = voza + QStringLiteral("/voza_this.mdb");
  s.VozaDataPath = voza + QStringLiteral("/voza_data.mdb");
  s.KakeiMdbPath = voza + QStringLiteral("/RODidod.mdb");
  s.AnalyzeMdbPath = install + QStringLiteral("/RVAnalyze.mdb");
}

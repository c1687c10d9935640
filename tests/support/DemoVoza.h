// Demo VOZA files for the fixtures that need them: made by the project's
// demo data manager (DeRuz.exe of the build), and the settings record
// pointed at them.
#pragma once

#include <QString>
#include <QStringList>

namespace testenv {

// Runs DeRuz.exe with `args` in `workDir` (the current folder when empty)
// and waits for its end. True when it ended normally with status 0;
// otherwise a test failure with its standard error, and false.
bool runDemoDataManager(const QStringList& args, const QString& workDir = QString());

// One year of demo VOZA files in `folder` for the week of `today`
// (yyyymmdd), made from `seed` (the folder is made when missing). A failure
// as above.
bool makeDemoVoza(const QString& folder, const QString& today, const QString& seed);

// Points the settings record at the VOZA files in `voza` and at the
// system's own databases (RV.mdb, RVHensaD.mdb, RVViewD.mdb,
// RVAnalyze.mdb) in `ownDir`; other settings are left as they are.
void pointSettingsAtVoza(const QString& voza, const QString& ownDir);

}  // namespace testenv

/*
 * Makes demo VOZA data by running the built DeRuz.exe and waiting for it. makeDemoVoza passes one
 * year, today's date and a seed to its --init run, and pointSettingsAtVoza sets the seven database
 * paths of the settings record from two folders.
 */
#include "DemoVoza.h"

#include "TestEnvironment.h"

#include "settings/AppSettings.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace testenv {

bool runDemoDataManager(const QStringList& args, const QString& workDir) {
  QProcess p;
  if (!workDir.isEmpty()) p.setWorkingDirectory(workDir);
  p.start(builtProgram(QStringLiteral("DeRuz.exe")), args);
  // A run fails if it takes longer than 240000 ms (four minutes), crashes, or exits with a
  // non-zero code; its standard error goes into the failure message.
  if (!p.waitForFinished(240000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    ADD_FAILURE() << "DeRuz.exe " << args.join(u' ').toStdString() << ": "
                  << p.readAllStandardError().toStdString();
    return false;
  }
  return true;
}

bool makeDemoVoza(const QString& folder, const QString& today, const QString& seed) {
  return runDemoDataManager({QStringLiteral("--init"), folder, QStringLiteral("--years"), QStringLiteral("1"),
                             QStringLiteral("--today"), today, QStringLiteral("--seed"), seed});
}

// Only these seven paths are set: the three VOZA files from `voza`, and RV.mdb and the three other
// own databases from `ownDir`.
void pointSettingsAtVoza(const QString& voza, const QString& ownDir) {
  rv::AppSettings& s = rv::settings();
  s.VozaThisPath = voza + QStringLiteral("/voza_this.mdb");
  s.VozaDataPath = voza + QStringLiteral("/voza_data.mdb");
  s.VozaCodePath = voza + QStringLiteral("/voza_code.mdb");
  s.RvMdbPath = ownDir + QStringLiteral("/RV.mdb");
  s.HensaMdbPath = ownDir + QStringLiteral("/RVHensaD.mdb");
  s.ViewMdbPath = ownDir + QStringLiteral("/RVViewD.mdb");
  s.AnalyzeMdbPath = ownDir + QStringLiteral("/RVAnalyze.mdb");
}

}  // namespace testenv

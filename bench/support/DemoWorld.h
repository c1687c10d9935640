// What the benchmarks share: the options --years N and --dir DIR, demo VOZA
// files made once by the demo data manager (DeRuz.exe beside the benchmark;
// kept in DIR for the next run), and the settings record pointed at them.
#pragma once

#include "jet/DatabaseFiles.h"
#include "platform/AppState.h"
#include "settings/AppSettings.h"
#include "startup/StartupSteps.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <cstdio>
#include <ctime>

namespace bench {

struct DemoWorld {
  int years = 20;
  QString dir;  // the benchmark's folder; the VOZA files live in dir/voza
  QString vozaDir() const { return dir + QStringLiteral("/voza"); }
};

// Reads --years and --dir; DIR defaults to `defaultName` in the temp folder.
inline DemoWorld parseDemoOptions(const QStringList& args, const QString& defaultName) {
  DemoWorld w;
  w.dir = QDir::temp().absoluteFilePath(defaultName);
  for (int i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == QStringLiteral("--years")) w.years = args[i + 1].toInt();
    if (args[i] == QStringLiteral("--dir")) w.dir = args[i + 1];
  }
  QDir().mkpath(w.dir);
  return w;
}

// Makes the benchmark's folder the current one, with its own VOZA.INI
// (XDG_CONFIG_HOME) so that the user's settings are never touched.
inline void enterDemoFolder(const DemoWorld& w) {
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(w.dir + QStringLiteral("/config")));
  QDir::setCurrent(w.dir);
}

// Makes the demo VOZA files for the week of `today` unless dir/voza already
// holds them; false (with a line on standard error) when the data manager
// failed.
inline bool ensureDemoData(const DemoWorld& w, const QString& today) {
  if (QFile::exists(w.vozaDir() + QStringLiteral("/voza_data.mdb"))) return true;
  std::printf("creating %d years of demo data in %s\n", w.years, qPrintable(w.vozaDir()));
  QElapsedTimer timer;
  timer.start();
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedChannels);
  p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/DeRuz.exe"),
          {QStringLiteral("--init"), w.vozaDir(), QStringLiteral("--years"), QString::number(w.years),
           QStringLiteral("--today"), today, QStringLiteral("--seed"), QStringLiteral("7")});
  if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    std::fprintf(stderr, "DeRuz.exe --init failed\n");
    return false;
  }
  std::printf("demo data: %.1f s\n", timer.nsecsElapsed() / 1e9);
  return true;
}

// Points the settings record at the demo VOZA files and at the system's own
// databases in `ownDir`.
inline void pointSettingsAt(const DemoWorld& w, const QString& ownDir) {
  rv::AppSettings& s = rv::settings();
  s.DBDir = w.vozaDir();
  s.VozaThisPath = w.vozaDir() + QStringLiteral("/voza_this.mdb");
  s.VozaDataPath = w.vozaDir() + QStringLiteral("/voza_data.mdb");
  s.VozaCodePath = w.vozaDir() + QStringLiteral("/voza_code.mdb");
  s.RvMdbPath = ownDir + QStringLiteral("/RV.mdb");
  s.HensaMdbPath = ownDir + QStringLiteral("/RVHensaD.mdb");
  s.ViewMdbPath = ownDir + QStringLiteral("/RVViewD.mdb");
  s.AnalyzeMdbPath = ownDir + QStringLiteral("/RVAnalyze.mdb");
}

// Makes dir/install the install folder and the current folder, with the
// demo data of the week of `today` and the settings pointed at them, and
// builds the working database anew with its code tables and links as the
// start-up does. False when the data manager failed.
inline bool buildWorkingDatabase(const DemoWorld& w, const QString& today) {
  enterDemoFolder(w);
  const QString install = w.dir + QStringLiteral("/install");
  QDir().mkpath(install);
  if (!ensureDemoData(w, today)) return false;
  pointSettingsAt(w, install);
  rv::appState().setInstallFolder(install + QLatin1Char('/'));
  QDir::setCurrent(install);
  jet::removeDatabaseFile(rv::settings().RvMdbPath);
  for (auto step : {rv::OwnDatabasesStep, rv::LinksStep}) step();
  return true;
}

// CPU time of this process (all threads) in nanoseconds: under a loaded
// machine the wall time says little, the CPU time says what the run costs.
inline qint64 cpuNs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

}  // namespace bench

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
#include <QFileInfo>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>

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

// A test whose every case works in a fresh demo installation: `voza` and
// `install` are new folders filled by makeDemoInstall.
class DemoInstallTest : public ::testing::Test {
 protected:
  // Call from SetUp with ASSERT_NO_FATAL_FAILURE.
  void makeInstall(const QString& today) {
    voza = testenv::freshDir(QStringLiteral("voza"));
    install = testenv::freshDir(QStringLiteral("install"));
    ASSERT_NO_FATAL_FAILURE(makeDemoInstall(voza, install, today));
  }

  QString voza, install;
};

struct StartRun {
  bool killed = false;
  int exitCode = -1;
  QString output;  // standard error: the message boxes of a headless start
};

struct StartOptions {
  QString killAt;          // RV_TEST_KILL_AT, when set
  qint64 limitBytes = 0;   // > 0: files may not grow past it, as on a full disk
  QStringList wrapper;     // a program (and its arguments) that starts RVMain
};

// Starts RVMain headless from the install folder `install` (its program
// folder, where it is put when missing; --snapshot window.png there, then
// `extraArgs`) without waiting for it.
inline void launchRVMain(QProcess& p, const QString& install, const StartOptions& options = {},
                         const QStringList& extraArgs = {}) {
  p.setWorkingDirectory(install);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  if (!options.killAt.isEmpty()) env.insert(QStringLiteral("RV_TEST_KILL_AT"), options.killAt);
  p.setProcessEnvironment(env);
  if (const qint64 limit = options.limitBytes; limit > 0) {
    p.setChildProcessModifier([limit] {
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit fileSize{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
      setrlimit(RLIMIT_FSIZE, &fileSize);
    });
  }
  QString program = install + QStringLiteral("/RVMain");
  if (!QFileInfo::exists(program)) program = testenv::placeBuiltProgram(QStringLiteral("RVMain"), install);
  QStringList command = options.wrapper;
  command << program << QStringLiteral("--snapshot")
          << install + QStringLiteral("/window.png") << extraArgs;
  p.start(command.takeFirst(), command);
}

// One headless start of RVMain in the install folder `install`, waited for.
inline StartRun startRVMain(const QString& install, const StartOptions& options = {},
                            const QStringList& extraArgs = {}) {
  QProcess p;
  launchRVMain(p, install, options, extraArgs);
  StartRun r;
  if (!p.waitForFinished(240000)) {
    p.kill();
    p.waitForFinished();
    ADD_FAILURE() << "RVMain did not end";
    return r;
  }
  r.killed = p.exitStatus() == QProcess::CrashExit;
  r.exitCode = p.exitCode();
  r.output = QString::fromUtf8(p.readAllStandardError());
  return r;
}

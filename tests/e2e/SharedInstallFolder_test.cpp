// Two starts on one install folder (two users who share it, each with their
// own single-instance lock): the second waits until the first is done with
// the folder's files instead of rebuilding RV.mdb beside it.
#include "DemoInstall.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

TEST(SharedInstallFolder, AStartWaitsWhileAnotherStartWorksOnTheFolder) {
  const QString voza = testenv::freshDir(QStringLiteral("voza"));
  const QString install = testenv::freshDir(QStringLiteral("install"));
  ASSERT_NO_FATAL_FAILURE(makeDemoInstall(voza, install, QStringLiteral("20240512")));
  // The other start, holding the folder.
  const int held = ::open(QFile::encodeName(install + QStringLiteral("/RVStartup.lock")).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  QProcess p;
  launchRVMain(p, install);
  ASSERT_TRUE(p.waitForStarted());
  EXPECT_FALSE(p.waitForFinished(3000));
  // Nothing of the folder's databases is made while the other start holds it.
  EXPECT_FALSE(QFileInfo::exists(install + QStringLiteral("/RV.mdb")));

  ::close(held);
  ASSERT_TRUE(p.waitForFinished(240000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  EXPECT_TRUE(QFileInfo::exists(install + QStringLiteral("/RV.mdb")));
}

}  // namespace

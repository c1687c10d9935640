// The drive report: facts of the mount point that holds a path, and the
// three-line text shown before the generation backup.
#include "platform/DriveReport.h"

#include "TestEnvironment.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

TEST(DriveReport, FormatsThreeLinesInGroupedMegabytes) {
  rv::DriveInfo info;
  info.mountPoint = QStringLiteral("/media/backup");
  info.label = QStringLiteral("BACKUP");
  info.totalBytes = 152625ULL * 1024 * 1024 + 1024 * 1024 - 1;  // rounds down
  info.freeBytes = 999ULL * 1024 * 1024;
  const QString text = rv::formatDriveReport(info);
  const QString sep = QLocale::system().groupSeparator();
  EXPECT_EQ(text, QStringLiteral("ドライブ /media/backup - BACKUP\n容量: 152") + sep +
                      QStringLiteral("625 MB\n空き容量: 999 MB\n"));
}

TEST(DriveReport, DescribesTheMountPointHoldingAPath) {
  const QString dir = testenv::freshDir(QStringLiteral("drive"));
  rv::DriveInfo info;
  QString error;
  // A file that does not exist yet is reported for its folder's drive.
  ASSERT_TRUE(rv::driveInfoFor(dir + QStringLiteral("/not-yet/voza_data.mdb"), info, error))
      << error.toStdString();
  const QString canonical = QFileInfo(dir).canonicalFilePath();
  EXPECT_TRUE(info.mountPoint == QLatin1String("/") ||
              canonical.startsWith(info.mountPoint + QLatin1Char('/')))
      << info.mountPoint.toStdString();
  EXPECT_FALSE(info.label.isEmpty());
  EXPECT_GT(info.totalBytes, 0u);
  EXPECT_LE(info.freeBytes, info.totalBytes);

  const QString report = rv::GetDriveReport(dir, error);
  const QRegularExpression shape(QStringLiteral(
      "^ドライブ .+ - .+\\n容量: [0-9][0-9,.' \u00a0]* MB\\n空き容量: [0-9][0-9,.' \u00a0]* MB\\n$"));
  EXPECT_TRUE(shape.match(report).hasMatch()) << report.toStdString();
}

}  // namespace

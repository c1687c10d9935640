// Compaction (operation 4) and data backup (operation 15) of the shared
// services component on the suite's files.
#include "ServicesWorld.h"

#include "services/ui/SharedServices.h"

#include <QFile>
#include <QFileInfo>

namespace servicestest {
namespace {

using Maintenance = ServicesWorld;

TEST_F(Maintenance, CompactionReportsSuccessWithNonZero) {
  int r = 0;
  rv::sharedServices().op4(r);
  EXPECT_NE(r, 0);
  for (const QString& path : {m_rv, m_hensa, m_this, m_data, m_code})
    EXPECT_TRUE(m_prompter.containsStatus(path)) << path.toStdString();
  // The data are still there and readable through the links.
  EXPECT_TRUE(scalar(m_rv, "SELECT Count(*) FROM C場").toInt() == 3);
}

TEST_F(Maintenance, FailedCompactionReportsZeroAndLeavesTheFileAlone) {
  // An Access-format file in the VOZA folder cannot be compacted here.
  QFile access(m_data);
  ASSERT_TRUE(access.remove());
  ASSERT_TRUE(access.open(QIODevice::WriteOnly));
  QByteArray bytes(4096, '\0');
  bytes.replace(4, 15, "Standard Jet DB");
  access.write(bytes);
  access.close();

  int r = 1;
  rv::sharedServices().op4(r);
  EXPECT_EQ(r, 0);
  QFile check(m_data);
  ASSERT_TRUE(check.open(QIODevice::ReadOnly));
  EXPECT_EQ(check.readAll(), bytes);
  EXPECT_FALSE(m_prompter.containsText(QStringLiteral("データベースの最適化が終了しました")));
}

TEST_F(Maintenance, BackupAddsAGenerationOfTheWeeklyFilesThatExist) {
  int r = 0;
  rv::sharedServices().op15(r);
  EXPECT_TRUE(QFileInfo::exists(m_this + ".001"));
  EXPECT_TRUE(QFileInfo::exists(m_data + ".001"));
  // The analysis and account-book databases do not exist in this world.
  EXPECT_FALSE(QFileInfo::exists(m_install + "/RVAnalyze.mdb.001"));
  EXPECT_FALSE(QFileInfo::exists(m_code + ".001"));
  EXPECT_TRUE(m_prompter.containsText(QStringLiteral("データバックアップが終了しました")));
  // The closing message names the folder that holds the new generations.
  const QString done = m_prompter.lastBox().text;
  EXPECT_TRUE(done.contains(QFileInfo(m_this).absolutePath())) << done.toStdString();
}

TEST_F(Maintenance, ABackupThatWritesNoGenerationIsReportedAsAFailure) {
  // What a crash can leave of the past data: an empty file, never a copy.
  ASSERT_TRUE(QFile::resize(m_data, 0));
  int r = 0;
  rv::sharedServices().op15(r);
  EXPECT_TRUE(QFileInfo::exists(m_this + ".001"));
  EXPECT_FALSE(QFileInfo::exists(m_data + ".001"));
  EXPECT_FALSE(m_prompter.containsText(QStringLiteral("データバックアップが終了しました")));
  const QString failed = m_prompter.lastBox().text;
  EXPECT_TRUE(failed.startsWith(QStringLiteral("データバックアップに失敗しました。"))) << failed.toStdString();
  EXPECT_TRUE(failed.contains(m_data)) << failed.toStdString();
}

}  // namespace
}  // namespace servicestest

/*
 * Checks the setting store against its file. A read of an absent key returns the given default,
 * and saved values read back by section and key. The file sits under the folder named by
 * XDG_CONFIG_HOME. A batch save writes its keys without dropping other keys of the same section.
 */
#include <gtest/gtest.h>

#include <QFileInfo>

#include "platform/UserSettings.h"

namespace {

TEST(UserSettings, StoredValuesReadBackAndLiveUnderTheConfigFolder) {
  EXPECT_EQ(rv::GetSetting(QStringLiteral("frmRVMain"), QStringLiteral("Top"), QStringLiteral("d")),
            QStringLiteral("d"));
  rv::SaveSetting(QStringLiteral("frmRVMain"), QStringLiteral("Top"), QStringLiteral("1200"));
  rv::SaveSetting(QStringLiteral("引継ぎ"), QStringLiteral("日付"), QStringLiteral("2024/05/12"));
  EXPECT_EQ(rv::GetSetting(QStringLiteral("frmRVMain"), QStringLiteral("Top")), QStringLiteral("1200"));
  EXPECT_EQ(rv::GetSetting(QStringLiteral("引継ぎ"), QStringLiteral("日付")), QStringLiteral("2024/05/12"));
  // The trailing slash keeps a sibling folder whose name only begins with the config folder's name
  // from passing.
  EXPECT_TRUE(rv::userSettingsPath().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME") + "/"));
  EXPECT_TRUE(QFileInfo::exists(rv::userSettingsPath()));
  rv::DeleteSetting(QStringLiteral("frmRVMain"), QStringLiteral("Top"));
  EXPECT_EQ(rv::GetSetting(QStringLiteral("frmRVMain"), QStringLiteral("Top"), QStringLiteral("gone")),
            QStringLiteral("gone"));
  // Deleting a section and key that were never stored must return without error.
  rv::DeleteSetting(QStringLiteral("nosuch"), QStringLiteral("key"));  // no failure
}

TEST(UserSettings, ABatchStoresEveryKeyAndKeepsTheOthers) {
  // The section name holds a backslash, and it must store and read back like any other name.
  const QString section = QStringLiteral("RVMain\\frmBatch");
  rv::SaveSetting(section, QStringLiteral("Other"), QStringLiteral("kept"));
  rv::SaveSetting(section, QStringLiteral("Left"), QStringLiteral("old"));
  rv::SaveSettings(section, {{QStringLiteral("Left"), QStringLiteral("120")},
                             {QStringLiteral("Width"), QStringLiteral("12000")}});
  EXPECT_EQ(rv::GetSetting(section, QStringLiteral("Left")), QStringLiteral("120"));
  EXPECT_EQ(rv::GetSetting(section, QStringLiteral("Width")), QStringLiteral("12000"));
  EXPECT_EQ(rv::GetSetting(section, QStringLiteral("Other")), QStringLiteral("kept"));
}

}  // namespace

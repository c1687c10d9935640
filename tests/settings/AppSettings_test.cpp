// Loading the settings record from VOZA.INI and RV.INI.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "LogReader.h"
#include "TestEnvironment.h"
#include "platform/IniFile.h"
#include "platform/Log.h"
#include "settings/AppSettings.h"
#include "settings/Scramble.h"
#include "platform/AppState.h"

namespace {

// Each test runs in a fresh install folder that is also the working directory, with the settings
// record reset to its defaults and the log back on its default file; TearDown undoes each of these
// so no test sees another's state.
class AppSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The working directory is saved before it is changed so TearDown can restore it; otherwise
    // later tests would resolve relative paths inside this throwaway folder.
    m_savedCwd = QDir::currentPath();
    m_install = testenv::freshDir(QStringLiteral("install"));
    QDir::setCurrent(m_install);
    // InstallDir keeps a trailing slash because the expected paths below (RV.mdb, RV.INI) are
    // joined straight onto it.
    rv::appState().InstallDir = m_install + QStringLiteral("/");
    // The vozaIniPath file sits under XDG_CONFIG_HOME, outside the fresh install folder (see
    // PathsOfTheTwoFiles). Its values would carry from one test to the next unless it is removed
    // here and again in TearDown.
    QFile::remove(rv::vozaIniPath());
    rv::settings() = rv::AppSettings{};
    // GetIniFile can rename the log (LogIsConfiguredFromTheFile), so the log file name is reset
    // before each test.
    rv::Log::instance().SetFileName(QStringLiteral("RV.log"));
  }
  void TearDown() override {
    QFile::remove(rv::vozaIniPath());
    QDir::setCurrent(m_savedCwd);
    rv::appState().InstallDir.clear();
    rv::settings() = rv::AppSettings{};
    rv::Log::instance().SetFileName(QStringLiteral("RV.log"));
    // The limit goes back to 10000, the default MissingFilesGiveTheDefaults expects, because
    // LogIsConfiguredFromTheFile lowers it to 1.
    rv::Log::instance().SetMaxSize(10000);
  }
  // Writes one key to the vozaIniPath file. An ASSERT inside a void helper returns only from the
  // helper, so a failed write is reported as fatal but the calling test carries on.
  void voza(const char* section, const char* key, const QString& value) {
    ASSERT_TRUE(rv::iniWriteString(QLatin1String(section), QLatin1String(key), value,
                                   rv::vozaIniPath()));
  }
  // Same as voza but for the rvIniPath file, which lies in the fresh install folder and so starts
  // absent in every test.
  void rvIni(const char* section, const char* key, const QString& value) {
    ASSERT_TRUE(rv::iniWriteString(QLatin1String(section), QLatin1String(key), value,
                                   rv::rvIniPath()));
  }
  QString m_savedCwd, m_install;
};

// The first file goes in a folder under XDG_CONFIG_HOME, which is created if absent. The second
// goes in the install folder, joined without a doubled slash.
TEST_F(AppSettingsTest, PathsOfTheTwoFiles) {
  EXPECT_EQ(rv::vozaIniPath(), qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/VOZA/VOZA.INI"));
  EXPECT_TRUE(QDir(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/VOZA")).exists());
  EXPECT_EQ(rv::rvIniPath(), m_install + QStringLiteral("/RV.INI"));
}

// With neither file present, GetIniFile still succeeds and every field takes its default. The
// database paths are built from the install folder, while DBDir and the paths built from it stay
// empty.
TEST_F(AppSettingsTest, MissingFilesGiveTheDefaults) {
  ASSERT_TRUE(rv::GetIniFile());
  const rv::AppSettings& s = rv::settings();
  EXPECT_EQ(s.RvMdbPath, m_install + QStringLiteral("/RV.mdb"));
  EXPECT_EQ(s.HensaMdbPath, m_install + QStringLiteral("/RVHensaD.mdb"));
  EXPECT_EQ(s.ViewMdbPath, m_install + QStringLiteral("/RVViewD.mdb"));
  EXPECT_EQ(s.AnalyzeMdbPath, m_install + QStringLiteral("/RVAnalyze.mdb"));
  EXPECT_TRUE(s.DBDir.isEmpty());
  EXPECT_TRUE(s.VozaThisPath.isEmpty());
  EXPECT_EQ(s.LogDat, QStringLiteral("RV.log"));
  EXPECT_EQ(s.LogMax, 10000);
  EXPECT_EQ(s.OddsInterval, QStringLiteral("20"));
  EXPECT_EQ(s.TyokuzenInterval, QStringLiteral("15"));
  EXPECT_EQ(s.BataijuInterval, QStringLiteral("30"));
  EXPECT_EQ(s.SeisekiInterval, QStringLiteral("10"));
  EXPECT_EQ(s.DataBackup, QStringLiteral("1"));
  EXPECT_EQ(s.AutoOdds, QStringLiteral("0"));
  EXPECT_EQ(s.Sedai, 3);
  EXPECT_EQ(s.Syurui, 2);
  EXPECT_EQ(s.IpatTimeout, 10);
  EXPECT_EQ(s.GetDataTime, QStringLiteral("9999"));
  EXPECT_TRUE(s.FavoGetAfter);
  EXPECT_FALSE(s.AutoUpdate);
  EXPECT_TRUE(s.Passwd.isEmpty());
}

// Both spellings of the folder must end with exactly one slash, and every data file path is joined
// onto that. For example, "/data/VOZA" becomes "/data/VOZA/", and the this-file path becomes
// "/data/VOZA/voza_this.mdb".
TEST_F(AppSettingsTest, DatabaseFolderWithAndWithoutTrailingSlash) {
  for (const QString& dir : {QStringLiteral("/data/VOZA"), QStringLiteral("/data/VOZA/")}) {
    voza("main", "DBDir", dir);
    voza("main", "LzhDir", QStringLiteral("/data/lzh"));
    ASSERT_TRUE(rv::GetIniFile());
    const rv::AppSettings& s = rv::settings();
    EXPECT_EQ(s.DBDir, QStringLiteral("/data/VOZA/"));
    EXPECT_EQ(s.LzhDir, QStringLiteral("/data/lzh/"));
    EXPECT_EQ(s.VozaThisPath, QStringLiteral("/data/VOZA/voza_this.mdb"));
    EXPECT_EQ(s.VozaDataPath, QStringLiteral("/data/VOZA/voza_data.mdb"));
    EXPECT_EQ(s.VozaCodePath, QStringLiteral("/data/VOZA/voza_code.mdb"));
    EXPECT_EQ(s.KakeiMdbPath, QStringLiteral("/data/VOZA/RODidod.mdb"));
  }
  // An emptied folder keeps the earlier paths; start-up asks for the folder.
  voza("main", "DBDir", QString());
  // An empty DBDir empties the field but does not rebuild the derived paths, so they still hold
  // the values from the last loop pass.
  ASSERT_TRUE(rv::GetIniFile());
  EXPECT_TRUE(rv::settings().DBDir.isEmpty());
  EXPECT_EQ(rv::settings().VozaThisPath, QStringLiteral("/data/VOZA/voza_this.mdb"));
}

// Values from both files reach their fields. A scrambled value is unscrambled, a number with
// blanks around it is trimmed, and only an upper-case ON turns a switch on.
TEST_F(AppSettingsTest, ValuesAreReadIntoTheirFields) {
  voza("main", "UserID", QStringLiteral("利用者1"));
  voza("main", "Passwd", *rv::Scramble(QStringLiteral("vozaPass9")));
  voza("PAT", "ID", QStringLiteral("12345678"));
  voza("PAT", "Password", *rv::Scramble(QStringLiteral("1234")));
  voza("PAT", "INET-ID", QStringLiteral("AbC"));
  voza("PAT", "P-ARS", QStringLiteral("9876"));
  voza("RVMngr", "AutoOdds", QStringLiteral("1"));
  // The blanks around 25 are dropped, so OddsInterval is stored as "25".
  voza("RVMngr", "OddsInterval", QStringLiteral(" 25 "));
  voza("RVMngr", "SEDAI", QStringLiteral("5"));
  voza("RVPat", "IpatTimeout", QStringLiteral("30"));
  rvIni("RODidod", "GetDataTime", QStringLiteral("0930"));
  rvIni("tarn-atelier", "AutoUpdate", QStringLiteral("ON"));
  rvIni("tarn-atelier", "LoginID", QStringLiteral("maker"));
  rvIni("tarn-atelier", "Passwd", QStringLiteral("typedByHand"));
  ASSERT_TRUE(rv::GetIniFile());
  const rv::AppSettings& s = rv::settings();
  EXPECT_EQ(s.UserID, QStringLiteral("利用者1"));
  EXPECT_EQ(s.Passwd, QStringLiteral("vozaPass9"));
  EXPECT_EQ(s.PatID, QStringLiteral("12345678"));
  EXPECT_EQ(s.PatPassword, QStringLiteral("1234"));
  EXPECT_EQ(s.InetID, QStringLiteral("AbC"));
  EXPECT_EQ(s.PArs, QStringLiteral("9876"));
  EXPECT_EQ(s.AutoOdds, QStringLiteral("1"));
  EXPECT_EQ(s.OddsInterval, QStringLiteral("25"));
  EXPECT_EQ(s.Sedai, 5);
  EXPECT_EQ(s.IpatTimeout, 30);
  EXPECT_EQ(s.GetDataTime, QStringLiteral("0930"));
  EXPECT_TRUE(s.AutoUpdate);
  EXPECT_EQ(s.LoginID, QStringLiteral("maker"));
  EXPECT_EQ(s.MakerPasswd, QStringLiteral("typedByHand"));  // plain value read as stored
}

// Only a stored 1 is changed, and it loads as 2. The values 0, 2 and 3 load as they are.
TEST_F(AppSettingsTest, SyuruiOneIsLoadedAsTwo) {
  const struct {
    const char* stored;
    int loaded;
  } cases[] = {{"0", 0}, {"1", 2}, {"2", 2}, {"3", 3}};
  for (const auto& c : cases) {
    voza("PAT", "Syurui", QLatin1String(c.stored));
    ASSERT_TRUE(rv::GetIniFile());
    EXPECT_EQ(rv::settings().Syurui, c.loaded) << c.stored;
  }
}

// A missing key gives the default true. Among stored values, only the exact text "ON" gives true;
// lower case, OFF and an empty value all give false.
TEST_F(AppSettingsTest, OnOffSwitchesAreTrueOnlyForUpperCaseOn) {
  const struct {
    const char* stored;  // nullptr: key missing
    bool favo;
  } cases[] = {{nullptr, true}, {"ON", true}, {"on", false}, {"OFF", false}, {"", false}};
  for (const auto& c : cases) {
    // RV.INI is removed on each pass so the missing-key case really has no key left from the pass
    // before.
    QFile::remove(rv::rvIniPath());
    if (c.stored) rvIni("RVA", "RVFavoGetAfter", QLatin1String(c.stored));
    ASSERT_TRUE(rv::GetIniFile());
    EXPECT_EQ(rv::settings().FavoGetAfter, c.favo) << (c.stored ? c.stored : "(missing)");
  }
}

// LOGDAT is joined onto the install folder. A LOGMAX of 1 is applied as a 1 KiB limit, so eight
// 300-character entries (about 2400 bytes) push the log past it and it is rolled over to a ".old"
// file.
TEST_F(AppSettingsTest, LogIsConfiguredFromTheFile) {
  voza("FILENAME", "LOGDAT", QStringLiteral("mine.log"));
  voza("FILENAME", "LOGMAX", QStringLiteral("1"));
  ASSERT_TRUE(rv::GetIniFile());
  EXPECT_EQ(rv::Log::instance().filePath(), m_install + QStringLiteral("/mine.log"));
  for (int i = 0; i < 8; ++i) rv::logProgress(QStringLiteral("t"), QString(300, QLatin1Char('x')));
  EXPECT_TRUE(QFile::exists(m_install + QStringLiteral("/mine.log.old")));  // 1 KiB limit applied
}

// A LOGMAX that is not a number makes GetIniFile stop partway. UserID, read before it, is stored.
// PatID and OddsInterval, read after it, keep their earlier values, which shows that main and
// FILENAME are read before PAT and RVMngr.
TEST_F(AppSettingsTest, NonNumericLogMaxFailsAndLeavesLaterFieldsUnchanged) {
  rv::settings().PatID = QStringLiteral("before");
  rv::settings().OddsInterval = QStringLiteral("77");
  voza("main", "UserID", QStringLiteral("read"));
  voza("FILENAME", "LOGDAT", QStringLiteral("bad.log"));
  voza("FILENAME", "LOGMAX", QStringLiteral("ten"));
  voza("PAT", "ID", QStringLiteral("after"));
  EXPECT_FALSE(rv::GetIniFile());
  EXPECT_EQ(rv::settings().UserID, QStringLiteral("read"));
  EXPECT_EQ(rv::settings().PatID, QStringLiteral("before"));
  EXPECT_EQ(rv::settings().OddsInterval, QStringLiteral("77"));
  // The file name was handed over before the failure, so the entry is there.
  EXPECT_EQ(rv::Log::instance().filePath(), m_install + QStringLiteral("/bad.log"));
  // The failure is logged under the GetIniFile source, and the text names the offending key.
  EXPECT_TRUE(testenv::logContains(QStringLiteral("GetIniFile"), QStringLiteral("LOGMAX")));
}

// Numbers are parsed in a Basic-like way: thousands separators, &H hex and &O octal all load
// 10000, and " 2.5 " loads as 2. LOGMAX is refused at 2147483648 and at &H1FFFFFFFF. Syurui
// refuses 65539, so its range is narrower than LOGMAX's.
TEST_F(AppSettingsTest, LogMaxAndSyuruiReadAsNumbersAndFailOnOverflow) {
  struct Case {
    const char *key, *stored;
    bool loads;
    int value;
  };
  const Case cases[] = {
      {"LOGMAX", "10,000", true, 10000},     {"LOGMAX", "&H2710", true, 10000},
      {"LOGMAX", "&O23420", true, 10000},    {"LOGMAX", " 2.5 ", true, 2},
      {"LOGMAX", "2147483648", false, 0},    {"LOGMAX", "&H1FFFFFFFF", false, 0},
      {"Syurui", "3", true, 3},              {"Syurui", "&H3", true, 3},
      {"Syurui", "65539", false, 0},         {"Syurui", "x", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.stored);
    // The log is cleared on each case so logContains sees only this case's failure entry.
    testenv::clearLog();
    const bool logMax = QLatin1String(c.key) == QLatin1String("LOGMAX");
    // The key not under test gets a valid value, so only the key under test can make the load
    // fail.
    voza("FILENAME", "LOGMAX", logMax ? QString::fromUtf8(c.stored) : QStringLiteral("10000"));
    voza("PAT", "Syurui", logMax ? QStringLiteral("2") : QString::fromUtf8(c.stored));
    EXPECT_EQ(rv::GetIniFile(), c.loads);
    if (c.loads)
      EXPECT_EQ(logMax ? rv::settings().LogMax : rv::settings().Syurui, c.value);
    else
      EXPECT_TRUE(testenv::logContains(QStringLiteral("GetIniFile"), QLatin1String(c.key)));
  }
}

// A value starting with '#' is read as scrambled, and "#1" has too few digits to unscramble. The
// load ends at PAT, before RVMngr is read, so Sedai keeps its earlier 42.
TEST_F(AppSettingsTest, BrokenScrambledPasswordEndsTheLoad) {
  rv::settings().Sedai = 42;
  voza("PAT", "Password", QStringLiteral("#1"));
  voza("RVMngr", "SEDAI", QStringLiteral("5"));
  EXPECT_FALSE(rv::GetIniFile());
  EXPECT_EQ(rv::settings().Sedai, 42);
  EXPECT_TRUE(testenv::logContains(QStringLiteral("GetIniFile"), QStringLiteral("PAT")));
}

// Passwords are written scrambled and switches as on/off values, and GetIniFile reads them back
// unchanged. An empty password is written and loads back as empty.
TEST_F(AppSettingsTest, WrittenPasswordsAndSwitchesLoadBack) {
  ASSERT_TRUE(rv::WriteIniPassword(rv::vozaIniPath(), QStringLiteral("main"), QStringLiteral("Passwd"),
                                   QStringLiteral("Secret42")));
  ASSERT_TRUE(rv::WriteIniPassword(rv::vozaIniPath(), QStringLiteral("PAT"), QStringLiteral("Password"),
                                   QString()));
  ASSERT_TRUE(rv::WriteIniOnOff(rv::rvIniPath(), QStringLiteral("RVA"), QStringLiteral("RVFavoGetAfter"),
                                false));
  ASSERT_TRUE(rv::WriteIniOnOff(rv::rvIniPath(), QStringLiteral("tarn-atelier"),
                                QStringLiteral("AutoUpdate"), true));
  // A password that cannot be scrambled writes nothing.
  EXPECT_FALSE(rv::WriteIniPassword(rv::rvIniPath(), QStringLiteral("tarn-atelier"),
                                    QStringLiteral("Passwd"), QStringLiteral("x")));
  // The one-character password was too short to scramble, so no key was written and the read falls
  // back to the default "none".
  EXPECT_EQ(rv::iniReadString(QStringLiteral("tarn-atelier"), QStringLiteral("Passwd"),
                              QStringLiteral("none"), rv::rvIniPath()),
            QStringLiteral("none"));
  // The stored form differs from the plain password, which the load below still recovers.
  EXPECT_NE(rv::iniReadString(QStringLiteral("main"), QStringLiteral("Passwd"), QString(),
                              rv::vozaIniPath()),
            QStringLiteral("Secret42"));  // not legible in the file
  ASSERT_TRUE(rv::GetIniFile());
  EXPECT_EQ(rv::settings().Passwd, QStringLiteral("Secret42"));
  EXPECT_EQ(rv::settings().PatPassword, QString());
  EXPECT_FALSE(rv::settings().FavoGetAfter);
  EXPECT_TRUE(rv::settings().AutoUpdate);
}

}  // namespace

// The settings record: one process-wide instance filled by GetIniFile from
// VOZA.INI (shared with the data manager) and RV.INI (install folder).
#pragma once

#include <QString>

namespace rv {

struct AppSettings {
  // Derived database paths.
  QString RvMdbPath, HensaMdbPath, ViewMdbPath, AnalyzeMdbPath;
  QString VozaThisPath, VozaDataPath, VozaCodePath, KakeiMdbPath;
  // VOZA.INI
  QString DBDir, LzhDir, UserID, Passwd;
  QString LogDat = QStringLiteral("RV.log");
  qint32 LogMax = 10000;
  QString PatID, PatPassword;
  QString AutoOdds = QStringLiteral("0"), OddsInterval = QStringLiteral("20");
  QString AutoTyokuzen = QStringLiteral("0"), TyokuzenInterval = QStringLiteral("15");
  QString AutoBataiju = QStringLiteral("0"), BataijuInterval = QStringLiteral("30");
  QString AutoSeiseki = QStringLiteral("0"), SeisekiInterval = QStringLiteral("10");
  QString TimePrepare = QStringLiteral("0"), DataBackup = QStringLiteral("1");
  qint32 Sedai = 3;
  qint16 Syurui = 2;
  QString InetID, PArs;
  qint32 IpatTimeout = 10;
  // RV.INI
  QString GetDataTime = QStringLiteral("9999");
  bool FavoGetAfter = true;
  bool AutoUpdate = false;
  QString LoginID, MakerPasswd;
  // A folder of Access-format VOZA files that a data manager on another
  // machine keeps filling; empty: not used. Section kAccessSourceSection.
  QString AccessSourceDir;
};

// The RV.INI section of AccessSourceDir and of the state (size and time)
// of each file last brought in from that folder.
inline constexpr const char* kAccessSourceSection = "AccessSource";

AppSettings& settings();

// Path of VOZA.INI ($XDG_CONFIG_HOME/VOZA/VOZA.INI, folder created when
// missing) and of RV.INI (InstallDir + "RV.INI").
QString vozaIniPath();
QString rvIniPath();

// Loads the whole record; false (logged "GetIniFile") on any failure.
// Ends by emitting settingsNotifier().reloaded(), on failure too.
bool GetIniFile();

// Writers for the stored forms of the record's values. Each writes one key
// and returns false when the file cannot be written (nothing is logged:
// the caller logs under its own name).
//
// A password: the empty value when `password` is empty, else its scrambled
// form. False, with nothing written, when the password holds fewer than two
// letters or digits and so cannot be scrambled.
bool WriteIniPassword(const QString& filePath, const QString& section, const QString& key,
                      const QString& password);
// A switch of RV.INI: "ON" or "OFF".
bool WriteIniOnOff(const QString& filePath, const QString& section, const QString& key, bool on);

}  // namespace rv

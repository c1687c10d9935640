// The settings record and its loading from VOZA.INI and RV.INI.
//
// GetIniFile fills the record in a fixed order: the database paths derived
// from the current directory and DBDir, the VOZA.INI keys, then the RV.INI
// keys. The log is configured (file name, then maximum size) as soon as its
// two keys are read, so every later failure lands in the configured file.
// A failure stops the load; the fields read before it keep their new
// values and the others their previous ones.
#include "settings/AppSettings.h"

#include <QDir>

#include <cmath>
#include <limits>
#include <optional>

#include "platform/IniFile.h"
#include "platform/Log.h"
#include "settings/Scramble.h"
#include "settings/SettingsNotifier.h"
#include "platform/AppState.h"

namespace rv {

namespace {

const QString kSource = QStringLiteral("GetIniFile");

// Error numbers of the conversions, as the original runtime raises them.
constexpr int kErrInvalidArgument = 5;
constexpr int kErrOverflow = 6;
constexpr int kErrTypeMismatch = 13;

QString withSlash(const QString& folder) {
  if (folder.isEmpty() || folder.endsWith(QLatin1Char('/'))) return folder;
  return folder + QLatin1Char('/');
}

// "&H2710" and "&O23420": hexadecimal and octal as the conversion reads
// them, up to 32 bits (so "&HFFFFFFFF" is -1); nothing for other text,
// `overflow` for more digits than 32 bits hold.
std::optional<qint32> prefixedNumber(const QString& text, bool& overflow) {
  overflow = false;
  if (text.size() < 3 || text[0] != QLatin1Char('&')) return std::nullopt;
  const QChar kind = text[1].toUpper();
  const int base = kind == QLatin1Char('H') ? 16 : kind == QLatin1Char('O') ? 8 : 0;
  if (base == 0) return std::nullopt;
  bool ok = false;
  const qulonglong value = text.mid(2).toULongLong(&ok, base);
  if (!ok) return std::nullopt;
  if (value > 0xFFFFFFFFULL) {
    overflow = true;
    return std::nullopt;
  }
  return static_cast<qint32>(static_cast<quint32>(value));
}

// Text to a 32-bit integer the way the original conversion does it: blanks
// around are allowed, digit-group commas are dropped ("10,000"), "&H" and
// "&O" give hexadecimal and octal, a fraction is rounded half to even;
// anything else is a type mismatch, a value out of range an overflow.
std::optional<qint32> toLong(const QString& text, int* errorNumber) {
  const QString trimmed = text.trimmed();
  bool overflow = false;
  if (const std::optional<qint32> prefixed = prefixedNumber(trimmed, overflow)) return prefixed;
  if (overflow) {
    *errorNumber = kErrOverflow;
    return std::nullopt;
  }
  bool ok = false;
  const double value = QString(trimmed).remove(QLatin1Char(',')).toDouble(&ok);
  if (!ok || std::isnan(value) || trimmed.startsWith(QLatin1Char(','))) {
    *errorNumber = kErrTypeMismatch;
    return std::nullopt;
  }
  const double rounded = std::nearbyint(value);  // default mode: half to even
  if (rounded < std::numeric_limits<qint32>::min() || rounded > std::numeric_limits<qint32>::max()) {
    *errorNumber = kErrOverflow;
    return std::nullopt;
  }
  return static_cast<qint32>(rounded);
}

}  // namespace

AppSettings& settings() {
  static AppSettings s;
  return s;
}

QString vozaIniPath() {
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
  const QString folder = base + QStringLiteral("/VOZA");
  QDir().mkpath(folder);
  return folder + QStringLiteral("/VOZA.INI");
}

QString rvIniPath() { return appState().InstallDir + QStringLiteral("RV.INI"); }

namespace {

bool loadSettingsRecord() {
  AppSettings& s = settings();
  const QString voza = vozaIniPath();
  const QString rv = rvIniPath();
  auto text = [](const QString& file, const char* section, const char* key, const QString& def) {
    return iniReadString(QLatin1String(section), QLatin1String(key), def, file);
  };
  auto number = [](const QString& file, const char* section, const char* key, int def) {
    return iniReadInt(QLatin1String(section), QLatin1String(key), def, file);
  };
  auto numberText = [&](const char* key, int def) {
    return QString::number(number(voza, "RVMngr", key, def));
  };
  // Unscrambles into `field`; false (logged) when the stored value is broken.
  auto password = [&](const QString& file, const char* section, const char* key, QString& field) {
    const std::optional<QString> plain = Unscramble(text(file, section, key, QString()));
    if (!plain) {
      logError(kSource, kErrInvalidArgument,
               QStringLiteral("スクランブルされたパスワードを復元できません (%1/%2)")
                   .arg(QLatin1String(section), QLatin1String(key)));
      return false;
    }
    field = *plain;
    return true;
  };

  // Derived database paths.
  const QString current = QDir::currentPath();
  s.RvMdbPath = current + QStringLiteral("/RV.mdb");
  s.HensaMdbPath = current + QStringLiteral("/RVHensaD.mdb");
  s.ViewMdbPath = current + QStringLiteral("/RVViewD.mdb");
  s.AnalyzeMdbPath = current + QStringLiteral("/RVAnalyze.mdb");
  const QString dbDir = withSlash(text(voza, "main", "DBDir", QString()));
  if (!dbDir.isEmpty()) {
    s.VozaThisPath = dbDir + QStringLiteral("voza_this.mdb");
    s.VozaDataPath = dbDir + QStringLiteral("voza_data.mdb");
    s.VozaCodePath = dbDir + QStringLiteral("voza_code.mdb");
    s.KakeiMdbPath = dbDir + QStringLiteral("RODidod.mdb");
  }

  // VOZA.INI
  s.DBDir = dbDir;
  s.LzhDir = withSlash(text(voza, "main", "LzhDir", QString()));
  s.UserID = text(voza, "main", "UserID", QString());
  if (!password(voza, "main", "Passwd", s.Passwd)) return false;

  s.LogDat = text(voza, "FILENAME", "LOGDAT", QStringLiteral("RV.log"));
  Log::instance().SetFileName(s.LogDat);
  const QString logMaxText = text(voza, "FILENAME", "LOGMAX", QStringLiteral("10000"));
  int conversionError = 0;
  const std::optional<qint32> logMax = toLong(logMaxText, &conversionError);
  if (!logMax) {
    logError(kSource, conversionError,
             QStringLiteral("LOGMAX の値が数値ではありません (%1)").arg(logMaxText));
    return false;
  }
  s.LogMax = *logMax;
  Log::instance().SetMaxSize(s.LogMax);

  s.PatID = text(voza, "PAT", "ID", QString());
  if (!password(voza, "PAT", "Password", s.PatPassword)) return false;
  s.AutoOdds = numberText("AutoOdds", 0);
  s.OddsInterval = numberText("OddsInterval", 20);
  s.AutoTyokuzen = numberText("AutoTyokuzen", 0);
  s.TyokuzenInterval = numberText("TyokuzenInterval", 15);
  s.AutoBataiju = numberText("AutoBataiju", 0);
  s.BataijuInterval = numberText("BataijuInterval", 30);
  s.AutoSeiseki = numberText("AutoSeiseki", 0);
  s.SeisekiInterval = numberText("SeisekiInterval", 10);
  s.TimePrepare = numberText("TimePrepare", 0);
  s.DataBackup = numberText("DataBackup", 1);
  s.Sedai = number(voza, "RVMngr", "SEDAI", 3);
  // Read with the conversion LOGMAX uses, into a 16-bit field: text that is
  // no number is a type mismatch, a value outside the field an overflow;
  // either fails the load instead of giving a wrapped kind.
  const QString syuruiText = text(voza, "PAT", "Syurui", QString());
  std::optional<qint32> syurui = 2;
  if (!syuruiText.trimmed().isEmpty()) syurui = toLong(syuruiText, &conversionError);
  if (syurui && (*syurui < std::numeric_limits<qint16>::min() || *syurui > std::numeric_limits<qint16>::max())) {
    syurui.reset();
    conversionError = kErrOverflow;
  }
  if (!syurui) {
    logError(kSource, conversionError, QStringLiteral("Syurui の値を読めません (%1)").arg(syuruiText));
    return false;
  }
  s.Syurui = static_cast<qint16>(*syurui);
  if (s.Syurui == 1) s.Syurui = 2;  // PAT 98/95 is no longer offered; IPAT replaces it
  s.InetID = text(voza, "PAT", "INET-ID", QString());
  s.PArs = text(voza, "PAT", "P-ARS", QString());
  s.IpatTimeout = number(voza, "RVPat", "IpatTimeout", 10);

  // RV.INI
  s.GetDataTime = text(rv, "RODidod", "GetDataTime", QStringLiteral("9999"));
  s.FavoGetAfter = text(rv, "RVA", "RVFavoGetAfter", QStringLiteral("ON")) == QStringLiteral("ON");
  s.AutoUpdate = text(rv, "tarn-atelier", "AutoUpdate", QStringLiteral("OFF")) == QStringLiteral("ON");
  s.LoginID = text(rv, "tarn-atelier", "LoginID", QString());
  s.AccessSourceDir = text(rv, kAccessSourceSection, "AccessSourceDir", QString());
  if (!password(rv, "tarn-atelier", "Passwd", s.MakerPasswd)) return false;
  return true;
}

}  // namespace

bool GetIniFile() {
  const bool loaded = loadSettingsRecord();
  Q_EMIT settingsNotifier().reloaded();
  return loaded;
}

bool WriteIniPassword(const QString& filePath, const QString& section, const QString& key,
                      const QString& password) {
  if (password.isEmpty()) return iniWriteString(section, key, QString(), filePath);
  const std::optional<QString> scrambled = Scramble(password);
  if (!scrambled) return false;
  return iniWriteString(section, key, *scrambled, filePath);
}

bool WriteIniOnOff(const QString& filePath, const QString& section, const QString& key, bool on) {
  return iniWriteString(section, key, on ? QStringLiteral("ON") : QStringLiteral("OFF"), filePath);
}

}  // namespace rv

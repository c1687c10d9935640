/*
 * Turns the options dialog's values into a plan before anything is written. The constructor checks
 * the folders, passwords and value lengths and stops at the first refusal. It also collects the
 * INI entries for the two settings files (vozaIniPath and rvIniPath) and the settings record they
 * lead to. applyOptions then either shows the refusal or writes both entry lists. The in-memory
 * settings are replaced only when every write succeeds; a failed write reloads them from the files
 * instead. Whether a restart is asked for follows from which changed values the plan marked.
 */
#include "dialogs/OptionsApplyPlan.h"

#include "jet/JetError.h"
#include "platform/AppState.h"
#include "platform/Cp932.h"
#include "platform/Log.h"
#include "platform/Prompter.h"
#include "settings/Scramble.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include <optional>

namespace rv {

namespace {

const QString kSource = QStringLiteral("cmdApply_Click");

const QStringList& vozaDatabaseFiles() {
  // The database folder must hold all three of these files; checked in databaseFolderProblem.
  static const QStringList files{QStringLiteral("voza_this.mdb"), QStringLiteral("voza_data.mdb"),
                                 QStringLiteral("voza_code.mdb")};
  return files;
}

QString withSlash(const QString& folder) {
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString switchText(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

IniEntry entry(const char* section, const char* key, const QString& value) {
  return IniEntry{QLatin1String(section), QLatin1String(key), value};
}

// Why `folder` cannot be the database folder; empty when it can.
QString databaseFolderProblem(const QString& folder) {
  if (!QFileInfo(folder).isDir())
    return QStringLiteral("データベースフォルダが存在しません (") + folder +
           QStringLiteral(")\n正しいフォルダを指定してください");
  QStringList missing;
  for (const QString& file : vozaDatabaseFiles()) {
    if (!QFileInfo(QDir(folder).filePath(file)).isFile()) missing << file;
  }
  if (missing.isEmpty()) return QString();
  QString text = QStringLiteral("データベースフォルダにVOZAデータベースがありません (") + folder + QLatin1Char(')');
  // Only some missing: say which.
  if (missing.size() < vozaDatabaseFiles().size())
    text += QStringLiteral("\n見つからないファイル: ") + missing.join(QStringLiteral(", "));
  return text + QStringLiteral("\nvoza_this.mdb、voza_data.mdb、voza_code.mdb のあるフォルダを指定してください");
}

// The name of the dialog's field that writes `e`, for messages.
QString fieldNameOf(const IniEntry& e) {
  static const QHash<QString, QString> names{
      {QStringLiteral("main/DBDir"), QStringLiteral("データベースフォルダ")},
      {QStringLiteral("main/LzhDir"), QStringLiteral("データ保存フォルダ")},
      {QStringLiteral("main/UserID"), QStringLiteral("VOZAのユーザID")},
      {QStringLiteral("main/Passwd"), QStringLiteral("VOZAのパスワード")},
      {QStringLiteral("PAT/ID"), QStringLiteral("PATの加入者番号")},
      {QStringLiteral("PAT/Password"), QStringLiteral("PATのパスワード")},
      {QStringLiteral("PAT/P-ARS"), QStringLiteral("P-ARS番号")},
      {QStringLiteral("PAT/INET-ID"), QStringLiteral("INET-ID")},
      {QStringLiteral("tarn-atelier/LoginID"), QStringLiteral("ログインID")},
      {QStringLiteral("tarn-atelier/Passwd"), QStringLiteral("ターンアトリエのパスワード")},
  };
  // An entry without a dialog name is reported by its INI key.
  return names.value(e.section + QLatin1Char('/') + e.key, e.key);
}

QString dataFolderProblem(const QString& folder) {
  if (QFileInfo(folder).isDir()) return QString();
  return QStringLiteral("データ保存フォルダが存在しません (") + folder +
         QStringLiteral(")\n正しいフォルダを指定してください");
}

}  // namespace

QString emptyFolderMessage() {
  return QStringLiteral(
      "データベースフォルダ及びデータ保存フォルダは必ず指定してください\n"
      "もしくは、このままRVを終了し、DEruzを単独で起動（[スタートメニュー]-[プログラム]-[VOZA]-[DEruz]）"
      "して「初期設定」を行ってください");
}

QString restartMessage() {
  return QStringLiteral(
      "設定を有効にするには、アイアン・ハーベスタを再起動してください\n"
      "ここで一旦アイアン・ハーベスタを終了します");
}

OptionsApplyPlan::OptionsApplyPlan(const OptionsValues& shown, const AppSettings& current)
    : m_shown(shown), m_after(current) {
  // Each step can set m_refusal; the checks between steps stop the plan at the first refusal, and
  // the refusal text then stays as set.
  planFolders(current);
  if (!m_refusal.isEmpty()) return;
  planCredentials();
  if (!m_refusal.isEmpty()) return;
  planAcquisition();
  // planRvIni can set a refusal through queuePassword. The test on the next line keeps that
  // refusal from being replaced by the length check.
  planRvIni(current);
  if (m_refusal.isEmpty()) refuseOverlongValues();
}

void OptionsApplyPlan::refuseOverlongValues() {
  // Other programs of the suite read these files through a 128-byte
  // buffer, and so does this one: a longer value would come back cut.
  for (const QList<IniEntry>* writes : {&m_voza, &m_rv}) {
    for (const IniEntry& e : *writes) {
      // The length is measured in CP932 bytes, not characters, so a full-width character counts
      // twice against kIniMaxValueBytes.
      if (toCp932(e.value).size() <= kIniMaxValueBytes) continue;
      m_refusal = QStringLiteral("「") + fieldNameOf(e) +
                  QStringLiteral("」が長すぎるため保存できません（設定ファイルに書ける長さは%1バイトまでです）。\n"
                                 "設定は何も変更していません。")
                      .arg(kIniMaxValueBytes);
      // The first overlong value found names the refusal. The first file's entries are checked
      // before the second's.
      return;
    }
  }
}

void OptionsApplyPlan::planFolders(const AppSettings& current) {
  const QString db = m_shown.dbFolder.trimmed();
  const QString data = m_shown.dataFolder.trimmed();
  if (db.isEmpty() || data.isEmpty()) {
    m_refusal = emptyFolderMessage();
    return;
  }
  // A trailing slash is added before the comparisons below. For example, a typed "D:/data" is
  // compared and written as "D:/data/".
  m_shown.dbFolder = withSlash(db);
  m_shown.dataFolder = withSlash(data);
  // Only a folder the user changed is checked: one that vanished since it
  // was set (an unmounted drive) does not block the other settings.
  if (m_shown.dbFolder != current.DBDir) m_refusal = databaseFolderProblem(m_shown.dbFolder);
  if (m_refusal.isEmpty() && m_shown.dataFolder != current.LzhDir)
    m_refusal = dataFolderProblem(m_shown.dataFolder);
  const QString accessSource = m_shown.accessSourceDir.trimmed();
  // The optional folder is checked only when it is filled in and differs from the stored one;
  // leaving it empty is allowed.
  if (m_refusal.isEmpty() && !accessSource.isEmpty() && withSlash(accessSource) != current.AccessSourceDir &&
      !QFileInfo(accessSource).isDir())
    m_refusal = QStringLiteral("Access形式のVOZAフォルダが見つかりません (") + accessSource + QLatin1Char(')');
  if (!m_refusal.isEmpty()) return;

  if (m_shown.dbFolder != current.DBDir) {
    m_after.DBDir = m_shown.dbFolder;
    m_voza << entry("main", "DBDir", m_shown.dbFolder);
    m_restart = true;
  }
  if (m_shown.dataFolder != current.LzhDir) {
    m_after.LzhDir = m_shown.dataFolder;
    m_voza << entry("main", "LzhDir", m_shown.dataFolder);
    m_restart = true;
  }
}

bool OptionsApplyPlan::queuePassword(QList<IniEntry>& writes, const char* section, const char* key,
                                     const QString& password, const QString& fieldName) {
  // An empty password is written as an empty value without scrambling.
  if (password.isEmpty()) {
    writes << entry(section, key, QString());
    return true;
  }
  const std::optional<QString> scrambled = Scramble(password);
  // Scramble gives no value for a password it cannot encode. The message asks for at least two
  // letters or digits.
  if (!scrambled) {
    m_refusal = QStringLiteral("「") + fieldName +
                QStringLiteral("」を保存できません。\n"
                               "パスワードには英字か数字を2文字以上入れてください。\n"
                               "設定は何も変更していません。");
    return false;
  }
  writes << entry(section, key, *scrambled);
  return true;
}

void OptionsApplyPlan::planCredentials() {
  // Each changed value is stored, written and calls for a restart.
  auto text = [&](const QString& typed, QString& field, const char* section, const char* key) {
    const QString value = typed.trimmed();
    // A trimmed value equal to the stored one writes nothing and does not ask for a restart.
    if (value == field) return;
    field = value;
    m_voza << entry(section, key, value);
    m_restart = true;
  };
  auto password = [&](const QString& typed, QString& field, const char* section, const char* key,
                      const QString& fieldName) {
    const QString value = typed.trimmed();
    if (value == field) return true;
    // The field and the restart flag are set before the scramble. If the scramble refuses, the
    // constructor abandons the whole plan anyway.
    field = value;
    m_restart = true;
    return queuePassword(m_voza, section, key, value, fieldName);
  };
  text(m_shown.vozaUserId, m_after.UserID, "main", "UserID");
  if (!password(m_shown.vozaPassword, m_after.Passwd, "main", "Passwd", QStringLiteral("VOZAのパスワード")))
    return;
  // No option ticked (a stored kind outside 0-3) leaves the kind as it is.
  if (m_shown.patKind >= 0 && m_shown.patKind != m_after.Syurui) {
    m_after.Syurui = static_cast<qint16>(m_shown.patKind);
    m_voza << entry("PAT", "Syurui", QString::number(m_shown.patKind));
    m_restart = true;
  }
  text(m_shown.patId, m_after.PatID, "PAT", "ID");
  if (!password(m_shown.patPassword, m_after.PatPassword, "PAT", "Password", QStringLiteral("PATのパスワード")))
    return;
  text(m_shown.pArs, m_after.PArs, "PAT", "P-ARS");
  text(m_shown.inetId, m_after.InetID, "PAT", "INET-ID");
}

void OptionsApplyPlan::planAcquisition() {
  auto store = [&](QString& field, const QString& value, const char* key) {
    field = value;
    m_voza << entry("RVMngr", key, value);
  };
  // These values are written on every apply, changed or not, and never ask for a restart.
  store(m_after.AutoOdds, switchText(m_shown.autoOdds), "AutoOdds");
  store(m_after.OddsInterval, m_shown.oddsInterval.trimmed(), "OddsInterval");
  store(m_after.AutoSeiseki, switchText(m_shown.autoSeiseki), "AutoSeiseki");
  store(m_after.SeisekiInterval, m_shown.seisekiInterval.trimmed(), "SeisekiInterval");
  store(m_after.AutoTyokuzen, switchText(m_shown.autoTyokuzen), "AutoTyokuzen");
  store(m_after.TyokuzenInterval, m_shown.tyokuzenInterval.trimmed(), "TyokuzenInterval");
  store(m_after.TimePrepare, switchText(m_shown.timePrepare), "TimePrepare");
  store(m_after.DataBackup, switchText(m_shown.dataBackup), "DataBackup");
  // toInt gives 0 for text that is no number, so a blank or invalid generation count is stored and
  // written as "0".
  m_after.Sedai = m_shown.sedai.trimmed().toInt();
  m_voza << entry("RVMngr", "SEDAI", QString::number(m_after.Sedai));

  // The timeout is parsed the same way, but only a change is written, and a change asks for a
  // restart.
  const qint32 timeout = m_shown.ipatTimeout.trimmed().toInt();
  if (timeout != m_after.IpatTimeout) {
    m_after.IpatTimeout = timeout;
    m_voza << entry("RVPat", "IpatTimeout", QString::number(timeout));
    m_restart = true;
  }
}

void OptionsApplyPlan::planRvIni(const AppSettings& current) {
  // These switches are written as "ON"/"OFF", unlike the "1"/"0" written by planAcquisition.
  const auto onOff = [](bool on) { return on ? QStringLiteral("ON") : QStringLiteral("OFF"); };
  m_after.FavoGetAfter = m_shown.favoGetAfter;
  m_rv << entry("RVA", "RVFavoGetAfter", onOff(m_shown.favoGetAfter));
  const QString accessSource = m_shown.accessSourceDir.trimmed();
  const QString accessSourceDir = accessSource.isEmpty() ? QString() : withSlash(accessSource);
  if (accessSourceDir != current.AccessSourceDir) {
    m_after.AccessSourceDir = accessSourceDir;
    m_rv << entry(kAccessSourceSection, "AccessSourceDir", accessSourceDir);
  }
  m_after.AutoUpdate = m_shown.autoUpdate;
  m_rv << entry("tarn-atelier", "AutoUpdate", onOff(m_shown.autoUpdate));
  const QString login = m_shown.loginId.trimmed();
  if (login != current.LoginID) {
    m_after.LoginID = login;
    m_rv << entry("tarn-atelier", "LoginID", login);
  }
  const QString makerPassword = m_shown.makerPassword.trimmed();
  if (makerPassword != current.MakerPasswd) {
    m_after.MakerPasswd = makerPassword;
    // The return value is not needed here: a refusal lands in m_refusal, which the constructor
    // tests next.
    queuePassword(m_rv, "tarn-atelier", "Passwd", makerPassword,
                  QStringLiteral("ターンアトリエのパスワード"));
  }
}

OptionsApplyOutcome applyOptions(const OptionsValues& shown, const OptionsApplyHooks& hooks) {
  OptionsApplyOutcome outcome;
  const OptionsApplyPlan plan(shown, settings());
  outcome.shown = plan.shown();
  if (!plan.refusal().isEmpty()) {
    showMessage(plan.refusal(), MsgIcon::Error);
    return outcome;
  }
  // The two files are written in order. If the second write fails, the first file's entries stay
  // written.
  for (const auto& [path, writes] : {std::pair{vozaIniPath(), plan.vozaWrites()},
                                     std::pair{rvIniPath(), plan.rvWrites()}}) {
    // An empty entry list leaves its file untouched.
    if (writes.isEmpty() || iniWriteStrings(path, writes)) continue;
    logError(kSource, jet::kPathFileAccess, QStringLiteral("設定ファイルに書き込めません (") + path + QLatin1Char(')'));
    showMessage(QStringLiteral("設定ファイルに書き込めませんでした (") + path + QLatin1Char(')'),
                MsgIcon::Error);
    // Reloads the settings from the files, so the in-memory record follows what was actually
    // written.
    GetIniFile();
    return outcome;
  }
  // The settings are replaced only after every write has succeeded.
  settings() = plan.settingsAfter();
  // During the start-up setup, the switch panels are not updated and no restart is offered; the
  // dialog's caller goes on instead.
  const bool inStartup = appState().InStartupSetup;
  if (!inStartup && hooks.updateSwitchPanels) hooks.updateSwitchPanels();
  GetIniFile();
  if (plan.restartNeeded() && !inStartup) {
    showMessage(restartMessage(), MsgIcon::Information);
    // mainWindowClosed is set only when a close hook was given and called.
    if (hooks.closeMainWindow) {
      hooks.closeMainWindow();
      outcome.mainWindowClosed = true;
    }
  }
  outcome.applied = true;
  return outcome;
}

}  // namespace rv

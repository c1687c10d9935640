// The small world of the services tests (see ServicesWorld.h).
#include "ServicesWorld.h"

#include "TestDatabases.h"
#include "TestEnvironment.h"
#include "db/WorkingSchema.h"
#include "deviation/HensaTables.h"
#include "jet/Database.h"
#include "platform/AppState.h"
#include "settings/AppSettings.h"

#include <QDir>

namespace servicestest {

namespace {

// The race table has only the columns the features read, keyed by race key. The same text is used
// to create the table in both the current and the past file.
const QString kRaceColumns = QStringLiteral(
    "(レースキー TEXT(8), 年月日 TEXT(8), 発走時間 TEXT(4), 開催区分 TEXT(1), 距離 SHORT, 芝ダ障害コード TEXT(1), "
    "種別 TEXT(2), 条件 TEXT(2), 重量 TEXT(1), グレード TEXT(1), レース名 TEXT(50), レース名短縮 TEXT(12), "
    "チェック TEXT(4), ユーザ短評 TEXT(255), ユーザメモ MEMO, CONSTRAINT PrimaryKey PRIMARY KEY (レースキー))");
// Entries are keyed by race key and horse number, so two horses in the same race need different 馬番
// values.
const QString kEntryColumns = QStringLiteral(
    "(レースキー TEXT(8), 馬番 TEXT(2), 競走成績キー TEXT(16), 血統登録番号 TEXT(8), 馬名 TEXT(36), "
    "ＩＤＭ SINGLE, 激走指数 SINGLE, 総合指数 SINGLE, CONSTRAINT PrimaryKey PRIMARY KEY (レースキー, 馬番))");
// 着順 and 異常区分 are stored as text. 異常区分 holds a code looked up in C異常区分.
const QString kResultColumns = QStringLiteral(
    "(レースキー TEXT(8), 馬番 TEXT(2), 着順 TEXT(2), 異常区分 TEXT(1), "
    "CONSTRAINT PrimaryKey PRIMARY KEY (レースキー, 馬番))");
// The last-minute table holds one 直前総合指数 value per runner, under the same key as the entries.
const QString kLateColumns = QStringLiteral(
    "(レースキー TEXT(8), 馬番 TEXT(2), 競走成績キー TEXT(16), 直前総合指数 SINGLE, "
    "CONSTRAINT PrimaryKey PRIMARY KEY (レースキー, 馬番))");

}  // namespace

// Order matters here. Paths and settings are fixed first. Then the code tables, the per-prefix
// tables and the horse table are created, and only then is RV.mdb built and linked to them. The
// view, analysis and account-book paths point at files this setup never creates.
void ServicesWorld::SetUp() {
  m_install = testenv::freshDir(QStringLiteral("services"));
  m_rv = m_install + QStringLiteral("/RV.mdb");
  m_hensa = m_install + QStringLiteral("/RVHensaD.mdb");
  m_this = m_install + QStringLiteral("/voza/voza_this.mdb");
  m_data = m_install + QStringLiteral("/voza/voza_data.mdb");
  m_code = m_install + QStringLiteral("/voza/voza_code.mdb");
  // The voza folder is created before any exec, because every table file except RV.mdb and the
  // deviation file lives in it.
  QDir().mkpath(m_install + QStringLiteral("/voza"));
  rv::AppSettings& s = rv::settings();
  // The shared settings are reset to defaults before the paths are set, so values left by an
  // earlier test cannot leak in.
  s = rv::AppSettings();
  s.DBDir = m_install + QStringLiteral("/voza/");
  s.RvMdbPath = m_rv;
  s.HensaMdbPath = m_hensa;
  s.ViewMdbPath = m_install + QStringLiteral("/RVViewD.mdb");
  s.AnalyzeMdbPath = m_install + QStringLiteral("/RVAnalyze.mdb");
  s.VozaThisPath = m_this;
  s.VozaDataPath = m_data;
  s.VozaCodePath = m_code;
  s.KakeiMdbPath = m_install + QStringLiteral("/voza/RODidod.mdb");
  // The install folder is given with a trailing slash.
  rv::appState().setInstallFolder(m_install + u'/');
  rv::appState().DebugMode = false;
  // The prompter stays installed for the whole test and is removed in TearDown.
  m_scoped = std::make_unique<testenv::ScopedPrompter>(m_prompter);

  exec(m_code, "CREATE TABLE C場 (場コード TEXT(2), 場 TEXT(4), 場略称 TEXT(2), CONSTRAINT PrimaryKey PRIMARY KEY (場コード))");
  for (const auto& [code, name] : {std::pair{"05", "東京"}, {"06", "中山"}, {"08", "京都"}})
    exec(m_code, QStringLiteral("INSERT INTO C場 (場コード, 場) VALUES ('%1', '%2')").arg(code, name));
  exec(m_code, "CREATE TABLE C競走種別 (競走種別コード TEXT(2), 競走種別 TEXT(12))");
  exec(m_code, "INSERT INTO C競走種別 (競走種別コード, 競走種別) VALUES ('12', '３歳')");
  exec(m_code, "CREATE TABLE C競走条件 (競走条件コード TEXT(2), 競走条件 TEXT(12), 競走条件短縮 TEXT(6))");
  exec(m_code, "INSERT INTO C競走条件 (競走条件コード, 競走条件, 競走条件短縮) VALUES ('A3', 'オープン', 'OP')");
  // Each prefix gets the same four tables: "T" in voza_this and "D" in voza_data.
  for (const QString& prefix : {QStringLiteral("T"), QStringLiteral("D")}) {
    const QString file = prefix == QStringLiteral("T") ? m_this : m_data;
    exec(file, "CREATE TABLE " + prefix + "番組データ " + kRaceColumns);
    exec(file, "CREATE TABLE " + prefix + "競走馬データ " + kEntryColumns);
    exec(file, "CREATE TABLE " + prefix + "直前情報データ " + kLateColumns);
    exec(file, "CREATE TABLE " + prefix + "成績データ " + kResultColumns);
  }
  exec(m_code, "CREATE TABLE C異常区分 (異常区分コード TEXT(1), 異常区分 TEXT(8))");
  // Code "0" maps to an empty name, so a normal finish shows the position alone.
  for (const auto& [code, name] : {std::pair{"0", ""}, {"1", "取消"}, {"3", "中止"}, {"5", "降着"}})
    exec(m_code, QStringLiteral("INSERT INTO C異常区分 VALUES ('%1', '%2')").arg(code, name));
  // The horse master table exists only in voza_this and has no past counterpart.
  exec(m_this, "CREATE TABLE T馬基本データ (血統登録番号 TEXT(8), 馬名 TEXT(36), 性別コード TEXT(1), "
               "生年月日 TEXT(8), 父馬名 TEXT(36), チェック TEXT(4), ユーザ短評 TEXT(255), ユーザメモ MEMO, "
               "CONSTRAINT PrimaryKey PRIMARY KEY (血統登録番号))");

  // RV.mdb as start-up builds it (code tables among them), with links.
  rv::CheckDatabaseRV();
  // RV.mdb is opened only after CheckDatabaseRV has built it.
  auto rv = testenv::openOrCreateDatabase(m_rv);
  // There are thirteen links, each with the same local name as its source table, so queries
  // through RV.mdb use the table names unchanged.
  const std::pair<const char*, QString> links[] = {
      {"C場", m_code},           {"C競走種別", m_code},     {"C競走条件", m_code},
      {"T番組データ", m_this},   {"T競走馬データ", m_this}, {"T直前情報データ", m_this},
      {"T馬基本データ", m_this}, {"D番組データ", m_data},   {"D競走馬データ", m_data},
      {"D直前情報データ", m_data}, {"T成績データ", m_this}, {"D成績データ", m_data},
      {"C異常区分", m_code}};
  for (const auto& [name, source] : links) {
    // A failed link is reported with its name but does not stop the remaining links.
    const jet::Error err = rv->createLink(QString::fromUtf8(name), source, QString::fromUtf8(name));
    EXPECT_FALSE(err) << name << ": " << err.text.toStdString();
  }
  EXPECT_FALSE(rv::CreateHensaTables().error);
}

void ServicesWorld::TearDown() { m_scoped.reset(); }

// Every race gets the same fixed start time 1540, distance 2400, track code, kind '12' and
// condition 'A3'. The viewer's expected conditions text is built from these values. Text values go
// through jet::sqlQuote, so a name such as O'Brien記念 is stored intact.
void ServicesWorld::addRace(const Race& r) {
  exec(r.prefix == QStringLiteral("T") ? m_this : m_data,
       QStringLiteral("INSERT INTO %1番組データ (レースキー, 年月日, 発走時間, 開催区分, 距離, 芝ダ障害コード, 種別, 条件, "
                      "重量, グレード, レース名, レース名短縮) VALUES (%2, %3, '1540', '1', 2400, '1', '12', 'A3', "
                      "'1', %4, %5, %6)")
           .arg(r.prefix, jet::sqlQuote(r.key), jet::sqlQuote(r.ymd), jet::sqlQuote(r.grade),
                jet::sqlQuote(r.name), jet::sqlQuote(r.shortName)));
}

// 競走成績キー is the horse id followed by the race key. Numbers go through testenv::sqlNumber, where an
// invalid QVariant stands for NULL. The ninth placeholder is filled by a second arg() call.
void ServicesWorld::addEntry(const Entry& e) {
  exec(e.prefix == QStringLiteral("T") ? m_this : m_data,
       QStringLiteral("INSERT INTO %1競走馬データ (レースキー, 馬番, 競走成績キー, 血統登録番号, 馬名, ＩＤＭ, 激走指数, 総合指数) "
                      "VALUES (%2, %3, %4, %5, %6, %7, %8, %9)")
           .arg(e.prefix, jet::sqlQuote(e.key), jet::sqlQuote(e.umaban), jet::sqlQuote(e.horseId + e.key),
                jet::sqlQuote(e.horseId), jet::sqlQuote(e.horseName), testenv::sqlNumber(e.idm), testenv::sqlNumber(e.gekiso))
           .arg(testenv::sqlNumber(e.sogo)));
}

void ServicesWorld::addLastMinute(const QString& prefix, const QString& key, const QString& umaban, const QVariant& v) {
  exec(prefix == QStringLiteral("T") ? m_this : m_data,
       QStringLiteral("INSERT INTO %1直前情報データ (レースキー, 馬番, 直前総合指数) VALUES (%2, %3, %4)")
           .arg(prefix, jet::sqlQuote(key), jet::sqlQuote(umaban), testenv::sqlNumber(v)));
}

// Birth date, sex and sire are left empty, so they are stored as NULL.
void ServicesWorld::addHorse(const QString& id, const QString& name, const QString& mark) {
  addHorse(Horse{id, name, mark, {}, {}, {}});
}

void ServicesWorld::addHorse(const Horse& h) {
  // An empty value becomes the SQL literal Null rather than an empty string, while id and name are
  // always quoted.
  const auto textOrNull = [](const QString& v) { return v.isEmpty() ? QStringLiteral("Null") : jet::sqlQuote(v); };
  exec(m_this, QStringLiteral("INSERT INTO T馬基本データ (血統登録番号, 馬名, チェック, 生年月日, 性別コード, 父馬名) "
                              "VALUES (%1, %2, %3, %4, %5, %6)")
                   .arg(jet::sqlQuote(h.id), jet::sqlQuote(h.name), textOrNull(h.mark), textOrNull(h.born),
                        textOrNull(h.sexCode), textOrNull(h.sire)));
}

void ServicesWorld::addResult(const QString& prefix, const QString& key, const QString& umaban,
                              const QString& position, const QString& irregularity) {
  exec(prefix == QStringLiteral("T") ? m_this : m_data,
       QStringLiteral("INSERT INTO %1成績データ (レースキー, 馬番, 着順, 異常区分) VALUES (%2, %3, %4, %5)")
           .arg(prefix, jet::sqlQuote(key), jet::sqlQuote(umaban), jet::sqlQuote(position),
                jet::sqlQuote(irregularity)));
}

// Each call opens or creates the file anew. If the file cannot be opened, the call returns without
// failing the test. An engine error fails the test and shows the SQL.
void ServicesWorld::exec(const QString& path, const QString& sql) {
  auto db = testenv::openOrCreateDatabase(path);
  if (!db) return;
  const jet::Error err = db->execute(sql);
  EXPECT_FALSE(err) << sql.toStdString() << ": " << err.text.toStdString();
}

// Returns the first column of the first row of a snapshot recordset. It returns an invalid
// QVariant when the file cannot be opened, no recordset comes back, or there are no rows.
QVariant ServicesWorld::scalar(const QString& path, const QString& sql) {
  auto db = testenv::openOrCreateDatabase(path);
  if (!db) return {};
  jet::Error err;
  auto rs = db->openRecordset(sql, jet::RecordsetType::Snapshot, err);
  EXPECT_FALSE(err) << sql.toStdString() << ": " << err.text.toStdString();
  if (!rs || rs->eof()) return {};
  return rs->value(0, err);
}

}  // namespace servicestest

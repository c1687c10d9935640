// The small deviation world shared by the deviation tests.
#include "DeviationFixture.h"

#include "TestDatabases.h"
#include "TestEnvironment.h"
#include "db/WorkingSchema.h"
#include "deviation/HensaIndices.h"
#include "deviation/HensaTables.h"
#include "jet/Database.h"
#include "settings/AppSettings.h"
#include "platform/AppState.h"

#include <sqlite3.h>

#include <cmath>

namespace devtest {

// The mean comes first, then the sample SD with n−1. For {40, 50, 60}: mean 50, squares sum 200,
// sd = √100 = 10, so v = 60 gives 60. It needs at least two values that differ, or it divides by
// zero.
double expectedScore(double v, const QList<double>& values) {
  double mean = 0;
  for (double x : values) mean += x;
  mean /= values.size();
  double ss = 0;
  for (double x : values) ss += (x - mean) * (x - mean);
  const double sd = std::sqrt(ss / (values.size() - 1));
  return ((v - mean) * 10 / sd) + 50;
}

void DeviationWorld::SetUp() {
  // All four files live in a fresh folder, and the settings point at them before any test code
  // runs.
  m_dir = testenv::freshDir(QStringLiteral("deviation"));
  m_rv = m_dir + QStringLiteral("/RV.mdb");
  m_hensa = m_dir + QStringLiteral("/RVHensaD.mdb");
  m_this = m_dir + QStringLiteral("/voza_this.mdb");
  m_data = m_dir + QStringLiteral("/voza_data.mdb");
  rv::AppSettings& s = rv::settings();
  s.RvMdbPath = m_rv;
  s.HensaMdbPath = m_hensa;
  s.VozaThisPath = m_this;
  s.VozaDataPath = m_data;
  rv::appState().DebugMode = false;
  // Called on every SetUp, so state left by an earlier test is not seen.
  rv::resetPastHensaTablesRestructured();
  m_scoped = std::make_unique<testenv::ScopedPrompter>(m_prompter);
}

void DeviationWorld::TearDown() {
  m_scoped.reset();
  // Debug mode is reset because tests in the same process may switch it on.
  rv::appState().DebugMode = false;
}

void DeviationWorld::buildWorld() {
  // Both files get the same three tables, prefixed T in the current-week file and D in the data
  // file, keyed by race or by race and horse number.
  for (const QString& path : {m_this, m_data}) {
    const QString p = path == m_this ? QStringLiteral("T") : QStringLiteral("D");
    exec(path, QStringLiteral("CREATE TABLE %1番組データ (レースキー TEXT(8), 年月日 TEXT(8), "
                              "CONSTRAINT PrimaryKey PRIMARY KEY (レースキー))")
                   .arg(p));
    exec(path, QStringLiteral("CREATE TABLE %1競走馬データ (レースキー TEXT(8), 馬番 TEXT(2), 競走成績キー TEXT(16), "
                              "ＩＤＭ SINGLE, 激走指数 SINGLE, 総合指数 SINGLE, "
                              "CONSTRAINT PrimaryKey PRIMARY KEY (レースキー, 馬番))")
                   .arg(p));
    exec(path, QStringLiteral("CREATE TABLE %1直前情報データ (レースキー TEXT(8), 馬番 TEXT(2), 競走成績キー TEXT(16), "
                              "直前総合指数 SINGLE, CONSTRAINT PrimaryKey PRIMARY KEY (レースキー, 馬番))")
                   .arg(p));
  }
  // The deviation tables and RV.mdb are prepared before the links are made into RV.mdb.
  ASSERT_FALSE(rv::CreateHensaTables().error);
  rv::CheckDatabaseRV();
  auto rv = testenv::openOrCreateDatabase(m_rv);
  ASSERT_TRUE(rv);
  // Each link has the same name as its target table; T tables point at voza_this and D tables at
  // voza_data.
  for (const QString& t : {QStringLiteral("T番組データ"), QStringLiteral("T競走馬データ"), QStringLiteral("T直前情報データ")})
    ASSERT_FALSE(rv->createLink(t, m_this, t));
  for (const QString& t : {QStringLiteral("D番組データ"), QStringLiteral("D競走馬データ"), QStringLiteral("D直前情報データ")})
    ASSERT_FALSE(rv->createLink(t, m_data, t));
  // For each index, its statistics, score and past-score tables are linked from the deviation
  // database.
  for (const rv::HensaIndex& ix : rv::hensaIndicesTableOrder()) {
    for (const QString& t : {ix.statsTable(), ix.scoreTable(), ix.pastScoreTable()})
      ASSERT_FALSE(rv->createLink(t, m_hensa, t)) << t.toStdString();
  }
  // Closed so that the helpers below each open their own connection.
  rv->close();
}

void DeviationWorld::addCurrentRace(const QString& raceKey, const QString& ymd) {
  exec(m_this, QStringLiteral("INSERT INTO T番組データ (レースキー, 年月日) VALUES ('%1', '%2')").arg(raceKey, ymd));
}

void DeviationWorld::addPastRace(const QString& raceKey, const QString& ymd) {
  exec(m_data, QStringLiteral("INSERT INTO D番組データ (レースキー, 年月日) VALUES ('%1', '%2')").arg(raceKey, ymd));
}

// The 競走成績キー is the race key, then the horse number, then "000000". For example, 01241101 and 01
// give a 16-character key, which fits its TEXT(16) column.
static QString runnerInsert(const QString& prefix, const Runner& r) {
  return QStringLiteral("INSERT INTO %1競走馬データ (レースキー, 馬番, 競走成績キー, ＩＤＭ, 激走指数, 総合指数) "
                        "VALUES ('%2', '%3', '%4', %5, %6, %7)")
      .arg(prefix, r.raceKey, r.umaban, r.raceKey + r.umaban + QStringLiteral("000000"), testenv::sqlNumber(r.idm),
           testenv::sqlNumber(r.gekiso), testenv::sqlNumber(r.sogo));
}

static QString lastMinuteInsert(const QString& prefix, const QString& raceKey, const QString& umaban,
                                const QVariant& value) {
  return QStringLiteral("INSERT INTO %1直前情報データ (レースキー, 馬番, 競走成績キー, 直前総合指数) "
                        "VALUES ('%2', '%3', '%4', %5)")
      .arg(prefix, raceKey, umaban, raceKey + umaban + QStringLiteral("000000"), testenv::sqlNumber(value));
}

void DeviationWorld::addCurrentRunner(const Runner& r) { exec(m_this, runnerInsert(QStringLiteral("T"), r)); }
void DeviationWorld::addPastRunner(const Runner& r) { exec(m_data, runnerInsert(QStringLiteral("D"), r)); }
void DeviationWorld::addCurrentLastMinute(const QString& raceKey, const QString& umaban, const QVariant& value) {
  exec(m_this, lastMinuteInsert(QStringLiteral("T"), raceKey, umaban, value));
}
void DeviationWorld::addPastLastMinute(const QString& raceKey, const QString& umaban, const QVariant& value) {
  exec(m_data, lastMinuteInsert(QStringLiteral("D"), raceKey, umaban, value));
}

// Each call opens the file, runs one statement and closes it, so no connection stays open between
// helpers. A failed open ends only this helper.
void DeviationWorld::exec(const QString& path, const QString& sql) {
  auto db = testenv::openOrCreateDatabase(path);
  ASSERT_TRUE(db);
  const jet::Error e = db->execute(sql);
  EXPECT_FALSE(e) << sql.toStdString() << ": " << e.number << " " << e.text.toStdString();
  db->close();
}

QList<QStringList> DeviationWorld::rows(const QString& path, const QString& sql) {
  QList<QStringList> out;
  auto db = testenv::openOrCreateDatabase(path);
  // A file that cannot be opened gives an empty list with no failure recorded.
  if (!db) return out;
  jet::Error err;
  auto rs = db->openRecordset(sql, jet::RecordsetType::Snapshot, err);
  EXPECT_TRUE(rs) << sql.toStdString() << ": " << err.text.toStdString();
  if (!rs) return out;
  while (!rs->eof()) {
    QStringList row;
    for (int i = 0; i < rs->fieldCount(); ++i) {
      const QVariant v = rs->value(i, err);
      // Null and invalid values both become "<null>", the text scores() maps back to kNullScore.
      row << (v.isValid() && !v.isNull() ? v.toString() : QStringLiteral("<null>"));
    }
    out << row;
    rs->moveNext();
  }
  rs->close();
  db->close();
  return out;
}

// Returns an invalid QVariant when the file cannot be opened or the query returns no row.
QVariant DeviationWorld::scalar(const QString& path, const QString& sql) {
  auto db = testenv::openOrCreateDatabase(path);
  if (!db) return {};
  jet::Error err;
  auto rs = db->openRecordset(sql, jet::RecordsetType::Snapshot, err);
  EXPECT_TRUE(rs) << sql.toStdString() << ": " << err.text.toStdString();
  QVariant v;
  if (rs && !rs->eof()) v = rs->value(0, err);
  if (rs) rs->close();
  db->close();
  return v;
}

QMap<QString, double> DeviationWorld::scores(const QString& table, const QString& column) {
  QMap<QString, double> out;
  for (const QStringList& r :
       rows(m_hensa, QStringLiteral("SELECT レースキー, 馬番, %1 FROM %2").arg(column, table)))
    out.insert(r[0] + QLatin1Char('/') + r[1], r[2] == QStringLiteral("<null>") ? kNullScore : r[2].toDouble());
  return out;
}

long long DeviationWorld::count(const QString& path, const QString& table) {
  // A failed open gives an invalid value, and toLongLong turns that into 0.
  return scalar(path, QStringLiteral("SELECT Count(*) AS n FROM ") + table).toLongLong();
}

static QStringList sqliteColumn(const QString& path, const QString& sql, int column) {
  QStringList out;
  sqlite3* db = nullptr;
  // sqlite3_open_v2 can hand back a handle even when it fails, so it is closed on this path too.
  if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "cannot open " << path.toStdString();
    sqlite3_close(db);
    return out;
  }
  sqlite3_stmt* st = nullptr;
  // A statement that fails to prepare yields an empty list without a test failure; finalize
  // accepts the resulting null statement.
  if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW)
      out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, column)));
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

// Writes through SQLite directly, past the jet layer and its typing.
void DeviationWorld::rawExec(const QString& path, const QString& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  char* msg = nullptr;
  const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &msg);
  EXPECT_EQ(rc, SQLITE_OK) << sql.toStdString() << ": " << (msg ? msg : "");
  sqlite3_free(msg);
  sqlite3_close(db);
}

static QString sqliteQuoted(const QString& s) {
  QString q = s;
  // Embedded quotes are doubled: O'x becomes 'O''x'.
  q.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QLatin1Char('\'') + q + QLatin1Char('\'');
}

QStringList DeviationWorld::columns(const QString& path, const QString& table) {
  // The columns are returned in cid order; a table that does not exist gives an empty list.
  return sqliteColumn(path, QStringLiteral("SELECT name FROM pragma_table_info(%1) ORDER BY cid").arg(sqliteQuoted(table)), 0);
}

QStringList DeviationWorld::indexedColumns(const QString& path, const QString& table) {
  // Only non-unique indexes count, and seqno 0 picks the first column of each.
  return sqliteColumn(path,
                      QStringLiteral("SELECT ii.name FROM pragma_index_list(%1) AS il, pragma_index_info(il.name) AS ii "
                                     "WHERE il.\"unique\" = 0 AND ii.seqno = 0")
                          .arg(sqliteQuoted(table)),
                      0);
}

}  // namespace devtest

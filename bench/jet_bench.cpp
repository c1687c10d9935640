// Timings of the engine layer: translating and preparing a typical
// statement, opening an existing file with its links, and StDev/Var over a
// million rows against SQLite's built-in avg over the same rows.
#include "jet/Connection.h"
#include "jet/Database.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace {

// One million rows; with the race key taken as i / 16 this gives 62500 keys of 16 rows each.
constexpr int kRows = 1000000;

// A function-local static, so every benchmark shares one folder and the files in it stay until the
// program ends.
QTemporaryDir& tempDir() {
  static QTemporaryDir dir;
  return dir;
}

// Builds the files on the first call and caches the path in rv, so later calls return at once. It
// creates voza_this.mdb's three tables through the engine, fills one table directly with SQLite,
// then makes RV.mdb with links to all three tables and a saved query.
QString preparedFiles() {
  static QString rv;
  if (!rv.isEmpty()) return rv;
  const QString dir = tempDir().path();
  jet::Error err;
  auto voza = jet::Database::create(dir + "/voza_this.mdb", err);
  voza->execute("CREATE TABLE T競走馬データ (レースキー TEXT(8), 馬番 TEXT(2), 競走成績キー TEXT(16), ＩＤＭ SINGLE)");
  voza->execute("CREATE TABLE PAT通信tblWK (ID INTEGER, MODE INTEGER, レースキー TEXT(8), 式別 TEXT(50), 馬枠 TEXT(50), 金額 INTEGER)");
  voza->execute("CREATE TABLE T番組データ (レースキー TEXT(8), 年月日 TEXT(8))");
  sqlite3* raw = nullptr;
  // The engine's handle is closed before SQLite opens the same file for the bulk fill.
  voza->close();
  sqlite3_open((dir + "/voza_this.mdb").toUtf8().constData(), &raw);
  // BEGIN and COMMIT make the million inserts a single transaction rather than one per statement.
  sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* ins = nullptr;
  sqlite3_prepare_v2(raw, "INSERT INTO T競走馬データ VALUES (?, ?, ?, ?)", -1, &ins, nullptr);
  for (int i = 0; i < kRows; ++i) {
    // Example: i = 35 gives key "00000002", horse number "03" and third column "0000000203".
    const QByteArray key = QString::asprintf("%08d", i / 16).toUtf8();
    const QByteArray no = QString::asprintf("%02d", i % 16).toUtf8();
    sqlite3_bind_text(ins, 1, key.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(ins, 2, no.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(ins, 3, (key + no).constData(), -1, SQLITE_TRANSIENT);
    // The cast to qint64 is needed because 999999 * 7919 is past the int range. Example: i = 3
    // gives 23757 % 1000 = 757, stored as 75.7, so values run from 0.0 to 99.9.
    sqlite3_bind_double(ins, 4, (static_cast<qint64>(i) * 7919 % 1000) / 10.0);
    sqlite3_step(ins);
    // Reset lets the same prepared statement run again; the next pass binds new values.
    sqlite3_reset(ins);
  }
  sqlite3_finalize(ins);
  sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(raw);
  rv = dir + "/RV.mdb";
  auto db = jet::Database::create(rv, err);
  for (const char* t : {"T競走馬データ", "PAT通信tblWK", "T番組データ"})
    db->createLink(QString::fromUtf8(t), dir + "/voza_this.mdb", QString::fromUtf8(t));
  // A grouped query per race key that the benchmarked statement below joins by name.
  db->createQuery("Q標準偏差（ＩＤＭ）",
                  "SELECT T競走馬データ.レースキー, Avg(T競走馬データ.ＩＤＭ) AS ＩＤＭ平均, StDev(T競走馬データ.ＩＤＭ) AS "
                  "ＩＤＭ標準偏差, Var(T競走馬データ.ＩＤＭ) AS ＩＤＭ分散, Max(T競走馬データ.ＩＤＭ) AS ＩＤＭ最大, "
                  "Min(T競走馬データ.ＩＤＭ) AS ＩＤＭ最小 From T競走馬データ GROUP BY T競走馬データ.レースキー");
  return rv;
}

// Each iteration translates the Access-style statement, with its ! references and its join on the
// saved query, prepares it and finalizes it. The statement is never stepped, so only translation
// and preparation are timed.
void BM_TranslateAndPrepare(benchmark::State& state) {
  jet::Error err;
  auto conn = jet::Connection::open(preparedFiles(), jet::Connection::Mode::OpenExisting, err);
  const QString sql =
      "SELECT T競走馬データ.レースキー, T競走馬データ.馬番, T競走馬データ.競走成績キー, "
      "(([T競走馬データ]![ＩＤＭ]-[Q標準偏差（ＩＤＭ）]![ＩＤＭ平均])*10/[Q標準偏差（ＩＤＭ）]![ＩＤＭ標準偏差])+50 AS "
      "ＩＤＭ偏差値 FROM T競走馬データ INNER JOIN Q標準偏差（ＩＤＭ） ON T競走馬データ.レースキー = Q標準偏差（ＩＤＭ）.レースキー";
  for (auto _ : state) {
    const jet::Translation t = conn->translateStatement(sql, err);
    // Only the first of the translated statements is prepared.
    sqlite3_stmt* stmt = conn->prepare(t.statements.front(), err);
    sqlite3_finalize(stmt);
    if (err) state.SkipWithError(err.text.toStdString().c_str());
  }
}
BENCHMARK(BM_TranslateAndPrepare)->Unit(benchmark::kMicrosecond);

// Each iteration opens RV.mdb with its links; the handle is released at the end of the iteration.
void BM_OpenWithLinks(benchmark::State& state) {
  const QString path = preparedFiles();
  for (auto _ : state) {
    jet::Error err;
    auto db = jet::Database::open(path, err);
    if (!db) state.SkipWithError(err.text.toStdString().c_str());
  }
}
BENCHMARK(BM_OpenWithLinks)->Unit(benchmark::kMicrosecond);

// Opens the data file itself rather than RV.mdb, so no link lies between the query and the rows.
// Each iteration prepares through the engine connection and steps through every result row.
void runAggregate(benchmark::State& state, const char* sql) {
  preparedFiles();
  sqlite3* raw = nullptr;
  sqlite3_open((tempDir().path() + "/voza_this.mdb").toUtf8().constData(), &raw);
  jet::Error err;
  auto conn = jet::Connection::open(tempDir().path() + "/voza_this.mdb", jet::Connection::Mode::OpenExisting, err);
  for (auto _ : state) {
    sqlite3_stmt* stmt = conn->prepare(QString::fromUtf8(sql), err);
    while (sqlite3_step(stmt) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_double(stmt, 0));
    sqlite3_finalize(stmt);
  }
  sqlite3_close(raw);
}

// SQLite's built-in avg over the same column is the baseline for the jet_stdev and jet_var
// timings.
void BM_BuiltinAvg1M(benchmark::State& state) { runAggregate(state, "SELECT avg(\"ＩＤＭ\") FROM \"T競走馬データ\""); }
void BM_StDev1M(benchmark::State& state) { runAggregate(state, "SELECT jet_stdev(\"ＩＤＭ\") FROM \"T競走馬データ\""); }
void BM_Var1M(benchmark::State& state) { runAggregate(state, "SELECT jet_var(\"ＩＤＭ\") FROM \"T競走馬データ\""); }
BENCHMARK(BM_BuiltinAvg1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StDev1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Var1M)->Unit(benchmark::kMillisecond);

// A recordset over a whole table of a million rows (what an existence
// check with a record count costs on the largest tables).
void BM_RecordsetWholeTable1M(benchmark::State& state) {
  // Each iteration opens a dynaset over the whole million-row table and asks for its record count.
  preparedFiles();
  jet::Error err;
  auto db = jet::Database::open(tempDir().path() + "/voza_this.mdb", err);
  for (auto _ : state) {
    auto rs = db->openRecordset("T競走馬データ", jet::RecordsetType::Dynaset, err);
    benchmark::DoNotOptimize(rs->recordCount());
  }
}
BENCHMARK(BM_RecordsetWholeTable1M)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

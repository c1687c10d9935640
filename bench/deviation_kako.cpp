// Timing of the past deviation run (CalcHensaKako) on demo data.
//
//   bench_deviation_kako [--years N] [--dir DIR]
//
// Creates demo VOZA files with the demo data manager (DeRuz.exe beside this
// program; skipped when DIR already holds them), prepares RVHensaD.mdb and
// RV.mdb with its saved queries and links as the start-up does, then runs
// CalcHensaKako and reports the time of each announced step. For
// comparison it then runs CalcHensaKako again (the re-run, which deletes the
// stored scores first) and measures two floors: plain SQLite computing the
// whole job from the VOZA data into fresh tables, and plain SQLite writing
// the same score rows into empty tables of the same layout (see below).
#include "db/AddinItemRows.h"
#include "db/LinkTables.h"
#include "db/WorkingSchema.h"
#include "deviation/CalcHensa.h"
#include "deviation/CalcHensaKako.h"
#include "deviation/CheckDatabaseHensaD.h"
#include "deviation/ClearHensa.h"
#include "deviation/HensaIndices.h"
#include "deviation/HensaTables.h"
#include "jet/Database.h"
#include "jet/DatabaseFiles.h"
#include "platform/Prompter.h"
#include "settings/AppSettings.h"
#include "support/DemoWorld.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Records the time at which each status text is shown.
class TimingPrompter : public rv::Prompter {
 public:
  explicit TimingPrompter(QElapsedTimer& t) : m_timer(t) {}
  rv::MsgAnswer ask(const rv::MessageBox& box) override {
    std::fprintf(stderr, "message: %s\n", qPrintable(box.text));
    return rv::defaultAnswer(box);
  }
  void status(const QString& text) override { marks.push_back({m_timer.nsecsElapsed(), bench::cpuNs(), text}); }
  struct Mark {
    qint64 ns;
    qint64 cpu;
    QString text;
  };
  std::vector<Mark> marks;

 private:
  QElapsedTimer& m_timer;
};


double sqliteSeconds(const QString& path, const QStringList& statements, double* cpuSeconds = nullptr) {
  sqlite3* db = nullptr;
  sqlite3_open(path.toUtf8().constData(), &db);
  QElapsedTimer t;
  t.start();
  const qint64 cpu0 = bench::cpuNs();
  for (const QString& sql : statements) {
    char* msg = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &msg) != SQLITE_OK) {
      std::fprintf(stderr, "floor: %s\n", msg);
      sqlite3_free(msg);
    }
  }
  const double s = t.nsecsElapsed() / 1e9;
  if (cpuSeconds) *cpuSeconds = (bench::cpuNs() - cpu0) / 1e9;
  sqlite3_close(db);
  return s;
}

QString quoted(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

// Where each index's past values stand in the VOZA data file, and whether
// races with a stored mean of 0 are left out of its scores.
struct FloorSource {
  const char* suffix;
  const char* table;
  const char* value;
  bool skipZeroMean;
};
const FloorSource kFloorSources[] = {
    {"ＩＤＭ", "D競走馬データ", "ＩＤＭ", false},
    {"激走指数", "D競走馬データ", "激走指数", false},
    {"前日情報", "D競走馬データ", "総合指数", false},
    {"直前情報", "D直前情報データ", "直前総合指数", true},
};

// The floor of the whole past run: plain SQLite in this process computes
// the four statistics tables and the four score tables from the VOZA data
// file into fresh tables of the same layout (keys while inserting, the
// result-key index built afterwards), in the run order, one statement at a
// time. The sample variance is written out in SQL.
QStringList wholeJobFloorStatements(const QString& vozaDataPath) {
  QStringList sql{QStringLiteral("ATTACH DATABASE '%1' AS d").arg(QString(vozaDataPath).replace("'", "''"))};
  QStringList scores;
  for (const rv::HensaIndex& ix : rv::hensaIndicesRunOrder()) {
    const FloorSource* src = nullptr;
    for (const FloorSource& f : kFloorSources)
      if (ix.tableSuffix == QString::fromUtf8(f.suffix)) src = &f;
    const QString stats = quoted("whole_stats_" + ix.tableSuffix), score = quoted("whole_score_" + ix.tableSuffix);
    const QString table = "d." + quoted(QString::fromUtf8(src->table)), v = quoted(QString::fromUtf8(src->value));
    const QString variance = QStringLiteral("CASE WHEN count(%1) > 1 THEN (sum(%1 * %1) - sum(%1) * sum(%1) / count(%1)) "
                                            "/ (count(%1) - 1) END")
                                 .arg(v);
    sql << "CREATE TABLE " + stats + " (レースキー TEXT(8) NOT NULL COLLATE NOCASE, a SINGLE, sd SINGLE, var SINGLE, "
                                     "mx SINGLE, mn SINGLE, PRIMARY KEY (レースキー))"
        << QStringLiteral("INSERT INTO %1 SELECT レースキー, avg(%2), sqrt(%3), %3, max(%2), min(%2) FROM %4 GROUP BY レースキー")
               .arg(stats, v, variance, table);
    scores << "CREATE TABLE " + score + " (レースキー TEXT(8) NOT NULL COLLATE NOCASE, 馬番 TEXT(2) NOT NULL COLLATE NOCASE, "
                                       "競走成績キー TEXT(16) COLLATE NOCASE, score SINGLE, PRIMARY KEY (レースキー, 馬番))"
           << QStringLiteral("INSERT INTO %1 SELECT r.レースキー, r.馬番, r.競走成績キー, ((r.%2 - s.a) * 10 / s.sd) + 50 "
                             "FROM %3 AS r INNER JOIN %4 AS s ON r.レースキー = s.レースキー%5")
                  .arg(score, v, table, stats, src->skipZeroMean ? QStringLiteral(" WHERE s.a <> 0") : QString())
           << QStringLiteral("CREATE INDEX %1 ON %2 (競走成績キー)").arg(quoted("whole_ix_" + ix.tableSuffix), score);
  }
  return sql + scores;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const bench::DemoWorld world = bench::parseDemoOptions(app.arguments(), QStringLiteral("rv-bench-deviation"));
  const QString dir = world.dir;
  bench::enterDemoFolder(world);
  if (!bench::ensureDemoData(world, QStringLiteral("20240512"))) return 1;
  bench::pointSettingsAt(world, dir);
  rv::AppSettings& s = rv::settings();

  // A first run on fresh deviation tables: the working files are made anew.
  for (const QString& f : {s.HensaMdbPath, s.RvMdbPath}) jet::removeDatabaseFile(f);
  if (rv::CreateHensaTables().error) {
    std::fprintf(stderr, "CreateHensaTables failed\n");
    return 1;
  }
  rv::CheckDatabaseRV();
  {
    jet::Error err;
    auto vozaThis = jet::Database::open(s.VozaThisPath, err);
    if (vozaThis) rv::PublishAddinItems(*vozaThis, s.HensaMdbPath);
  }
  rv::RemakeLinkTables();
  rv::LinkAddinItemTables();

  {
    jet::Error err;
    auto data = jet::Database::open(s.VozaDataPath, err);
    if (data) {
      auto rs = data->openRecordset(QStringLiteral("SELECT Count(*) AS n FROM D競走馬データ"), jet::RecordsetType::Snapshot, err);
      if (rs && !rs->eof()) std::printf("past runners: %lld\n", rs->value(0, err).toLongLong());
    }
  }

  QElapsedTimer timer;
  TimingPrompter prompter(timer);
  rv::setPrompter(&prompter);
  timer.start();
  const qint64 cpuStart = bench::cpuNs();
  const rv::HensaKakoOutcome outcome = rv::CalcHensaKako();
  const qint64 total = timer.nsecsElapsed();
  const qint64 cpuTotal = bench::cpuNs();
  rv::setPrompter(nullptr);
  if (outcome != rv::HensaKakoOutcome::Done) {
    std::fprintf(stderr, "CalcHensaKako did not finish\n");
    return 1;
  }

  // The re-run: the stored scores are there and are deleted first.
  std::vector<TimingPrompter::Mark> firstMarks;
  std::swap(firstMarks, prompter.marks);
  rv::setPrompter(&prompter);
  timer.restart();
  const qint64 rerunCpuStart = bench::cpuNs();
  const rv::HensaKakoOutcome rerunOutcome = rv::CalcHensaKako();
  const qint64 rerunTotal = timer.nsecsElapsed();
  const qint64 rerunCpu = bench::cpuNs() - rerunCpuStart;
  std::vector<TimingPrompter::Mark> rerunMarks;
  rv::setPrompter(nullptr);
  std::swap(rerunMarks, prompter.marks);
  std::swap(firstMarks, prompter.marks);

  // The floor of the whole job, in a fresh file beside the deviation database.
  const QString floorFile = dir + QStringLiteral("/whole-job-floor.db");
  for (const QString& f : {floorFile, floorFile + "-journal", floorFile + "-wal", floorFile + "-shm"}) QFile::remove(f);
  double wholeFloorCpu = 0;
  const double wholeFloor = sqliteSeconds(floorFile, wholeJobFloorStatements(s.VozaDataPath), &wholeFloorCpu);
  QFile::remove(floorFile);

  std::printf("CalcHensaKako: %.2f s in all (CPU %.2f s)\n", total / 1e9, (cpuTotal - cpuStart) / 1e9);
  std::printf("    wall     CPU  step\n");
  for (size_t i = 0; i < prompter.marks.size(); ++i) {
    const bool last = i + 1 == prompter.marks.size();
    const qint64 end = last ? total : prompter.marks[i + 1].ns;
    const qint64 cpuEnd = last ? cpuTotal : prompter.marks[i + 1].cpu;
    QString label = prompter.marks[i].text;
    label.replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::printf("  %6.2f  %6.2f  %s\n", (end - prompter.marks[i].ns) / 1e9, (cpuEnd - prompter.marks[i].cpu) / 1e9,
                qPrintable(label.left(60)));
  }

  std::printf("CalcHensaKako re-run (stored scores deleted first): %.2f s (CPU %.2f s)%s\n", rerunTotal / 1e9,
              rerunCpu / 1e9, rerunOutcome == rv::HensaKakoOutcome::Done ? "" : " DID NOT FINISH");
  std::printf("    wall     CPU  step\n");
  for (size_t i = 0; i < rerunMarks.size(); ++i) {
    const bool last = i + 1 == rerunMarks.size();
    const qint64 end = last ? rerunTotal : rerunMarks[i + 1].ns;
    const qint64 cpuEnd = last ? rerunCpuStart + rerunCpu : rerunMarks[i + 1].cpu;
    QString label = rerunMarks[i].text;
    label.replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::printf("  %6.2f  %6.2f  %s\n", (end - rerunMarks[i].ns) / 1e9, (cpuEnd - rerunMarks[i].cpu) / 1e9,
                qPrintable(label.left(60)));
  }
  std::printf("whole-job floor (plain SQLite: four statistics and four score tables from the VOZA data): %.2f s "
              "(CPU %.2f s)\n",
              wholeFloor, wholeFloorCpu);
  std::printf("re-run / whole-job floor: %.2f (first run / floor: %.2f)\n", rerunTotal / 1e9 / wholeFloor,
              total / 1e9 / wholeFloor);

  // The floor: the same rows, in the same order, written by plain SQLite
  // into empty tables of the same layout (primary key while inserting, the
  // result-key index built afterwards). The rows come from temporary copies,
  // made before the clock starts, so that SQLite cannot simply copy the
  // finished B-trees.
  QStringList prepare;
  QStringList floor;
  long long rows = 0;
  for (const rv::HensaIndex& ix : rv::hensaIndicesRunOrder()) {
    const QString copy = quoted(QStringLiteral("floor_") + ix.tableSuffix);
    const QString source = QStringLiteral("\"floor_source_") + ix.tableSuffix + QLatin1Char('"');
    prepare << QStringLiteral("DROP TABLE IF EXISTS ") + copy << QStringLiteral("DROP TABLE IF EXISTS ") + source
            << QStringLiteral("CREATE TABLE %1 AS SELECT * FROM %2").arg(source, quoted(ix.pastScoreTable()));
    floor << QStringLiteral("CREATE TABLE %1 (レースキー TEXT(8) NOT NULL COLLATE NOCASE, 馬番 TEXT(2) NOT NULL COLLATE NOCASE, "
                            "競走成績キー TEXT(16) COLLATE NOCASE, score SINGLE, PRIMARY KEY (レースキー, 馬番))")
                 .arg(copy)
          << QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(copy, source)
          << QStringLiteral("CREATE INDEX %1 ON %2 (競走成績キー)").arg(quoted(QStringLiteral("floor_ix_") + ix.tableSuffix), copy);
  }
  sqliteSeconds(s.HensaMdbPath, prepare);
  double floorCpu = 0;
  const double floorSeconds = sqliteSeconds(s.HensaMdbPath, floor, &floorCpu);
  QStringList drop;
  for (const rv::HensaIndex& ix : rv::hensaIndicesRunOrder())
    drop << QStringLiteral("DROP TABLE ") + quoted(QStringLiteral("floor_") + ix.tableSuffix)
         << QStringLiteral("DROP TABLE \"floor_source_") + ix.tableSuffix + QLatin1Char('"');
  drop << QStringLiteral("VACUUM");
  sqliteSeconds(s.HensaMdbPath, drop);
  {
    jet::Error err;
    auto h = jet::Database::open(s.HensaMdbPath, err);
    for (const rv::HensaIndex& ix : rv::hensaIndicesRunOrder()) {
      auto rs = h->openRecordset(QStringLiteral("SELECT Count(*) AS n FROM ") + ix.pastScoreTable(), jet::RecordsetType::Snapshot, err);
      if (rs && !rs->eof()) rows += rs->value(0, err).toLongLong();
    }
  }
  std::printf("floor (writing the four score tables, %lld rows, plain SQLite): %.2f s (CPU %.2f s)\n", rows,
              floorSeconds, floorCpu);

  // The deviation work of every start on the same data, for comparison.
  auto timed = [](const char* what, const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    const qint64 cpu0 = bench::cpuNs();
    f();
    std::printf("  %6.2f  %6.2f  %s\n", t.nsecsElapsed() / 1e9, (bench::cpuNs() - cpu0) / 1e9, what);
  };
  std::printf("start-up deviation work on this data:\n    wall     CPU\n");
  rv::setPrompter(&prompter);
  timed("CreateHensaTables (tables exist)", [] { rv::CreateHensaTables(); });
  timed("CheckDatabaseHensaD (nothing missing)", [] { rv::CheckDatabaseHensaD(); });
  timed("CalcHensa IDM, ZE, GE, TY (current week from nothing)", [] {
    for (const char* mode : {"IDM", "ZE", "GE", "TY"}) rv::CalcHensa(QString::fromLatin1(mode));
  });
  timed("CalcHensa IDM, ZE, GE, TY (nothing to add)", [] {
    for (const char* mode : {"IDM", "ZE", "GE", "TY"}) rv::CalcHensa(QString::fromLatin1(mode));
  });
  timed("ClearHensa (no switch)", [] { rv::ClearHensa(); });
  rv::setPrompter(nullptr);
  return 0;
}

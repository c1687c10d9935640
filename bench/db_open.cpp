// Benchmark: DBOpn of an existing database that carries links to the
// tables of another file, as the working database does, then closing it.
// Target: under 2 ms per open.
#include "db/DbAccess.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

// Each of the 40 tables is created in the source file and then linked from the main file, so every
// timed open has 40 links to handle.
constexpr int kLinkedTables = 40;

struct Fixture {
  QTemporaryDir folder;
  QString mainPath, sourcePath;

  Fixture() {
    mainPath = folder.filePath(QStringLiteral("RV.mdb"));
    sourcePath = folder.filePath(QStringLiteral("voza_this.mdb"));
    bool ok = false;
    // The source file is filled and closed before the main file links to its tables.
    rv::DbHandle source = rv::DBOpn(sourcePath, ok);
    if (!ok) fail("source database");
    for (int i = 0; i < kLinkedTables; ++i) {
      // Names run from T表0 to T表39, and each table holds one row whose 値 is its index, so T表7
      // holds 7.
      const QString table = QStringLiteral("T表%1").arg(i);
      if (!source->execute(QStringLiteral("CREATE TABLE [%1] (レースキー TEXT(8), 馬番 TEXT(2), 値 INTEGER)")
                               .arg(table)).ok() ||
          !source->execute(QStringLiteral("INSERT INTO [%1] VALUES ('05041101', '01', %2)").arg(table).arg(i)).ok())
        fail("source table");
    }
    source->close();
    rv::DbHandle db = rv::DBOpn(mainPath, ok);
    if (!ok) fail("main database");
    for (int i = 0; i < kLinkedTables; ++i) {
      const QString table = QStringLiteral("T表%1").arg(i);
      if (!db->createLink(table, sourcePath, table).ok()) fail("link");
    }
    if (!db->execute(QStringLiteral("CREATE TABLE PAT通信tbl (MODE INTEGER, レースキー TEXT(8))")).ok())
      fail("local table");
    db->close();
  }

  // Exits the whole process with status 1, so no timing is reported without both files.
  [[noreturn]] static void fail(const char* what) {
    std::fprintf(stderr, "db_open: cannot prepare the %s\n", what);
    std::exit(1);
  }
};

void BM_DBOpnWithLinks(benchmark::State& state) {
  // Built on the first call only; each benchmark has its own static fixture and so its own pair of
  // files.
  static Fixture fixture;
  for (auto _ : state) {
    bool ok = false;
    rv::DbHandle db = rv::DBOpn(fixture.mainPath, ok);
    if (!ok) {
      state.SkipWithError("DBOpn failed");
      break;
    }
    benchmark::DoNotOptimize(db.get());
    db->close();
  }
}
BENCHMARK(BM_DBOpnWithLinks)->Unit(benchmark::kMicrosecond);

// Opening and reading one linked table, the usual first step after an open.
void BM_DBOpnAndReadLink(benchmark::State& state) {
  static Fixture fixture;
  for (auto _ : state) {
    bool ok = false;
    rv::DbHandle db = rv::DBOpn(fixture.mainPath, ok);
    // TBOpr runs only after a successful open, so ok reports whichever step failed first.
    rv::RsHandle rs = ok ? rv::TBOpr(*db, QStringLiteral("T表7"), ok) : nullptr;
    if (!ok) {
      state.SkipWithError("open failed");
      break;
    }
    benchmark::DoNotOptimize(rs.get());
    // The recordset is closed before the database it came from.
    rs->close();
    db->close();
  }
}
BENCHMARK(BM_DBOpnAndReadLink)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

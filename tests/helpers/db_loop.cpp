// Test helper: another program working on a shared database file in a loop
// through the engine layer.
//
//   db_loop write FILE TAG MILLISECONDS
//   db_loop read  FILE MILLISECONDS
//
// write: inserts rows (n = 1, 2, ... with writer = TAG) into the table
// Shared (n LONG, writer TEXT(20)) for MILLISECONDS: mostly one INSERT per
// statement on a connection kept open, every fifth round two rows in one
// transaction, every tenth round on a fresh open. read: counts the rows of
// Shared and reads the largest n, reopening now and then.
// Both print "started" when they begin and at the end one line
//   "done ROUNDS FAILED"   (write: ROUNDS is the number of rows written)
// with each failure on standard error; exit 0 when nothing failed, 1
// otherwise.
#include "jet/Database.h"

#include <QString>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

void report(const char* what, const jet::Error& err) {
  std::fprintf(stderr, "db_loop: %s: %d %s\n", what, err.number, err.text.toLocal8Bit().constData());
}

std::unique_ptr<jet::Database> openOrReport(const QString& path, long long& failed) {
  jet::Error err;
  auto db = jet::Database::open(path, err);
  if (!db) {
    report("open", err);
    ++failed;
  }
  return db;
}

int writeLoop(const QString& path, const QString& tag, Clock::time_point end) {
  long long written = 0, failed = 0;
  auto db = openOrReport(path, failed);
  for (long long round = 1; db && Clock::now() < end; ++round) {
    if (round % 10 == 0) {
      db->close();
      db = openOrReport(path, failed);
      if (!db) break;
    }
    auto insert = [&](long long n) {
      const jet::Error err =
          db->execute(QStringLiteral("INSERT INTO Shared (n, writer) VALUES (%1, '%2')").arg(n).arg(tag));
      if (err) report("insert", err);
      return !err;
    };
    if (round % 5 == 0) {
      jet::Error err = db->beginTrans();
      const bool ok = !err && insert(written + 1) && insert(written + 2);
      if (ok) err = db->commitTrans();
      if (ok && !err) {
        written += 2;
      } else {
        if (err) report("transaction", err);
        if (!ok && !err) db->rollback();
        ++failed;
      }
    } else if (insert(written + 1)) {
      ++written;
    } else {
      ++failed;
    }
  }
  std::printf("done %lld %lld\n", written, failed);
  return failed == 0 ? 0 : 1;
}

int readLoop(const QString& path, Clock::time_point end) {
  long long rounds = 0, failed = 0;
  auto db = openOrReport(path, failed);
  while (db && Clock::now() < end) {
    ++rounds;
    if (rounds % 20 == 0) {
      db->close();
      db = openOrReport(path, failed);
      if (!db) break;
    }
    jet::Error err;
    auto rs = db->openRecordset(QStringLiteral("SELECT Count(*) AS c, Max(n) AS m FROM Shared"),
                                jet::RecordsetType::Snapshot, err);
    if (!rs) {
      report("read", err);
      ++failed;
    }
  }
  std::printf("done %lld %lld\n", rounds, failed);
  return failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (!((mode == "write" && argc == 5) || (mode == "read" && argc == 4))) {
    std::fprintf(stderr, "usage: db_loop write FILE TAG MILLISECONDS | db_loop read FILE MILLISECONDS\n");
    return 2;
  }
  const QString path = QString::fromLocal8Bit(argv[2]);
  const auto end = Clock::now() + std::chrono::milliseconds(std::atol(argv[argc - 1]));
  std::printf("started\n");
  std::fflush(stdout);
  return mode == "write" ? writeLoop(path, QString::fromLocal8Bit(argv[3]), end) : readLoop(path, end);
}

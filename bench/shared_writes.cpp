// Writer throughput on a database file that another process reads.
//
//   bench_shared_writes [--seconds S] [--dir DIR]
//
// Writes single-row INSERT statements through the engine layer for S
// seconds (default 3) on a fresh file, first alone, then while a second
// process (this program started with --reader) reads the same file in a
// loop, and reports the rate of each phase, the reader's rounds and every
// failed statement. A failed statement is a fault, not a figure.
#include "jet/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <cstdio>

namespace {

struct Phase {
  long long rows = 0, failed = 0;
  double seconds = 0;
};

Phase writeFor(jet::Database& db, const QString& tag, double seconds) {
  Phase p;
  QElapsedTimer t;
  t.start();
  while (t.nsecsElapsed() < seconds * 1e9) {
    const jet::Error err = db.execute(QStringLiteral("INSERT INTO Shared (n, writer, note) VALUES (%1, '%2', '%3')")
                                          .arg(p.rows + 1)
                                          .arg(tag, QString(40, QLatin1Char('x'))));
    if (err) {
      ++p.failed;
      std::fprintf(stderr, "write failed: %d %s\n", err.number, qPrintable(err.text));
    } else {
      ++p.rows;
    }
  }
  p.seconds = t.nsecsElapsed() / 1e9;
  return p;
}

// The reader: counts and sums the rows in a loop for `ms` milliseconds, then
// prints "rounds N failed F".
int readLoop(const QString& path, qint64 ms) {
  long long rounds = 0, failed = 0;
  jet::Error err;
  auto db = jet::Database::open(path, err);
  if (!db) return 1;
  std::printf("reading\n");
  std::fflush(stdout);
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    auto rs = db->openRecordset(QStringLiteral("SELECT Count(*) AS c, Sum(n) AS s FROM Shared"), jet::RecordsetType::Snapshot, err);
    if (!rs) {
      ++failed;
      std::fprintf(stderr, "read failed: %d %s\n", err.number, qPrintable(err.text));
    }
    ++rounds;
  }
  std::printf("rounds %lld failed %lld\n", rounds, failed);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() == 4 && args[1] == QStringLiteral("--reader")) return readLoop(args[2], args[3].toLongLong());
  double seconds = 3;
  QString dir = QDir::temp().absoluteFilePath(QStringLiteral("rv-bench-shared"));
  for (int i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == QStringLiteral("--seconds")) seconds = args[i + 1].toDouble();
    if (args[i] == QStringLiteral("--dir")) dir = args[i + 1];
  }
  QDir().mkpath(dir);
  const QString path = dir + QStringLiteral("/shared.mdb");
  for (const QString& f : {path, path + "-wal", path + "-shm", path + "-journal"}) QFile::remove(f);
  jet::Error err;
  auto db = jet::Database::create(path, err);
  if (!db || db->execute(QStringLiteral("CREATE TABLE Shared (n LONG, writer TEXT(10), note TEXT(255))"))) {
    std::fprintf(stderr, "cannot create %s\n", qPrintable(path));
    return 1;
  }

  const Phase alone = writeFor(*db, QStringLiteral("alone"), seconds);

  QProcess reader;
  reader.start(app.applicationFilePath(),
               {QStringLiteral("--reader"), path, QString::number(static_cast<qint64>(seconds * 1000) + 1500)});
  if (!reader.waitForStarted() || !reader.waitForReadyRead(10000)) {
    std::fprintf(stderr, "reader did not start\n");
    return 1;
  }
  const Phase shared = writeFor(*db, QStringLiteral("shared"), seconds);
  reader.waitForFinished(60000);
  const QString readerReport = QString::fromLocal8Bit(reader.readAllStandardOutput()).split('\n').filter("rounds").join("");
  std::fprintf(stderr, "%s", reader.readAllStandardError().constData());

  std::printf("single-row INSERTs through the engine layer, %.1f s per phase (write-ahead log)\n", seconds);
  std::printf("  alone:              %8.0f rows/s  (%lld rows, %lld failed)\n", alone.rows / alone.seconds, alone.rows,
              alone.failed);
  std::printf("  with a reader:      %8.0f rows/s  (%lld rows, %lld failed)  reader: %s\n", shared.rows / shared.seconds,
              shared.rows, shared.failed, qPrintable(readerReport));
  std::printf("  ratio with/without: %.2f\n", (shared.rows / shared.seconds) / (alone.rows / alone.seconds));
  db->close();
  return alone.failed + shared.failed == 0 ? 0 : 1;
}

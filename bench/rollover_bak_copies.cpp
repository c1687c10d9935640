// Timing of the one-step ".bak" copies made at every start (voza_this.mdb
// and RVAnalyze.mdb) on a demo installation with 20 years of past data, and,
// for comparison, of one backup generation of the past-data file.
//
// Usage: bench_rollover_bak_copies [YEARS] [RUNS]
// The demo data manager DeRuz.exe is taken from the folder of this program.
#include "db/Compaction.h"
#include "jet/Database.h"
#include "settings/AppSettings.h"
#include "startup/Rollover.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Takes the vector by value, so sorting leaves the caller's copy alone; with an even count it
// picks the upper middle, e.g. index 2 of 4.
double medianMs(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Bytes to megabytes.
double megabytes(const QString& path) { return QFileInfo(path).size() / 1024.0 / 1024.0; }

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int years = argc > 1 ? std::atoi(argv[1]) : 20;
  // std::max makes at least one run, so medianMs never indexes an empty vector, even for "0" or a
  // non-numeric argument.
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

  QTemporaryDir tmp;
  const QString voza = tmp.path() + QStringLiteral("/voza");
  const QString install = tmp.path() + QStringLiteral("/install");
  QDir().mkpath(voza);
  QDir().mkpath(install);

  const QString deruz = QCoreApplication::applicationDirPath() + QStringLiteral("/DeRuz.exe");
  QElapsedTimer timer;
  timer.start();
  QProcess init;
  init.setProcessChannelMode(QProcess::ForwardedChannels);
  // A fixed today and seed make each invocation generate the same data.
  init.start(deruz, {QStringLiteral("--init"), voza, QStringLiteral("--years"), QString::number(years),
                     QStringLiteral("--today"), QStringLiteral("20240512"), QStringLiteral("--seed"),
                     QStringLiteral("1")});
  // waitForFinished(-1) waits with no time limit; a crash or a non-zero exit code ends the
  // program.
  if (!init.waitForFinished(-1) || init.exitCode() != 0) {
    std::fprintf(stderr, "DeRuz.exe --init failed\n");
    return 1;
  }
  std::printf("demo data: %d years made in %.1f s\n", years, timer.elapsed() / 1000.0);

  rv::AppSettings& s = rv::settings();
  s.VozaThisPath = voza + QStringLiteral("/voza_this.mdb");
  s.VozaDataPath = voza + QStringLiteral("/voza_data.mdb");
  s.AnalyzeMdbPath = install + QStringLiteral("/RVAnalyze.mdb");
  s.Sedai = 3;
  {
    jet::Error err;
    // An empty RVAnalyze.mdb is created and closed so there is a file for its .bak copy.
    auto db = jet::Database::create(s.AnalyzeMdbPath, err);
    if (db) db->close();
  }
  std::printf("voza_this.mdb %.1f MB, RVAnalyze.mdb %.2f MB, voza_data.mdb %.1f MB\n",
              megabytes(s.VozaThisPath), megabytes(s.AnalyzeMdbPath), megabytes(s.VozaDataPath));

  std::vector<double> both, thisOnly, analyzeOnly;
  for (int i = 0; i < runs; ++i) {
    timer.restart();
    // Each file's copy is timed on its own and the pair summed; a true result from RefreshBakCopy
    // ends the program with 1.
    if (rv::RefreshBakCopy(s.VozaThisPath)) return 1;
    const double t1 = timer.nsecsElapsed() / 1e6;
    timer.restart();
    if (rv::RefreshBakCopy(s.AnalyzeMdbPath)) return 1;
    const double t2 = timer.nsecsElapsed() / 1e6;
    thisOnly.push_back(t1);
    analyzeOnly.push_back(t2);
    both.push_back(t1 + t2);
  }
  std::printf(".bak copies (median of %d): voza_this.mdb %.1f ms, RVAnalyze.mdb %.1f ms, both %.1f ms\n",
              runs, medianMs(thisOnly), medianMs(analyzeOnly), medianMs(both));

  timer.restart();
  // Run once and its result is not checked; only its duration is printed.
  rv::MdbBackup(s.VozaDataPath);
  std::printf("one backup generation of voza_data.mdb: %.1f ms\n", timer.nsecsElapsed() / 1e6);
  return 0;
}

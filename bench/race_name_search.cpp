// Timing of the race-name search on demo data: the search over the current
// and past race tables through the working database's links, and filling
// the result list's model with the hits. Target: under 100 ms per search.
//
//   bench_race_name_search [--years N] [--dir DIR]
//
// Creates demo VOZA files with the demo data manager (DeRuz.exe beside this
// program; skipped when DIR already holds them) and RV.mdb with its links
// as the start-up does, then times searches for short and long texts, in
// either width, with few and with many hits.
#include "db/LinkTables.h"
#include "db/WorkingSchema.h"
#include "mainscreen/RaceHitsModel.h"
#include "mainscreen/RaceNameSearch.h"
#include "settings/AppSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

bool run(const QString& program, const QStringList& args) {
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedChannels);
  p.start(program, args);
  return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int years = 20;
  QString dir = QDir::temp().absoluteFilePath(QStringLiteral("rv-bench-race-search"));
  const QStringList args = app.arguments();
  for (int i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == QStringLiteral("--years")) years = args[i + 1].toInt();
    if (args[i] == QStringLiteral("--dir")) dir = args[i + 1];
  }
  QDir().mkpath(dir);
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir + QStringLiteral("/config")));
  QDir::setCurrent(dir);
  const QString vozaDir = dir + QStringLiteral("/voza");
  if (!QFile::exists(vozaDir + QStringLiteral("/voza_data.mdb"))) {
    std::printf("creating %d years of demo data in %s\n", years, qPrintable(vozaDir));
    if (!run(app.applicationDirPath() + QStringLiteral("/DeRuz.exe"),
             {QStringLiteral("--init"), vozaDir, QStringLiteral("--years"), QString::number(years),
              QStringLiteral("--today"), QStringLiteral("20240512"), QStringLiteral("--seed"), QStringLiteral("7")})) {
      std::fprintf(stderr, "DeRuz.exe --init failed\n");
      return 1;
    }
  }
  rv::AppSettings& s = rv::settings();
  s.VozaThisPath = vozaDir + QStringLiteral("/voza_this.mdb");
  s.VozaDataPath = vozaDir + QStringLiteral("/voza_data.mdb");
  s.VozaCodePath = vozaDir + QStringLiteral("/voza_code.mdb");
  s.RvMdbPath = dir + QStringLiteral("/RV.mdb");
  s.HensaMdbPath = dir + QStringLiteral("/RVHensaD.mdb");
  s.ViewMdbPath = dir + QStringLiteral("/RVViewD.mdb");
  s.AnalyzeMdbPath = dir + QStringLiteral("/RVAnalyze.mdb");
  rv::CheckDatabaseRV();
  rv::RemakeLinkTables();

  const char* texts[] = {"ダービー", "ﾀﾞｰﾋﾞｰ", "賞", "ステークス", "Ｓ", "記念", "存在しない名前", "100%", "[特別]"};
  constexpr int kRounds = 5;
  std::printf("%-16s %8s %10s %10s\n", "text", "hits", "median ms", "max ms");
  bool allUnder = true;
  for (const char* t : texts) {
    const QString text = QString::fromUtf8(t);
    std::vector<double> ms;
    qsizetype hits = 0;
    for (int round = 0; round < kRounds; ++round) {
      QElapsedTimer timer;
      timer.start();
      rv::RaceSearchResult result = rv::RaceNameSearch::find(text);
      rv::RaceHitsModel model;
      hits = result.hits.size();
      model.setHits(std::move(result.hits));
      ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    allUnder = allUnder && median < 100;
    std::printf("%-16s %8lld %10.1f %10.1f\n", t, static_cast<long long>(hits), median, ms.back());
  }
  std::printf("target: under 100 ms per search: %s\n", allUnder ? "met" : "NOT met");
  return allUnder ? 0 : 2;
}

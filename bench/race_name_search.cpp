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
#include "services/RaceHitsModel.h"
#include "services/RaceNameSearch.h"
#include "settings/AppSettings.h"
#include "support/DemoWorld.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <vector>


int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const bench::DemoWorld world = bench::parseDemoOptions(app.arguments(), QStringLiteral("rv-bench-race-search"));
  bench::enterDemoFolder(world);
  if (!bench::ensureDemoData(world, QStringLiteral("20240512"))) return 1;
  bench::pointSettingsAt(world, world.dir);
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

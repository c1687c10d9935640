// Timing of the past grade-race list's fill on demo data.
//
//   bench_past_grade_races [--years N] [--dir DIR]
//
// Creates demo VOZA files with the demo data manager (DeRuz.exe beside this
// program; skipped when DIR already holds them; 20 years by default), builds
// the working database with its code tables and links as the start-up does,
// then fills the list from the source query several times and reports the
// best and median wall and CPU times, the rows and days, and how often the
// progress value moved and how far apart in time its steps came.
#include "pastraces/PastRaceList.h"
#include "pastraces/PastRaceSource.h"
#include "platform/AppState.h"
#include "settings/AppSettings.h"
#include "startup/StartupSteps.h"
#include "jet/DatabaseFiles.h"
#include "support/DemoWorld.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

qint64 cpuNs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const bench::DemoWorld world = bench::parseDemoOptions(app.arguments(), QStringLiteral("rv_bench_kako"));
  bench::enterDemoFolder(world);
  const QString install = world.dir + "/install";
  QDir().mkpath(install);
  if (!bench::ensureDemoData(world, QStringLiteral("20260614"))) return 1;
  bench::pointSettingsAt(world, install);
  rv::appState().InstallDir = install + "/";
  QDir::setCurrent(install);
  jet::removeDatabaseFile(rv::settings().RvMdbPath);
  for (auto step : {rv::OwnDatabasesStep, rv::LinksStep}) step();

  std::vector<double> wall, cpu;
  rv::PastRaceList list;
  int total = 0, moves = 0;
  double longestGapMs = 0;
  for (int i = 0; i < 7; ++i) {
    QElapsedTimer t;
    t.start();
    const qint64 c0 = cpuNs();
    // What the window sees: the progress value after every row, and the
    // time between the first value and each following one.
    int last = -1;
    double lastAt = 0;
    moves = 0;
    longestGapMs = 0;
    const rv::PastRaceFillResult r = rv::fillPastRaceList(rv::settings().RvMdbPath, list, [&](int done, int all) {
      total = all;
      const double at = t.nsecsElapsed() / 1e6;
      if (done != last) {
        if (last >= 0) longestGapMs = std::max(longestGapMs, at - lastAt);
        ++moves;
        last = done;
        lastAt = at;
      }
    });
    wall.push_back(t.nsecsElapsed() / 1e6);
    cpu.push_back((cpuNs() - c0) / 1e6);
    if (r != rv::PastRaceFillResult::Filled) std::fprintf(stderr, "the fill did not succeed\n");
  }
  std::sort(wall.begin(), wall.end());
  std::sort(cpu.begin(), cpu.end());
  std::printf("rows %d  days %d  progress values %d  longest step %.1f ms\n", total, list.size(), moves,
              longestGapMs);
  if (list.size() > 0) {
    const rv::PastRaceDay& d = list.days().back();
    std::printf("newest day %s: %s | %s | %s\n", qPrintable(d.text), qPrintable(QString(d.meetings[0].text).replace('\n', ' ')),
                qPrintable(QString(d.meetings[1].text).replace('\n', ' ')), qPrintable(QString(d.meetings[2].text).replace('\n', ' ')));
  }
  std::printf("fill past grade races  wall best %.1f ms median %.1f ms  cpu best %.1f ms median %.1f ms\n",
              wall.front(), wall[wall.size() / 2], cpu.front(), cpu[cpu.size() / 2]);
  return 0;
}

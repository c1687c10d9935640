// Timing of one minute step of the automatic acquisition with nothing to
// do, on demo data.
//
//   bench_minute_step [--years N] [--dir DIR]
//
// Creates demo VOZA files with the demo data manager (DeRuz.exe beside this
// program; skipped when DIR already holds them; 1 year by default), builds
// the working database with its code tables and links as the start-up does,
// and sets the clock to minutes of the race day at which no race is due for
// any branch (night time). It then times, each over 60 consecutive minutes:
//   - the step with every switch on (four race queries on one handle of the
//     working database);
//   - the step with every switch off;
//   - a tick within a minute already worked off;
// and reports the best and median wall times.
#include "acquisition/AutoAcquisition.h"
#include "platform/Clock.h"
#include "settings/AppSettings.h"
#include "support/DemoWorld.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

class SetClock : public rv::Clock {
 public:
  QDateTime now() const override { return m_now; }
  QDateTime m_now;
};

void report(const char* label, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  std::printf("%-40s best %.2f ms  median %.2f ms  worst %.2f ms\n", label, ms.front(), ms[ms.size() / 2],
              ms.back());
}

// Times one tick per minute from `start` on, `count` minutes; with
// `sameMinute` a second tick in each minute is timed instead.
std::vector<double> timeTicks(rv::AutoAcquisition& acq, SetClock& clock, QDateTime start, int count,
                              bool sameMinute) {
  std::vector<double> ms;
  for (int i = 0; i < count; ++i) {
    clock.m_now = start.addSecs(60LL * i);
    if (sameMinute) acq.timAuto_Timer();
    clock.m_now = clock.m_now.addSecs(sameMinute ? 20 : 0);
    QElapsedTimer t;
    t.start();
    acq.timAuto_Timer();
    ms.push_back(t.nsecsElapsed() / 1e6);
  }
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments();
  if (!args.contains(QStringLiteral("--years"))) args << QStringLiteral("--years") << QStringLiteral("1");
  const bench::DemoWorld world = bench::parseDemoOptions(args, QStringLiteral("rv_bench_minute"));
  if (!bench::buildWorkingDatabase(world, QStringLiteral("20260614"))) return 1;

  SetClock clock;
  rv::setClock(&clock);
  const QDate day(2026, 6, 14);
  rv::AppSettings& s = rv::settings();

  s.AutoOdds = s.AutoBataiju = s.AutoTyokuzen = s.AutoSeiseki = QStringLiteral("1");
  {
    rv::AutoAcquisition acq;
    report("minute step, every switch on", timeTicks(acq, clock, QDateTime(day, QTime(2, 0)), 60, false));
  }
  s.AutoOdds = s.AutoBataiju = s.AutoTyokuzen = s.AutoSeiseki = QStringLiteral("0");
  {
    rv::AutoAcquisition acq;
    report("minute step, every switch off", timeTicks(acq, clock, QDateTime(day, QTime(4, 0)), 60, false));
  }
  s.AutoOdds = s.AutoBataiju = s.AutoTyokuzen = s.AutoSeiseki = QStringLiteral("1");
  {
    rv::AutoAcquisition acq;
    report("tick within a minute already done", timeTicks(acq, clock, QDateTime(day, QTime(5, 0)), 60, true));
  }
  rv::setClock(nullptr);
  return 0;
}

// Timing of the past grade-race list's fill on demo data: the list alone,
// and the window as the user sees it (grid, progress bar, events).
//
//   bench_past_grade_races_window [--years N] [--dir DIR]
//
// Creates demo VOZA files with the demo data manager (DeRuz.exe beside this
// program; skipped when DIR already holds them; 20 years by default), builds
// the working database with its code tables and links as the start-up does,
// then fills the list from the source query several times, and fills the
// shown window several times. Reports the best and median wall and CPU
// times, the rows and days, and for the window how often the progress bar
// was painted during a fill and the longest time between two of its paints.
// Without a DISPLAY the window runs on the offscreen platform.
#include "pastraces/PastRaceList.h"
#include "pastraces/PastRaceSource.h"
#include "pastraces/ui/frmRVKako.h"
#include "services/MainWindowHost.h"
#include "settings/AppSettings.h"
#include "support/DemoWorld.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressBar>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Times {
  std::vector<double> wall, cpu;
  void print(const char* label) {
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("%-26s wall best %.1f ms median %.1f ms  cpu best %.1f ms median %.1f ms\n", label, wall.front(),
                wall[wall.size() / 2], cpu.front(), cpu[cpu.size() / 2]);
  }
};

// A main window that only takes the chosen day.
class NoMainWindow : public rv::MainWindowHost {
 public:
  void setStatusText(const QString&) override {}
  void addStatusPanel(QWidget*) override {}
  void SetCombo() override {}
  void ViewData() override {}
  bool selectDate(const QString&) override { return true; }
  QString currentDate() const override { return {}; }
  QString currentDateText() const override { return {}; }
  QString tablePrefix() const override { return {}; }
  bool markRace(const QString&) override { return false; }
  QString markedRaceKey() const override { return {}; }
  QString cardText() const override { return {}; }
  void restoreDefaultSize() override {}
  void bringToFront() override {}
  void closeWindow() override {}
};

// Counts the paints of the progress bar and the longest time between two.
class PaintWatch : public QObject {
 public:
  QElapsedTimer clock;
  int paints = 0;
  double last = 0, longest = 0;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      const double at = clock.nsecsElapsed() / 1e6;
      if (paints > 0) longest = std::max(longest, at - last);
      last = at;
      ++paints;
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const bench::DemoWorld world = bench::parseDemoOptions(app.arguments(), QStringLiteral("rv_bench_kako"));
  if (!bench::buildWorkingDatabase(world, QStringLiteral("20260614"))) return 1;

  // The list alone, with the progress counted as the window takes it.
  Times list;
  rv::PastRaceList days;
  int rows = 0, steps = 0;
  for (int i = 0; i < 7; ++i) {
    QElapsedTimer t;
    t.start();
    const qint64 c0 = bench::cpuNs();
    steps = 0;
    const rv::PastRaceFillResult r = rv::fillPastRaceList(rv::settings().RvMdbPath, days, [&](int, int total) {
      rows = total;
      ++steps;
    });
    list.wall.push_back(t.nsecsElapsed() / 1e6);
    list.cpu.push_back((bench::cpuNs() - c0) / 1e6);
    if (r != rv::PastRaceFillResult::Filled) std::fprintf(stderr, "the fill did not succeed\n");
  }
  std::printf("rows %d  days %d  progress steps %d\n", rows, days.size(), steps);
  if (days.size() > 0) {
    const rv::PastRaceDay& d = days.days().back();
    auto line = [](const rv::PastRaceCell& c) { return QString(c.text).replace(u'\n', u' '); };
    std::printf("newest day %s: %s | %s | %s\n", qPrintable(d.text), qPrintable(line(d.meetings[0])),
                qPrintable(line(d.meetings[1])), qPrintable(line(d.meetings[2])));
  }
  list.print("fill of the list");

  // The shown window: the same fill with its progress bar and grid.
  NoMainWindow host;
  rv::frmRVKako window(host);
  window.show();
  QApplication::processEvents();
  PaintWatch watch;
  window.progressBar()->installEventFilter(&watch);
  Times shown;
  int paints = 0;
  double longest = 0;
  for (int i = 0; i < 5; ++i) {
    watch.paints = 0;
    watch.longest = 0;
    watch.clock.start();
    const qint64 c0 = bench::cpuNs();
    window.ViewData();
    QApplication::processEvents();
    shown.wall.push_back(watch.clock.nsecsElapsed() / 1e6);
    shown.cpu.push_back((bench::cpuNs() - c0) / 1e6);
    paints = watch.paints;
    longest = watch.longest;
  }
  std::printf("window: %d days, progress bar painted %d times, longest gap %.1f ms (%s)\n", window.list().size(),
              paints, longest, qPrintable(QGuiApplication::platformName()));
  shown.print("fill of the shown window");
  return 0;
}

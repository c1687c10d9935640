// How long the user-interface thread's event loop stays unanswered while a
// data command waits for DeRuz: a 10 ms timer ticks during
// DownloadVozaData of a stand-in DeRuz.exe that works for a while (a shell
// script that sleeps), and the largest delay of a tick past its due time is
// the longest a repaint would wait. Target: under 100 ms.
//
//   bench_deruz_wait_latency [RUNS] [SECONDS_PER_RUN]
#include "platform/AppState.h"
#include "suite/DeruzCommands.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 2;

  QTemporaryDir install;
  const QString program = install.filePath(QStringLiteral("DeRuz.exe"));
  {
    QFile f(program);
    if (!f.open(QIODevice::WriteOnly)) return 1;
    f.write(QStringLiteral("#!/bin/sh\nsleep %1\n").arg(seconds).toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  rv::appState().setInstallFolder(install.path() + QLatin1Char('/'));

  constexpr int kTickMs = 10;
  std::vector<double> worst;
  for (int run = 0; run < runs; ++run) {
    QElapsedTimer clock;
    qint64 last = -1;
    double maxLate = 0;
    int ticks = 0;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      const qint64 now = clock.nsecsElapsed();
      if (last >= 0) maxLate = std::max(maxLate, (now - last) / 1e6 - kTickMs);
      last = now;
      ++ticks;
    });
    clock.start();
    timer.start(kTickMs);
    const rv::DeruzRun result = rv::DownloadVozaData(QStringLiteral("TYBR"), QStringLiteral("20240512"));
    timer.stop();
    if (!result.succeeded()) {
      std::fprintf(stderr, "DeRuz stand-in failed\n");
      return 1;
    }
    std::printf("run %d: DeRuz %.0f ms, %d ticks, longest delay of a tick %.2f ms\n", run + 1,
                clock.nsecsElapsed() / 1e6, ticks, maxLate);
    worst.push_back(maxLate);
  }
  std::sort(worst.begin(), worst.end());
  std::printf("longest delay over %d runs: median %.2f ms, max %.2f ms (target < 100 ms)\n", runs,
              worst[worst.size() / 2], worst.back());
  return worst.back() < 100 ? 0 : 1;
}

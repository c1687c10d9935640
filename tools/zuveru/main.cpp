// ZUVeru.exe — a stand-in for the suite's resident betting/acquisition
// process, for demo installations and end-to-end tests.
//
// It polls the request table `PAT通信tbl` of the working database RV.mdb in
// its current folder, works off the rows with MODE 4 (odds), 6 (horse
// weights) and 7 (the day's payouts) by writing synthetic data into the
// current week's VOZA tables through the links of RV.mdb, stamps
// `処理日時` on each row it handled, and ends when it reads "END" on its
// standard input (or the input ends).
#include "RequestQueue.h"
#include "RequestWork.h"
#include "StdinWatch.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QSet>
#include <QTextStream>

#include <csignal>
#include <cstdio>

namespace {

const char kHelp[] =
    "ZUVeru.exe - stand-in for the resident betting/acquisition process\n"
    "\n"
    "This program is a stand-in for the suite's outside resident process. It\n"
    "fetches nothing from outside: it polls the request table PAT通信tbl of\n"
    "RV.mdb in the current folder and works off the rows with MODE 4 (odds of\n"
    "the race into Tオッズ単複), 6 (horse weights of the race into\n"
    "T直前情報データ) and 7 (payouts of the day into T払戻情報データ) with\n"
    "synthetic values, stamping 処理日時 on each row it handled.\n"
    "It ends when it reads END on its standard input, or at end of input.\n"
    "\n"
    "Options:\n"
    "  --database PATH   working database (default: RV.mdb in the current folder)\n"
    "  --interval MS     polling interval in milliseconds (default 1000)\n"
    "  --help            this text\n";

const QString kLogSource = QStringLiteral("ZUVeru");

bool isTransient(const jet::Error& e) {
  return e.number == jet::kFileLocked || e.number == jet::kFileInUse ||
         e.number == jet::kLockViolation || e.number == jet::kBusy ||
         e.number == jet::kExclusiveInUse;
}

// One pass over the pending requests. Each row is worked off and then
// stamped; the work replaces the race's data, so a row whose stamp was
// lost (crash between the two) is repeated without doubling anything.
void workOffPending(const QString& dbPath, QSet<qint64>& reportedFailures) {
  jet::Error err;
  auto db = jet::Database::open(dbPath, err);
  if (err || !db) return;  // not there yet or busy: the next poll retries
  const QVector<zuveru::Request> pending = zuveru::pendingRequests(*db, err);
  for (const zuveru::Request& r : pending) {
    jet::Error workErr = zuveru::workOff(*db, r);
    if (!workErr) workErr = zuveru::markHandled(*db, r.id, QDateTime::currentDateTime());
    if (workErr) {
      // A lock held by another program passes; the next poll tries again.
      if (!isTransient(workErr) && !reportedFailures.contains(r.id)) {
        reportedFailures.insert(r.id);
        rv::logError(kLogSource, workErr.number,
                     QStringLiteral("request %1 (MODE %2, %3): %4")
                         .arg(r.id).arg(r.mode).arg(r.raceKey, workErr.text));
      }
      continue;
    }
    reportedFailures.remove(r.id);
  }
  db->close();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::signal(SIGPIPE, SIG_IGN);

  QString dbPath = QDir::current().absoluteFilePath(QStringLiteral("RV.mdb"));
  int intervalMs = 1000;
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (a == QLatin1String("--database") && i + 1 < args.size()) {
      dbPath = QDir::current().absoluteFilePath(args[++i]);
    } else if (a == QLatin1String("--interval") && i + 1 < args.size()) {
      intervalMs = qMax(10, args[++i].toInt());
    } else {
      std::fprintf(stderr, "ZUVeru.exe: unknown argument %s (see --help)\n", qPrintable(a));
      return 2;
    }
  }

  rv::Log::instance().SetAppName(QStringLiteral("ZUVeru"));
  rv::logProgress(kLogSource, QStringLiteral("常駐プロセス(代替)を開始しました"));
  zuveru::StdinWatch stdinWatch;
  QSet<qint64> reportedFailures;
  do {
    workOffPending(dbPath, reportedFailures);
  } while (!stdinWatch.waitForStop(intervalMs));
  rv::logProgress(kLogSource, QStringLiteral("常駐プロセス(代替)を終了しました"));
  return 0;
}

// Timing of the race card fill (ViewData) on demo data.
//
//   bench_race_card_view [--years N] [--dir DIR]
//
// Creates demo VOZA files with the demo data manager (DeRuz.exe beside this
// program; skipped when DIR already holds them; 20 years by default), builds
// the working database with its code tables and links as the start-up does,
// marks a few horses as watched, then fills the card of the newest day of
// the current week (three venues) and of the newest past day, several times
// each, and reports the best and median wall and CPU times.
#include "jet/DateConvert.h"
#include "jet/Database.h"
#include "mainscreen/RaceCardFill.h"
#include "platform/Prompter.h"
#include "settings/AppSettings.h"
#include "support/DemoWorld.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QString scalar(const QString& sql) {
  jet::Error err;
  auto db = jet::Database::open(rv::settings().RvMdbPath, err);
  if (!db) return {};
  auto rs = db->openRecordset(sql, jet::RecordsetType::Snapshot, err);
  return rs && !rs->eof() ? rs->value(0, err).toString() : QString();
}

void timeFill(const char* label, const QString& ymd) {
  rv::CardGrid grid;
  rv::SelectionMarker marker;
  rv::RaceCardFill model(grid, marker);
  const QString text = jet::displayText(*jet::dateFromYmd(ymd));
  std::vector<double> wall, cpu;
  for (int i = 0; i < 9; ++i) {
    QElapsedTimer t;
    t.start();
    const qint64 c0 = bench::cpuNs();
    const rv::FillResult r = model.ViewData(text, rv::CardView::RaceCard);
    wall.push_back(t.nsecsElapsed() / 1e6);
    cpu.push_back((bench::cpuNs() - c0) / 1e6);
    if (r != rv::FillResult::Filled) std::fprintf(stderr, "%s: the fill did not succeed\n", label);
  }
  std::sort(wall.begin(), wall.end());
  std::sort(cpu.begin(), cpu.end());
  std::printf("%-28s %s  wall best %.1f ms median %.1f ms  cpu best %.1f ms median %.1f ms\n", label,
              qPrintable(text), wall.front(), wall[wall.size() / 2], cpu.front(), cpu[cpu.size() / 2]);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const bench::DemoWorld world = bench::parseDemoOptions(app.arguments(), QStringLiteral("rv_bench_card"));
  if (!bench::buildWorkingDatabase(world, QStringLiteral("20260614"))) return 1;
  rv::AppSettings& s = rv::settings();

  jet::Error err;
  auto db = jet::Database::open(s.RvMdbPath, err);
  if (!db) return 1;
  db->execute("UPDATE T馬基本データ SET チェック = '' WHERE チェック <> ''");
  db->execute("UPDATE T馬基本データ SET チェック = '1' WHERE 血統登録番号 IN "
              "(SELECT TOP 50 血統登録番号 FROM T競走馬データ)");
  db.reset();

  const QString current = scalar("SELECT Max(年月日) FROM T番組データ");
  const QString past = scalar("SELECT Max(年月日) FROM D番組データ WHERE 年月日 < '" + current + "'");
  std::printf("races on %s: %s\n", qPrintable(current),
              qPrintable(scalar("SELECT Count(*) FROM T番組データ WHERE 年月日 = '" + current + "'")));
  std::printf("past runners: %s\n", qPrintable(scalar("SELECT Count(*) FROM D競走馬データ")));
  timeFill("ViewData current week", current);
  timeFill("ViewData past day", past);
  return 0;
}

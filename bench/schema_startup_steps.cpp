// Timing of the start-up steps 9 to 12 (version checks, own databases,
// add-in items, links) on demo VOZA data of many years.
//
//   bench_schema_startup_steps [--years N] [--runs N] [--voza DIR]
//
// Without --voza the demo data manager (DeRuz.exe beside this program)
// makes the data into a temporary folder first. Each run starts from the
// state a start-up finds: the system's own files from the previous start
// (RV.mdb, RVHensaD.mdb, RVViewD.mdb, RVAnalyze.mdb) in place. Prints the
// median and the worst time of each step and of the four together.
#include "db/DatabaseChecks.h"
#include "db/LinkTables.h"
#include "db/WorkingSchema.h"
#include "deviation/HensaTables.h"
#include "platform/Log.h"
#include "settings/AppSettings.h"
#include "platform/AppState.h"
#include "startup/StartupSteps.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

struct Step {
  const char* name;
  std::function<rv::StepResult()> run;
  std::vector<double> ms;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int years = 20, runs = 7;
  QString voza;
  const QStringList args = app.arguments();
  for (int i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == "--years") years = args[++i].toInt();
    else if (args[i] == "--runs") runs = args[++i].toInt();
    else if (args[i] == "--voza") voza = args[++i];
  }

  QTemporaryDir tmp;
  const QString install = tmp.path() + "/install";
  QDir().mkpath(install);
  if (voza.isEmpty()) {
    voza = tmp.path() + "/voza";
    QDir().mkpath(voza);
    QElapsedTimer t;
    t.start();
    QProcess deruz;
    deruz.start(QCoreApplication::applicationDirPath() + "/DeRuz.exe",
                {"--init", voza, "--years", QString::number(years), "--today", "20260614", "--seed", "1",
                 "--version-mark", "Ver7.2"});
    if (!deruz.waitForFinished(-1) || deruz.exitCode() != 0) {
      std::fprintf(stderr, "DeRuz.exe --init failed: %s\n", deruz.readAllStandardError().constData());
      return 1;
    }
    std::printf("demo data: %d years made in %.1f s\n", years, t.elapsed() / 1000.0);
  }
  // The template installed beside RVMain, taken from the source tree.
  const QString sourceRoot = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + "/..";
  QFile::copy(sourceRoot + "/data/RVAnalyze_init.mdb", install + "/RVAnalyze_init.mdb");

  QDir::setCurrent(install);
  rv::Log::instance().SetFileName(install + "/RV.log");
  rv::appState().setInstallFolder(install + "/");
  rv::AppSettings& s = rv::settings();
  s.VozaThisPath = voza + "/voza_this.mdb";
  s.VozaDataPath = voza + "/voza_data.mdb";
  s.VozaCodePath = voza + "/voza_code.mdb";
  s.RvMdbPath = install + "/RV.mdb";
  s.HensaMdbPath = install + "/RVHensaD.mdb";
  s.ViewMdbPath = install + "/RVViewD.mdb";
  s.AnalyzeMdbPath = install + "/RVAnalyze.mdb";

  std::vector<Step> steps = {
      {"9  CheckVersionsStep", rv::CheckVersionsStep, {}},
      {"10 OwnDatabasesStep", rv::OwnDatabasesStep, {}},
      {"11 AddinItemsStep", rv::AddinItemsStep, {}},
      {"12 LinksStep", rv::LinksStep, {}},
  };
  std::vector<double> total;
  for (int r = 0; r <= runs; ++r) {  // run 0 makes the own files and is not counted
    double sum = 0;
    for (Step& step : steps) {
      QElapsedTimer t;
      t.start();
      const rv::StepResult result = step.run();
      const double ms = t.nsecsElapsed() / 1e6;
      if (result.next != rv::StepResult::Next::Continue || result.error) {
        std::fprintf(stderr, "%s failed: %s\n", step.name, result.error.text.toUtf8().constData());
        return 1;
      }
      if (r > 0) step.ms.push_back(ms);
      sum += ms;
    }
    if (r > 0) total.push_back(sum);
    else std::printf("first start (own files made): %.1f ms\n", sum);
  }

  std::printf("%-24s %10s %10s\n", "step", "median ms", "worst ms");
  for (const Step& step : steps) {
    std::printf("%-24s %10.1f %10.1f\n", step.name, median(step.ms),
                *std::max_element(step.ms.begin(), step.ms.end()));
  }
  std::printf("%-24s %10.1f %10.1f\n", "steps 9-12", median(total), *std::max_element(total.begin(), total.end()));

  // The operations inside steps 10 and 12, timed on their own.
  std::vector<Step> parts = {
      {"CheckDisplayItemTable", [] { return rv::StepResult::raised(rv::CheckDisplayItemTable()); }, {}},
      {"CreateHensaTables", [] { return rv::StepResult::raised(rv::CreateHensaTables().error); }, {}},
      {"CheckDatabaseRV", [] { rv::CheckDatabaseRV(); return rv::StepResult::proceed(); }, {}},
      {"CheckDatabaseRVA", [] { return rv::CheckDatabaseRVA() ? rv::StepResult::proceed() : rv::StepResult::endProgram(); }, {}},
      {"RemakeLinkTables", [] { rv::RemakeLinkTables(); return rv::StepResult::proceed(); }, {}},
      {"LinkAddinItemTables", [] { return rv::StepResult::raised(rv::LinkAddinItemTables()); }, {}},
  };
  for (int r = 0; r < runs; ++r) {
    for (Step& part : parts) {
      QElapsedTimer t;
      t.start();
      const rv::StepResult result = part.run();
      part.ms.push_back(t.nsecsElapsed() / 1e6);
      if (result.next != rv::StepResult::Next::Continue || result.error) {
        std::fprintf(stderr, "%s failed: %s\n", part.name, result.error.text.toUtf8().constData());
        return 1;
      }
    }
  }
  for (const Step& part : parts) {
    std::printf("  %-22s %10.1f %10.1f\n", part.name, median(part.ms),
                *std::max_element(part.ms.begin(), part.ms.end()));
  }
  return 0;
}

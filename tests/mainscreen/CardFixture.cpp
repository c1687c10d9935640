/*
 * Builds a fresh world for each main-screen test. Demo data is generated once per test process by
 * an external program and copied into a new folder. The settings then point at this copy and at a
 * fresh install folder, and the startup steps that create the program's own databases and links
 * are run. The helper methods each open the RV database anew and run Jet SQL on it. This is how
 * tests seed and inspect the data.
 */
#include "CardFixture.h"

#include "LogReader.h"
#include "TestEnvironment.h"
#include "jet/Database.h"
#include "platform/AppState.h"
#include "platform/Log.h"
#include "settings/AppSettings.h"
#include "startup/StartupSteps.h"

#include <QFile>
#include <QProcess>

namespace cardtest {

namespace {

// The three databases the generator writes, which each test copies.
const QStringList kVozaFiles = {"voza_this.mdb", "voza_data.mdb", "voza_code.mdb"};

QString demoData() {
  // The static lambda runs only on first use. Its fixed day and seed make the demo data the same
  // in every run, and it waits up to 120 s for the generator.
  static const QString folder = [] {
    const QString f = testenv::freshDir("demo");
    QProcess p;
    p.start(testenv::builtProgram("DeRuz.exe"),
            {"--init", f, "--years", "1", "--today", "20260614", "--seed", "7"});
    EXPECT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return f;
  }();
  return folder;
}

}  // namespace

void CardWorld::SetUp() {
  // Global state and settings are reset before each test, so no values carry over from an earlier
  // test.
  rv::appState() = rv::AppState{};
  rv::settings() = rv::AppSettings{};
  rv::Log::instance().SetFileName(testenv::freshDir("log") + "/RV.log");
  testenv::clearLog();
  m_scope = std::make_unique<testenv::ScopedPrompter>(prompter);

  m_voza = testenv::freshDir("voza");
  for (const QString& name : kVozaFiles)
    ASSERT_TRUE(QFile::copy(demoData() + "/" + name, m_voza + "/" + name));
  m_install = testenv::freshDir("install");
  rv::AppSettings& s = rv::settings();
  s.DBDir = m_voza;
  s.VozaThisPath = m_voza + "/voza_this.mdb";
  s.VozaDataPath = m_voza + "/voza_data.mdb";
  s.VozaCodePath = m_voza + "/voza_code.mdb";
  s.RvMdbPath = m_install + "/RV.mdb";
  s.HensaMdbPath = m_install + "/RVHensaD.mdb";
  s.ViewMdbPath = m_install + "/RVViewD.mdb";
  s.AnalyzeMdbPath = m_install + "/RVAnalyze.mdb";
  rv::appState().setInstallFolder(m_install + "/");
  // This copy's result is not checked.
  QFile::copy(QStringLiteral(RV_SOURCE_DIR) + "/data/RVAnalyze_init.mdb", m_install + "/RVAnalyze_init.mdb");
  // The steps run in this order after every path above is set, and each must answer Continue.
  for (auto step : {rv::OwnDatabasesStep, rv::LinksStep}) {
    const rv::StepResult r = step();
    ASSERT_EQ(r.next, rv::StepResult::Next::Continue);
  }
  // No horse is watched unless a test says so.
  exec("UPDATE T馬基本データ SET チェック = ''");
}

// Releasing the scope ends the test's prompter override.
void CardWorld::TearDown() { m_scope.reset(); }

// Opens the database anew on each call. A failed open ends the helper through ASSERT before
// execute is reached.
void CardWorld::exec(const QString& sql) {
  jet::Error err;
  auto db = jet::Database::open(rv::settings().RvMdbPath, err);
  ASSERT_FALSE(err) << err.text.toStdString();
  err = db->execute(sql);
  EXPECT_FALSE(err) << sql.toStdString() << ": " << err.text.toStdString();
}

// Returns the first field of each row as text. The list is empty when the database or the
// recordset cannot be opened.
QStringList CardWorld::column(const QString& sql) {
  QStringList out;
  jet::Error err;
  auto db = jet::Database::open(rv::settings().RvMdbPath, err);
  EXPECT_FALSE(err);
  if (!db) return out;
  auto rs = db->openRecordset(sql, jet::RecordsetType::Snapshot, err);
  EXPECT_FALSE(err) << sql.toStdString() << ": " << err.text.toStdString();
  if (!rs) return out;
  for (; !rs->eof(); rs->moveNext()) out << rs->value(0, err).toString();
  return out;
}

// A query with no rows gives an empty QString, because value(0) on an empty list returns a default
// value.
QString CardWorld::scalar(const QString& sql) { return column(sql).value(0); }

QString CardWorld::currentDay() { return scalar("SELECT Max(年月日) FROM T番組データ"); }

// The latest day in the D table that the T table does not hold.
QString CardWorld::pastDay() {
  return scalar("SELECT Max(年月日) FROM D番組データ WHERE 年月日 NOT IN (SELECT 年月日 FROM T番組データ)");
}

// Matches the race number against characters 7–8 of the key, zero-padded to two digits (3 → "03").
// prefix is put in front of the table name.
QString CardWorld::raceKey(const QString& day, int side, int raceNumber, const QString& prefix) {
  return scalar("SELECT レースキー FROM " + prefix + "番組データ WHERE 年月日 = '" + day +
                "' AND 開催区分 = '" + QString::number(side) + "' AND Mid(レースキー, 7, 2) = '" +
                QString("%1").arg(raceNumber, 2, 10, QChar('0')) + "'");
}

// The first n runners by horse number are marked watched. At least n runners must exist.
void CardWorld::watchRunners(const QString& raceKey, int n, const QString& prefix) {
  const QStringList horses = column("SELECT 血統登録番号 FROM " + prefix +
                                    "競走馬データ WHERE レースキー = '" + raceKey + "' ORDER BY 馬番");
  ASSERT_GE(horses.size(), n) << raceKey.toStdString();
  for (int i = 0; i < n; ++i)
    exec("UPDATE T馬基本データ SET チェック = '1' WHERE 血統登録番号 = '" + horses[i] + "'");
}

}  // namespace cardtest

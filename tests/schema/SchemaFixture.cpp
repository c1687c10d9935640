/*
 * Builds the shared test world for the schema tests. DeRuz.exe makes the demo VOZA files once per
 * process, and each test gets its own copy. The settings record and install folder are pointed at
 * fresh folders. Thin helpers open databases, read rows and run SQL, and turn engine errors into
 * non-fatal test failures. SchemaTest::SetUp turns debug mode off, moves the log to a fresh file
 * and installs the scripted prompter for the test's lifetime, and TearDown removes it again.
 */
#include "SchemaFixture.h"

#include "LogReader.h"
#include "TestEnvironment.h"
#include "platform/Log.h"
#include "settings/AppSettings.h"
#include "platform/AppState.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace schematest {
namespace {

const QStringList kVozaFiles = {"voza_this.mdb", "voza_data.mdb", "voza_code.mdb"};

}  // namespace

// A fixed today date and seed make the demo data the same on each run. A run longer than 120000 ms
// returns false with no message of its own.
bool makeDemoData(const QString& folder, int years, const QString& versionMark) {
  QProcess p;
  p.start(testenv::builtProgram("DeRuz.exe"),
          {"--init", folder, "--years", QString::number(years), "--today", "20260614", "--seed", "7",
           "--version-mark", versionMark});
  if (!p.waitForFinished(120000)) return false;
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    ADD_FAILURE() << "DeRuz.exe --init failed: " << p.readAllStandardError().toStdString();
    return false;
  }
  return true;
}

QString demoDataFolder() {
  // A static local is filled once on the first call and reused by every later call in the process.
  // A failure is reported to the test that asks first.
  static const QString folder = [] {
    const QString f = testenv::freshDir("demo");
    EXPECT_TRUE(makeDemoData(f, 1, "Ver7.2"));
    return f;
  }();
  return folder;
}

QString copyOfDemoData() {
  const QString source = demoDataFolder();
  const QString target = testenv::freshDir("voza");
  // Uses EXPECT, not ASSERT, so a failed copy is reported but the folder is still returned.
  for (const QString& name : kVozaFiles) {
    EXPECT_TRUE(QFile::copy(source + "/" + name, target + "/" + name)) << name.toStdString();
  }
  return target;
}

QString useFreshInstallation(const QString& vozaFolder) {
  const QString install = testenv::freshDir("install");
  rv::AppSettings& s = rv::settings();
  s.DBDir = vozaFolder;
  s.VozaThisPath = vozaFolder + "/voza_this.mdb";
  s.VozaDataPath = vozaFolder + "/voza_data.mdb";
  s.VozaCodePath = vozaFolder + "/voza_code.mdb";
  s.RvMdbPath = install + "/RV.mdb";
  s.HensaMdbPath = install + "/RVHensaD.mdb";
  s.ViewMdbPath = install + "/RVViewD.mdb";
  s.AnalyzeMdbPath = install + "/RVAnalyze.mdb";
  // The install folder is given with a trailing slash.
  rv::appState().setInstallFolder(install + "/");
  return install;
}

QString analyzeTemplateSource() { return QStringLiteral(RV_SOURCE_DIR) + "/data/RVAnalyze_init.mdb"; }

std::unique_ptr<jet::Database> openDb(const QString& path) {
  jet::Error err;
  auto db = jet::Database::open(path, err);
  EXPECT_FALSE(err) << path.toStdString() << ": " << err.text.toStdString();
  return db;
}

QVector<QVariantMap> rows(jet::Database& db, const QString& source) {
  QVector<QVariantMap> out;
  jet::Error err;
  auto rs = db.openRecordset(source, jet::RecordsetType::Snapshot, err);
  EXPECT_FALSE(err) << source.toStdString() << ": " << err.text.toStdString();
  // After a failed open the error is already reported, and an empty list is returned.
  if (!rs) return out;
  for (; !rs->eof(); rs->moveNext()) {
    QVariantMap row;
    // Keys are field names, so if two fields share a name only the last value stays in the row.
    for (int i = 0; i < rs->fieldCount(); ++i) row.insert(rs->fieldName(i), rs->value(i, err));
    out.append(row);
  }
  rs->close();
  return out;
}

QVariantList column(jet::Database& db, const QString& source, const QString& name) {
  QVariantList out;
  for (const QVariantMap& row : rows(db, source)) out.append(row.value(name));
  return out;
}

void exec(jet::Database& db, const QString& sql) {
  const jet::Error err = db.execute(sql);
  EXPECT_FALSE(err) << sql.toStdString() << ": " << err.text.toStdString();
}

void SchemaTest::SetUp() {
  rv::appState().DebugMode = false;
  rv::Log::instance().SetFileName(testenv::freshDir("log") + "/RV.log");
  testenv::clearLog();
  // The ScopedPrompter lives until TearDown resets it, so the scripted prompter is installed only
  // while a test runs.
  m_scope = std::make_unique<testenv::ScopedPrompter>(prompter);
}

void SchemaTest::TearDown() { m_scope.reset(); }

}  // namespace schematest

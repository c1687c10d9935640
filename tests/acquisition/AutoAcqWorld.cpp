/*
 * Builds the world for the minute-tick tests: a fresh install folder, log, settings and app state,
 * with the fake clock and scripted prompter installed. The working database holds a race table and
 * the PAT request table. The recording helper is copied in as both DeRuz.exe and RODidod.exe, and
 * it logs each start to the file named by RV_TEST_MARKER. Tests add races, set the clock with
 * at(), tick, and then compare requests() and started().
 */
#include "AutoAcqWorld.h"

#include "LogReader.h"
#include "TestDatabases.h"
#include "TestEnvironment.h"
#include "acquisition/AutoAcquisition.h"
#include "jet/Database.h"
#include "platform/AppState.h"
#include "platform/Log.h"
#include "platform/UserSettings.h"
#include "settings/AppSettings.h"
#include "suite/ResidentProcess.h"

#include <QFile>

#include <csignal>

namespace acqtest {

void AutoAcqWorld::SetUp() {
  // The scopes are created before anything else reads the clock or prompts. TearDown releases them
  // in reverse order.
  m_clockScope = std::make_unique<testenv::ScopedClock>(clock);
  m_prompterScope = std::make_unique<testenv::ScopedPrompter>(prompter);
  m_install = testenv::freshDir("install");
  rv::appState() = rv::AppState{};
  rv::appState().setInstallFolder(m_install + "/");
  rv::settings() = rv::AppSettings{};
  rv::settings().RvMdbPath = m_install + "/RV.mdb";
  rv::Log::instance().SetFileName(testenv::freshDir("log") + "/RV.log");
  testenv::clearLog();
  // Removing the minute marker and the RVAuto ini keeps an earlier test's last minute and
  // deselections from leaking in.
  rv::DeleteSetting(rv::kMinuteMarkerSection, rv::kMinuteMarkerKey);
  QFile::remove(rv::vozaIniPath());

  auto db = testenv::openOrCreateDatabase(rv::settings().RvMdbPath);
  ASSERT_TRUE(db);
  ASSERT_FALSE(db->execute("CREATE TABLE T番組データ (レースキー TEXT(8), 年月日 TEXT(8), 発走時間 TEXT(4), "
                           "開催区分 TEXT(1))"));
  ASSERT_FALSE(db->execute("CREATE TABLE PAT通信tbl (ID COUNTER , MODE INTEGER, 年月日 TEXT(8), "
                           "レースキー TEXT(8), 式別 TEXT(50), 馬枠 TEXT(50), 金額 INTEGER, 処理日時 DATETIME )"));
  db->close();

  m_record = m_install + "/started.txt";
  qputenv("RV_TEST_MARKER", m_record.toLocal8Bit());
  for (const char* name : {"DeRuz.exe", "RODidod.exe"})
    installProgram(testenv::helperProgram("program_recorder"), QString::fromLatin1(name));
}

void AutoAcqWorld::TearDown() {
  const qint64 pid = rv::residentProcess().processId;
  // SIGKILL ends a resident process a test left running, without any graceful stop.
  if (pid > 0) ::kill(static_cast<pid_t>(pid), SIGKILL);
  rv::residentProcess() = {};
  m_prompterScope.reset();
  m_clockScope.reset();
  rv::settings() = rv::AppSettings{};
  rv::appState() = rv::AppState{};
}

void AutoAcqWorld::installProgram(const QString& source, const QString& name) {
  testenv::installProgram(source, m_install + "/" + name);
}

void AutoAcqWorld::addRace(const QString& key, const QString& day, const QString& postTime, const QString& side) {
  // Every value is quoted as text. For example, addRace("05241111", "20240512", "1530") stores
  // side "1".
  exec("INSERT INTO T番組データ (レースキー, 年月日, 発走時間, 開催区分) VALUES ('" + key + "', '" + day + "', '" +
       postTime + "', '" + side + "')");
}

void AutoAcqWorld::exec(const QString& sql) {
  // Each call reopens the database. A failed open returns from exec alone, not from the test.
  auto db = testenv::openOrCreateDatabase(rv::settings().RvMdbPath);
  ASSERT_TRUE(db);
  const jet::Error err = db->execute(sql);
  EXPECT_FALSE(err) << sql.toStdString() << ": " << err.text.toStdString();
}

QStringList AutoAcqWorld::requests() {
  QStringList out;
  auto db = testenv::openOrCreateDatabase(rv::settings().RvMdbPath);
  if (!db) return out;
  jet::Error err;
  // ID is a COUNTER, so ordering by it gives insertion order, such as "4 05241111".
  auto rs = db->openRecordset("SELECT MODE, レースキー FROM PAT通信tbl ORDER BY ID", jet::RecordsetType::Snapshot, err);
  EXPECT_FALSE(err) << err.text.toStdString();
  if (!rs) return out;
  for (; !rs->eof(); rs->moveNext()) out << rs->value(0, err).toString() + " " + rs->value(1, err).toString();
  return out;
}

QStringList AutoAcqWorld::started() {
  QFile f(m_record);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromLocal8Bit(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

void AutoAcqWorld::at(const QDate& day, int h, int m, int s) { clock.set(QDateTime(day, QTime(h, m, s))); }

}  // namespace acqtest

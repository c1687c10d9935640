// A start after a weekly switch made by the demo data manager: steps 17 to
// 22 on real VOZA files, from the compaction to the resident process
// working off requests.
#include "RolloverPaths.h"
#include "startup/StartupSteps.h"
#include "suite/ResidentProcess.h"

#include "jet/Database.h"
#include "platform/IniFile.h"
#include "settings/AppSettings.h"
#include "platform/AppState.h"

#include "AddinStarts.h"
#include "FakeClocks.h"
#include "LogReader.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

using Next = rv::StepResult::Next;

// Days of the demo data: the week of the first start and the next one.
const QString kFirstToday = QStringLiteral("20240512");
// Both dates fall on the same weekday a week apart: DeRuz --init builds data up to the first, and
// "VOZA 0" later loads the week of the second.
const QString kNextWeekDay = QStringLiteral("20240519");

// DeRuz.exe gets 240 s; a timeout, crash or non-zero exit adds a non-fatal failure with its error
// output and returns false, so callers can assert on the result.
bool runDeRuz(const QStringList& args, const QString& workDir) {
  QProcess p;
  p.setWorkingDirectory(workDir);
  p.start(testenv::builtProgram(QStringLiteral("DeRuz.exe")), args);
  if (!p.waitForFinished(240000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    ADD_FAILURE() << "DeRuz.exe " << args.join(' ').toStdString() << ": "
                  << p.readAllStandardError().toStdString();
    return false;
  }
  return true;
}

// Gives 0 when stat fails; comparing inodes shows whether compaction replaced the file with a new
// one rather than rewriting it in place.
ino_t inodeOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// The resident process writes while the test reads: a statement that meets
// its lock is tried again, as the engine layer expects of its callers.
bool isLockError(const jet::Error& e) {
  // Only these four codes are retried; any other error ends the retry loop at once.
  return e.number == jet::kFileLocked || e.number == jet::kFileInUse ||
         e.number == jet::kLockViolation || e.number == jet::kBusy;
}

// Each try reopens the file, so it sees rows another process wrote since; lock errors are retried
// every 50 ms for up to 10 s, and the first pass does not sleep because err starts empty.
QVariant scalar(const QString& dbPath, const QString& sql) {
  QElapsedTimer t;
  t.start();
  jet::Error err;
  do {
    if (err) QThread::msleep(50);
    err = {};
    auto db = jet::Database::open(dbPath, err);
    // continue in a do-while jumps to the loop condition, so an error other than a lock ends the
    // loop and is reported.
    if (err) continue;
    auto rs = db->openRecordset(sql, jet::RecordsetType::Snapshot, err);
    if (err) continue;
    // An empty result leaves the loop with no error set, is reported as a failure with empty text,
    // and returns an invalid QVariant, which reads as 0.
    if (rs->eof()) break;
    const QVariant v = rs->value(0, err);
    if (!err) return v;
  } while (isLockError(err) && t.elapsed() < 10000);
  ADD_FAILURE() << sql.toStdString() << ": " << err.text.toStdString();
  return {};
}

// Same retry as scalar; an ASSERT failure returns only from this helper, not from the test.
void execute(const QString& dbPath, const QString& sql) {
  QElapsedTimer t;
  t.start();
  jet::Error err;
  do {
    if (err) QThread::msleep(50);
    err = {};
    auto db = jet::Database::open(dbPath, err);
    if (!err) err = db->execute(sql);
  } while (isLockError(err) && t.elapsed() < 10000);
  ASSERT_FALSE(err) << sql.toStdString() << ": " << err.text.toStdString();
}

class WeeklySwitch : public ::testing::Test {
 protected:
  // Runs once for the suite: one year of data up to kFirstToday, from seed 7, built into one VOZA
  // folder that every test then shares and changes.
  static void SetUpTestSuite() {
    vozaDir = testenv::freshDir(QStringLiteral("voza"));
    // The result is kept instead of asserted, so each SetUp can stop its test when the data could
    // not be built.
    ready = runDeRuz({QStringLiteral("--init"), vozaDir, QStringLiteral("--years"), QStringLiteral("1"),
                      QStringLiteral("--today"), kFirstToday, QStringLiteral("--seed"), QStringLiteral("7")},
                     vozaDir);
  }

  void SetUp() override {
    ASSERT_TRUE(ready);
    install = testenv::freshDir(QStringLiteral("install"));
    // The program runs in its install folder; the resident process finds
    // RV.mdb in the folder it inherits.
    previousDir = QDir::currentPath();
    // The current folder is restored in TearDown, since every later test and the process itself
    // depend on it.
    QDir::setCurrent(install);
    pointRolloverPathsAt(install, vozaDir);
    rv::AppSettings& s = rv::settings();
    s.VozaCodePath = vozaDir + QStringLiteral("/voza_code.mdb");
    s.RvMdbPath = install + QStringLiteral("/RV.mdb");
    // Three generations and DataBackup "1", so the backup step asks its question and keeps
    // generations.
    s.Sedai = 3;
    s.DataBackup = QStringLiteral("1");
    testenv::clearLog();
    // Files that already exist are kept: RODidod.mdb lives in the shared VOZA folder and survives
    // from earlier tests, while RVAnalyze.mdb is made anew in each fresh install folder.
    for (const QString& p : {s.KakeiMdbPath, s.AnalyzeMdbPath}) {
      if (QFile::exists(p)) continue;
      jet::Error err;
      auto db = jet::Database::create(p, err);
      ASSERT_FALSE(err) << err.text.toStdString();
      // A table of its own: a database without any is refused as a copy.
      ASSERT_FALSE(db->execute(QStringLiteral("CREATE TABLE 設定 (名前 TEXT(50))")));
      db->close();
    }
    makeWorkingDatabase();
  }

  // The resident process and every recorded add-in start are killed, so no process keeps the
  // shared VOZA files open into the next test.
  void TearDown() override {
    if (rv::residentProcess().processId > 0)
      ::kill(static_cast<pid_t>(rv::residentProcess().processId), SIGKILL);
    rv::residentProcess() = {};
    for (const QString& program : addinPrograms) testenv::killRecordedStarts(program);
    rv::appState() = rv::AppState{};
    rv::settings() = rv::AppSettings{};
    QDir::setCurrent(previousDir);
  }

  // RV.mdb with the request table and the links the steps use.
  void makeWorkingDatabase() {
    jet::Error err;
    auto db = jet::Database::create(rv::settings().RvMdbPath, err);
    ASSERT_FALSE(err) << err.text.toStdString();
    // The tests treat a request in PAT通信tbl as pending while its 処理日時 is null.
    ASSERT_FALSE(db->execute(QStringLiteral(
        "CREATE TABLE PAT通信tbl (ID COUNTER , MODE INTEGER, 年月日 TEXT(8), レースキー TEXT(8), "
        "式別 TEXT(50), 馬枠 TEXT(50), 金額 INTEGER, 処理日時 DATETIME ); ")));
    for (const char* table : {"Sアドイン管理", "T番組データ", "T競走馬データ", "T成績データ",
                              "T直前情報データ", "T払戻情報データ", "Tオッズ単複"}) {
      const QString name = QString::fromUtf8(table);
      // Each link has the same name as its table in voza_this.mdb.
      ASSERT_FALSE(db->createLink(name, rv::settings().VozaThisPath, name)) << table;
    }
    db->close();
  }

  // Race keys of one date in key order; an error ends the loop silently and returns what was read,
  // possibly nothing, so callers check for an empty list.
  QStringList raceKeysOf(const QString& date) {
    QStringList keys;
    jet::Error err;
    auto db = jet::Database::open(rv::settings().VozaThisPath, err);
    auto rs = db->openRecordset(QStringLiteral("SELECT レースキー FROM T番組データ WHERE 年月日 = '%1' ORDER BY レースキー").arg(date),
                                jet::RecordsetType::Snapshot, err);
    while (!err && rs && !rs->eof()) {
      keys << rs->value(0, err).toString();
      rs->moveNext();
    }
    return keys;
  }

  // Creates an empty file in the install folder; if it already exists, opening it write-only
  // truncates it.
  void touch(const QString& name) {
    QFile f(install + QLatin1Char('/') + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  bool exists(const QString& name) const { return QFile::exists(install + QLatin1Char('/') + name); }

  // Shared by every test in the suite and set once in SetUpTestSuite.
  static inline QString vozaDir;
  static inline bool ready = false;
  QString install, previousDir;
  QStringList addinPrograms;
  testenv::ScriptedPrompter prompter;
  testenv::ScopedPrompter scopedPrompter{prompter};
};

TEST_F(WeeklySwitch, StartAfterTheSwitchCompactsBacksUpCleansUpAndStartsPrograms) {
  const rv::AppSettings& s = rv::settings();
  const QStringList lastWeek = raceKeysOf(kFirstToday);
  ASSERT_FALSE(lastWeek.isEmpty());
  // Per-race files of last week: a bet file for the first race, a memo text and a memo .bak for
  // the second; lastWeek[1] needs two races, though only emptiness is checked.
  touch(QStringLiteral("RVBET") + lastWeek[0]);
  touch(QStringLiteral("RVMEMO") + lastWeek[1] + QStringLiteral(".txt"));
  touch(QStringLiteral("RVMEMO") + lastWeek[1] + QStringLiteral(".bak"));

  // The data manager loads the next week into the folder VOZA.INI names.
  ASSERT_TRUE(rv::iniWriteString(QStringLiteral("main"), QStringLiteral("DBDir"), vozaDir, rv::vozaIniPath()));
  ASSERT_TRUE(runDeRuz({QStringLiteral("VOZA"), QStringLiteral("0"), kNextWeekDay}, vozaDir));
  const QStringList thisWeek = raceKeysOf(kNextWeekDay);
  ASSERT_FALSE(thisWeek.isEmpty());
  // The switch must bring races whose keys differ from last week's first.
  ASSERT_FALSE(thisWeek.contains(lastWeek[0]));
  touch(QStringLiteral("RVBET") + thisWeek[0]);
  touch(QStringLiteral("RVMEMO") + thisWeek[0] + QStringLiteral(".txt"));

  // An add-in to start with the system, and one whose program is gone.
  const QString addin = install + QStringLiteral("/BetHelper.exe");
  ASSERT_TRUE(testenv::installStartRecorder(addin));
  addinPrograms << addin;
  // Three add-in rows: a program that is gone, a recorder that marks its start, and RVHensa at an
  // old path.
  execute(s.VozaThisPath, QStringLiteral("INSERT INTO Sアドイン管理 (ソフトID, 名称, パス, 買い目出力) "
                                         "VALUES ('AGone', '消えたソフト', '%1/Gone.exe', '1')").arg(install));
  execute(s.VozaThisPath, QStringLiteral("INSERT INTO Sアドイン管理 (ソフトID, 名称, パス, 買い目出力) "
                                         "VALUES ('BetHelper', '買い目ソフト', '%1', '1')").arg(addin));
  execute(s.VozaThisPath, QStringLiteral("INSERT INTO Sアドイン管理 (ソフトID, 名称, パス, 買い目出力) "
                                         "VALUES ('RVHensa', '偏差値', 'C:/old/RVHensa.exe', '0')"));

  // The resident stand-in, installed beside the program.
  ASSERT_TRUE(QFile::copy(testenv::builtProgram(QStringLiteral("ZUVeru.exe")),
                          install + QStringLiteral("/ZUVeru.exe")));
  QFile(install + QStringLiteral("/ZUVeru.exe")).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // The clock stands on the new week's race day, so the resident process step finds races today.
  testenv::FakeClock clock(QDateTime(QDate::fromString(kNextWeekDay, QStringLiteral("yyyyMMdd")), QTime(9, 0)));
  testenv::ScopedClock scopedClock(clock);

  // The inode and the race count are taken before compaction to compare with after it.
  const ino_t inodeBefore = inodeOf(s.VozaThisPath);
  const long long racesBefore = scalar(s.VozaThisPath, QStringLiteral("SELECT COUNT(*) FROM T番組データ")).toLongLong();
  // The one Yes answers the backup question of step 18.
  prompter.queue(rv::MsgAnswer::Yes);
  const rv::RolloverState switched{true};

  // 17: compaction.
  EXPECT_EQ(rv::CompactAfterSwitchStep(switched).next, Next::Continue);
  // A new inode shows the file was replaced; the work file voza_thisWK.MDB must be gone, and the
  // races must all still be there.
  EXPECT_NE(inodeOf(s.VozaThisPath), inodeBefore);
  EXPECT_FALSE(QFile::exists(vozaDir + QStringLiteral("/voza_thisWK.MDB")));
  EXPECT_EQ(scalar(s.VozaThisPath, QStringLiteral("SELECT COUNT(*) FROM T番組データ")).toLongLong(), racesBefore);

  // 18: generation backup on Yes.
  const rv::StepResult backup = rv::GenerationBackupStep(switched);
  EXPECT_EQ(backup.next, Next::Continue);
  EXPECT_FALSE(backup.error) << backup.error.text.toStdString();
  // Steps 17 and 18 together must show exactly one box.
  ASSERT_EQ(prompter.boxes().size(), 1);
  EXPECT_TRUE(prompter.lastBox().text.contains(QStringLiteral("VOZA過去分データの保存ディスクの情報\nドライブ ")));
  for (const QString& p : {s.AnalyzeMdbPath, s.KakeiMdbPath, s.VozaThisPath, s.VozaDataPath}) {
    EXPECT_TRUE(QFile::exists(p + QStringLiteral(".001"))) << p.toStdString();
    // Equal sizes stand for equal copies here, since these are real VOZA files.
    EXPECT_EQ(QFileInfo(p + QStringLiteral(".001")).size(), QFileInfo(p).size()) << p.toStdString();
  }

  // 19 and 20: ".bak" copies and per-race files.
  EXPECT_FALSE(rv::BakCopiesStep().error);
  EXPECT_EQ(QFileInfo(s.VozaThisPath + QStringLiteral(".bak")).size(), QFileInfo(s.VozaThisPath).size());
  EXPECT_TRUE(QFile::exists(s.AnalyzeMdbPath + QStringLiteral(".bak")));
  EXPECT_FALSE(rv::CleanUpRaceFilesStep().error);
  // Cleanup removes last week's bet file and memo text but keeps the memo .bak and every file of
  // this week.
  EXPECT_FALSE(exists(QStringLiteral("RVBET") + lastWeek[0]));
  EXPECT_FALSE(exists(QStringLiteral("RVMEMO") + lastWeek[1] + QStringLiteral(".txt")));
  EXPECT_TRUE(exists(QStringLiteral("RVMEMO") + lastWeek[1] + QStringLiteral(".bak")));
  EXPECT_TRUE(exists(QStringLiteral("RVBET") + thisWeek[0]));
  EXPECT_TRUE(exists(QStringLiteral("RVMEMO") + thisWeek[0] + QStringLiteral(".txt")));

  // 21: the resident process, since the day has races.
  EXPECT_FALSE(rv::ResidentProcessStep().error);
  const qint64 resident = rv::residentProcess().processId;
  ASSERT_GT(resident, 0);

  // 22: add-in rows, and the add-in started although another one is missing.
  const rv::StepResult addins = rv::AddinsStep();
  EXPECT_EQ(addins.next, Next::Continue);
  EXPECT_FALSE(addins.error) << addins.error.text.toStdString();
  // The add-in step writes rows for RVView and RODidod with paths in the install folder and
  // deletes the RVHensa row.
  EXPECT_EQ(scalar(s.VozaThisPath, QStringLiteral("SELECT パス FROM Sアドイン管理 WHERE ソフトID = 'RVView'")).toString(),
            install + QStringLiteral("/RVView.exe"));
  EXPECT_EQ(scalar(s.VozaThisPath, QStringLiteral("SELECT パス FROM Sアドイン管理 WHERE ソフトID = 'RODidod'")).toString(),
            install + QStringLiteral("/RODidod.exe"));
  EXPECT_EQ(scalar(s.VozaThisPath, QStringLiteral("SELECT COUNT(*) FROM Sアドイン管理 WHERE ソフトID = 'RVHensa'")).toInt(), 0);
  // The missing Gone.exe is logged under Main without stopping the other add-in from starting.
  EXPECT_TRUE(testenv::logContains(QStringLiteral("Main"), QStringLiteral("Gone.exe")));
  QElapsedTimer t;
  t.start();
  while (!QFile::exists(addin + QStringLiteral(".started")) && t.elapsed() < 5000) QThread::msleep(20);
  EXPECT_TRUE(QFile::exists(addin + QStringLiteral(".started")));

  // The resident process works off odds, weights and payout requests; a
  // betting request (MODE 5) is not its business here and stays pending, and
  // a race that is not in the week is done with nothing to fetch.
  const QString race = thisWeek[0];
  // Modes 4, 6 and 7 for a week's race, mode 5 that stays pending, and a mode 4 request for a race
  // key not in the week, six requests in all.
  for (int mode : {4, 5, 6, 7})
    execute(s.RvMdbPath, QStringLiteral("INSERT INTO PAT通信tbl (MODE, レースキー) VALUES (%1, '%2')").arg(mode).arg(race));
  execute(s.RvMdbPath, QStringLiteral("INSERT INTO PAT通信tbl (MODE, レースキー) VALUES (4, '99999999')"));
  const QString pendingSql = QStringLiteral("SELECT COUNT(*) FROM PAT通信tbl WHERE 処理日時 Is Null");
  t.restart();
  while (scalar(s.RvMdbPath, pendingSql).toInt() > 1 && t.elapsed() < 15000) QThread::msleep(100);
  EXPECT_EQ(scalar(s.RvMdbPath, pendingSql).toInt(), 1);
  EXPECT_EQ(scalar(s.RvMdbPath, QStringLiteral("SELECT MODE FROM PAT通信tbl WHERE 処理日時 Is Null")).toInt(), 5);
  // Runners are the race's horses whose 取消フラグ is null or not '1'; each must end up with a Tオッズ単複
  // row where 単勝オッズ is above 1 and a T直前情報データ row where 直前馬体重 is at least 420.
  const int runners = scalar(s.VozaThisPath, QStringLiteral("SELECT COUNT(*) FROM T競走馬データ WHERE レースキー = '%1' "
                                                             "AND (取消フラグ Is Null OR 取消フラグ <> '1')").arg(race)).toInt();
  EXPECT_GT(runners, 0);
  EXPECT_EQ(scalar(s.VozaThisPath, QStringLiteral("SELECT COUNT(*) FROM Tオッズ単複 WHERE レースキー = '%1' "
                                                 "AND 単勝オッズ > 1").arg(race)).toInt(), runners);
  EXPECT_EQ(scalar(s.VozaThisPath, QStringLiteral("SELECT COUNT(*) FROM T直前情報データ WHERE レースキー = '%1' "
                                                 "AND 直前馬体重 >= 420").arg(race)).toInt(), runners);

  // Once the day's results are in, a payout request fills the day's payouts.
  ASSERT_TRUE(runDeRuz({QStringLiteral("SEC"), QStringLiteral("0"), kNextWeekDay}, vozaDir));
  execute(s.VozaThisPath, QStringLiteral("DELETE * FROM T払戻情報データ"));
  // The number of races of the day that have a row with 着順 '01'.
  const int finished = scalar(s.VozaThisPath, QStringLiteral("SELECT COUNT(*) FROM T成績データ WHERE 年月日 = '%1' "
                                                              "AND 着順 = '01'").arg(kNextWeekDay)).toInt();
  ASSERT_GT(finished, 0);
  // The seventh request; the payout rows of the day must then match the finished races, and only
  // the mode 5 request stays pending.
  execute(s.RvMdbPath, QStringLiteral("INSERT INTO PAT通信tbl (MODE, レースキー) VALUES (7, '%1')").arg(race));
  t.restart();
  while (scalar(s.RvMdbPath, pendingSql).toInt() > 1 && t.elapsed() < 15000) QThread::msleep(100);
  EXPECT_EQ(scalar(s.VozaThisPath, QStringLiteral("SELECT COUNT(*) FROM T払戻情報データ WHERE 年月日 = '%1' "
                                                 "AND 単勝払戻1 >= 100").arg(kNextWeekDay)).toInt(), finished);
  EXPECT_EQ(scalar(s.RvMdbPath, QStringLiteral("SELECT COUNT(*) FROM PAT通信tbl")).toInt(), 6);

  // "END" stops it well within the bound.
  t.restart();
  // Default bound; the program must end on the stop request itself, with no log entry.
  rv::StopResidentProcess();
  EXPECT_LT(t.elapsed(), 5000);
  EXPECT_NE(::kill(static_cast<pid_t>(resident), 0), 0);
  EXPECT_FALSE(testenv::logContains(QStringLiteral("StopResidentProcess"), QString()));
}

}  // namespace

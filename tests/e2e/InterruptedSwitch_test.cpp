// Real starts of RVMain killed at chosen points of the weekly switch
// (RV_TEST_KILL_AT, see platform/KillPoint.h) or of the past deviation run,
// or stopped by a full disk: the move of last week's scores is all or
// nothing, a switch that a kill or a full disk interrupted after the move is
// finished by the next start with its compaction and backup question, and a
// past run that did not finish is told and run again.
#include "DemoInstall.h"
#include "TestEnvironment.h"

#include "jet/Database.h"
#include "platform/IniFile.h"
#include "settings/AppSettings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kFirstWeek = QStringLiteral("20240512");
const QString kNextWeek = QStringLiteral("20240519");
const QString kBackupQuestion = QStringLiteral("週替わり処理が行われたようです");

ino_t inodeOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

class InterruptedSwitch : public DemoInstallTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(makeInstall(kFirstWeek));
  }

  StartRun start(const QString& killAt = QString(), qint64 limitBytes = 0) {
    return startRVMain(install, {killAt, limitBytes, {}});
  }

  long long scalar(const QString& sql) {
    jet::Error err;
    auto db = jet::Database::open(install + QStringLiteral("/RV.mdb"), err);
    if (err) {
      ADD_FAILURE() << err.text.toStdString();
      return -1;
    }
    auto rs = db->openRecordset(sql, jet::RecordsetType::Snapshot, err);
    if (err || rs->eof()) {
      ADD_FAILURE() << sql.toStdString() << ": " << err.text.toStdString();
      return -1;
    }
    return rs->value(0, err).toLongLong();
  }
  // Scores whose race has left the current week, still in the current table.
  long long goneScores() {
    return scalar(QStringLiteral("SELECT Count(*) FROM 偏差値（ＩＤＭ） LEFT JOIN T番組データ "
                                 "ON 偏差値（ＩＤＭ）.レースキー = T番組データ.レースキー WHERE T番組データ.レースキー Is Null"));
  }
  long long pastScores() {
    long long sum = 0;
    for (const char* t : {"偏差値（ＩＤＭ・過去分）", "偏差値（前日情報・過去分）", "偏差値（激走指数・過去分）",
                          "偏差値（直前情報・過去分）"})
      sum += scalar(QStringLiteral("SELECT Count(*) FROM ") + QString::fromUtf8(t));
    return sum;
  }
  QString marker() const { return install + QStringLiteral("/RVWeekSwitch.pending"); }
  QStringList mainLog() const {
    QFile f(install + QStringLiteral("/RV.log"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines;
    for (const QByteArray& line : f.readAll().split('\n'))
      if (line.contains("\tMain\t")) lines << QString::fromUtf8(line);
    return lines;
  }
};

TEST_F(InterruptedSwitch, AKilledSwitchIsAllOrNothingAndTheNextStartFinishesIt) {
  const StartRun first = start();
  ASSERT_FALSE(first.killed);
  ASSERT_EQ(first.exitCode, 0) << first.output.toStdString();
  ASSERT_TRUE(testenv::runDemoDataManager({QStringLiteral("VOZA"), QStringLiteral("0"), kNextWeek}, voza));
  const long long gone = goneScores();
  const long long past = pastScores();
  ASSERT_GT(gone, 0);

  // Killed between the copies into the past tables and the deletions:
  // nothing has moved, and no switch is on record.
  ASSERT_TRUE(start(QStringLiteral("ClearHensa.copied")).killed);
  EXPECT_EQ(goneScores(), gone);
  EXPECT_EQ(pastScores(), past);
  EXPECT_FALSE(QFileInfo::exists(marker()));

  // Killed right after the move committed: the scores have moved once, and
  // the switch is on record although no start can see it in the scores.
  ASSERT_TRUE(start(QStringLiteral("Rollover.moved")).killed);
  EXPECT_EQ(goneScores(), 0);
  const long long moved = pastScores();
  EXPECT_GT(moved, past);
  EXPECT_TRUE(QFileInfo::exists(marker()));
  const ino_t beforeCompaction = inodeOf(voza + QStringLiteral("/voza_this.mdb"));
  // A copy that a killed process left half-written.
  const pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ::waitpid(dead, nullptr, 0);
  const QString halfCopy = voza + QStringLiteral("/voza_data.mdb.001.%1.copying").arg(dead);
  {
    QFile f(halfCopy);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
  }

  // The next start finishes the switch: compaction, the backup question
  // (answered with its default, Yes), the new generations.
  const StartRun resumed = start();
  ASSERT_FALSE(resumed.killed);
  EXPECT_EQ(resumed.exitCode, 0) << resumed.output.toStdString();
  EXPECT_EQ(resumed.output.count(kBackupQuestion), 1) << resumed.output.toStdString();
  EXPECT_TRUE(mainLog().filter(QStringLiteral("中断された週替わり処理を再開します")).size() == 1)
      << mainLog().join(QLatin1Char('\n')).toStdString();
  EXPECT_NE(inodeOf(voza + QStringLiteral("/voza_this.mdb")), beforeCompaction);
  for (const QString& file : {voza + QStringLiteral("/voza_this.mdb"), voza + QStringLiteral("/voza_data.mdb"),
                              install + QStringLiteral("/RVAnalyze.mdb")})
    EXPECT_TRUE(QFileInfo::exists(file + QStringLiteral(".001"))) << file.toStdString();
  EXPECT_FALSE(QFileInfo::exists(marker()));
  EXPECT_FALSE(QFileInfo::exists(halfCopy));
  EXPECT_EQ(pastScores(), moved);

  // Once finished, the switch is over.
  const StartRun after = start();
  EXPECT_EQ(after.exitCode, 0) << after.output.toStdString();
  EXPECT_FALSE(after.output.contains(kBackupQuestion));
  EXPECT_FALSE(QFileInfo::exists(voza + QStringLiteral("/voza_this.mdb.002")));
}

}  // namespace

namespace {

TEST_F(InterruptedSwitch, AGenerationWithoutRoomIsToldAndWrittenByALaterStart) {
  ASSERT_EQ(start().exitCode, 0);
  ASSERT_TRUE(testenv::runDemoDataManager({QStringLiteral("VOZA"), QStringLiteral("0"), kNextWeek}, voza));
  // Room for every file the start writes but the copy of the past data.
  const QString data = voza + QStringLiteral("/voza_data.mdb");
  const qint64 limit = QFileInfo(data).size() - 1;
  for (const QString& other : {voza + QStringLiteral("/voza_this.mdb"), install + QStringLiteral("/RVHensaD.mdb"),
                               install + QStringLiteral("/RV.mdb"), install + QStringLiteral("/RVAnalyze.mdb")})
    ASSERT_LT(QFileInfo(other).size() * 2, limit) << other.toStdString();

  const StartRun full = start(QString(), limit);
  EXPECT_EQ(full.exitCode, 0) << full.output.toStdString();
  EXPECT_TRUE(full.output.contains(QStringLiteral("ディスクの空き容量が不足しているため、バックアップを作成できませんでした。（") +
                                   data + QStringLiteral(".001）\n空き容量: ")))
      << full.output.toStdString();
  EXPECT_TRUE(full.output.contains(QStringLiteral("\n必要な容量: "))) << full.output.toStdString();
  EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral(".001")));
  EXPECT_TRUE(QFileInfo::exists(voza + QStringLiteral("/voza_this.mdb.001")));
  EXPECT_TRUE(QFileInfo::exists(marker()));

  // With room, the next start asks again and writes only what is missing.
  const StartRun resumed = start();
  EXPECT_EQ(resumed.exitCode, 0) << resumed.output.toStdString();
  EXPECT_EQ(resumed.output.count(kBackupQuestion), 1) << resumed.output.toStdString();
  EXPECT_TRUE(QFileInfo::exists(data + QStringLiteral(".001")));
  EXPECT_FALSE(QFileInfo::exists(voza + QStringLiteral("/voza_this.mdb.002")));
  EXPECT_FALSE(QFileInfo::exists(marker()));
}

// The past deviation run as the menu command runs it, in the install folder.
QString runPastRun(const QString& install, const QString& killAt = QString()) {
  QProcess p;
  p.setWorkingDirectory(install);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (!killAt.isEmpty()) env.insert(QStringLiteral("RV_TEST_KILL_AT"), killAt);
  p.setProcessEnvironment(env);
  p.start(testenv::helperProgram(QStringLiteral("past_run")), {});
  if (!p.waitForFinished(240000)) {
    p.kill();
    p.waitForFinished();
    return QStringLiteral("hung");
  }
  if (p.exitStatus() == QProcess::CrashExit) return QStringLiteral("killed");
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

const QString kInterrupted = QStringLiteral("前回の過去分偏差値計算が中断されました");

TEST_F(InterruptedSwitch, AKilledPastRunIsToldAndRunAgainByTheNextStart) {
  ASSERT_EQ(start().exitCode, 0);
  ASSERT_EQ(runPastRun(install), QStringLiteral("result: done"));
  const long long full = pastScores();
  ASSERT_GT(full, 0);
  const QString record = install + QStringLiteral("/RVHensaKako.pending");
  EXPECT_FALSE(QFileInfo::exists(record));

  // Killed with the statistics refilled and one past score table of four:
  // the run is on record.
  ASSERT_EQ(runPastRun(install, QStringLiteral("CalcHensaKako.step5")), QStringLiteral("killed"));
  EXPECT_LT(pastScores(), full);
  EXPECT_TRUE(QFileInfo::exists(record));

  // The next start says so and runs it again; killed right after its
  // deletions, it leaves the record for the start after.
  const StartRun killedRerun = start(QStringLiteral("CalcHensaKako.deleted"));
  ASSERT_TRUE(killedRerun.killed);
  EXPECT_TRUE(killedRerun.output.contains(kInterrupted)) << killedRerun.output.toStdString();
  EXPECT_EQ(pastScores(), 0);
  EXPECT_TRUE(QFileInfo::exists(record));

  const StartRun rerun = start();
  EXPECT_EQ(rerun.exitCode, 0) << rerun.output.toStdString();
  EXPECT_EQ(rerun.output.count(kInterrupted), 1) << rerun.output.toStdString();
  EXPECT_EQ(pastScores(), full);
  EXPECT_FALSE(QFileInfo::exists(record));
  EXPECT_EQ(mainLog().filter(kInterrupted).size(), 2);

  const StartRun after = start();
  EXPECT_FALSE(after.output.contains(kInterrupted));
}

}  // namespace

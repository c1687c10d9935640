// Start-up steps 13 to 16: status texts, "Main" log lines, the debug-mode
// skips, the missing work table and a score move on a full disk.
#include "DeviationFixture.h"

#include "LogReader.h"
#include "jet/Database.h"
#include "deviation/HensaIndices.h"
#include "settings/AppSettings.h"
#include "platform/AppState.h"
#include "startup/StartupSteps.h"
#include "startup/WeeklySwitchMarker.h"

#include <QFileInfo>

#include <csignal>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace devtest {
namespace {

class DeviationStepsTest : public DeviationWorld {
 protected:
  void SetUp() override {
    DeviationWorld::SetUp();
    rv::appState().InstallDir = m_dir + QLatin1Char('/');
    buildWorld();
    testenv::clearLog();
    addCurrentRace(QStringLiteral("01241101"), QStringLiteral("20240512"));
    for (int i = 1; i <= 3; ++i)
      addCurrentRunner({QStringLiteral("01241101"), QStringLiteral("0%1").arg(i), 40.0 + 7 * i, 10.0 * i, 30.0 + i});
    // Scores of a race of last week.
    exec(m_hensa, QStringLiteral("INSERT INTO 偏差値（ＩＤＭ） (レースキー, 馬番, 競走成績キー, ＩＤＭ偏差値) VALUES ('01240808', '01', 'k', 52)"));
  }
  QStringList mainLines() {
    QStringList out;
    for (const testenv::LogEntry& e : testenv::logEntries())
      if (e.source == QStringLiteral("Main")) out << e.text;
    return out;
  }
};

TEST_F(DeviationStepsTest, CurrentWeekRunsAndRolloverWithTextsAndLogLines) {
  EXPECT_EQ(rv::CurrentDeviationStep().next, rv::StepResult::Next::Continue);
  EXPECT_EQ(m_prompter.statuses(),
            (QStringList{QStringLiteral("偏差値計算中です"), QStringLiteral("偏差値計算中です\nIDM偏差値"),
                         QStringLiteral("偏差値計算中です\n前日偏差値"), QStringLiteral("偏差値計算中です\n激走偏差値"),
                         QStringLiteral("偏差値計算中です\n直前偏差値"), QStringLiteral("偏差値計算を終了しました")}));
  EXPECT_EQ(count(m_hensa, QStringLiteral("偏差値（ＩＤＭ）")), 4);
  EXPECT_EQ(count(m_hensa, QStringLiteral("偏差値（前日情報）")), 3);

  m_prompter.clear();
  rv::RolloverState state;
  EXPECT_EQ(rv::RolloverDetectionStep(state).next, rv::StepResult::Next::Continue);
  EXPECT_TRUE(state.WeekChanged);
  EXPECT_EQ(count(m_hensa, QStringLiteral("偏差値（ＩＤＭ・過去分）")), 1);
  EXPECT_EQ(m_prompter.statuses(), (QStringList{QStringLiteral("先週までの偏差値データを移動しています"),
                                                QStringLiteral("起動処理中です。しばらくお待ちください")}));
  EXPECT_EQ(mainLines(), (QStringList{QStringLiteral("偏差値計算開始します"), QStringLiteral("偏差値計算を終了しました"),
                                      QStringLiteral("先週までの偏差値データを移動します"),
                                      QStringLiteral("先週までの偏差値データを移動しました")}));

  // The switch is on record until its last step has run: a start that
  // ended before that finishes it, although no score is left to move.
  EXPECT_TRUE(QFileInfo(rv::weeklySwitchMarkerPath()).isFile());
  rv::RolloverState resumed;
  EXPECT_FALSE(rv::RolloverDetectionStep(resumed).error);
  EXPECT_TRUE(resumed.WeekChanged);
  EXPECT_TRUE(resumed.Resumed);
  EXPECT_EQ(count(m_hensa, QStringLiteral("偏差値（ＩＤＭ・過去分）")), 1);
  EXPECT_TRUE(mainLines().last().startsWith(QStringLiteral("中断された週替わり処理を再開します")));
  rv::settings().DataBackup = QStringLiteral("0");
  EXPECT_EQ(rv::GenerationBackupStep(resumed).next, rv::StepResult::Next::Continue);
  EXPECT_FALSE(QFileInfo::exists(rv::weeklySwitchMarkerPath()));

  // The next start finds nothing to move.
  rv::RolloverState next;
  EXPECT_FALSE(rv::RolloverDetectionStep(next).error);
  EXPECT_FALSE(next.WeekChanged);
}

// A move that finds the disk full is rolled back and ends the start-up with
// the disk-full error (shown to the user by the start-up), so that a start
// with room makes it; it is no silent "no switch".
TEST_F(DeviationStepsTest, AScoreMoveWithoutRoomEndsTheStartWithTheDiskFullError) {
  // Enough scores of last week that their move needs more pages than the limit leaves.
  {
    jet::Error err;
    auto db = jet::Database::open(m_hensa, err);
    ASSERT_FALSE(err) << err.text.toStdString();
    ASSERT_FALSE(db->beginTrans());
    for (int i = 2; i <= 400; ++i)
      ASSERT_FALSE(db->execute(QStringLiteral("INSERT INTO 偏差値（ＩＤＭ） (レースキー, 馬番, 競走成績キー, ＩＤＭ偏差値) "
                                              "VALUES ('%1', '01', 'k%1', 52)")
                                   .arg(1240808 + i * 100, 8, 10, QLatin1Char('0'))));
    ASSERT_FALSE(db->commitTrans());
    db->close();
  }
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit fileSize{40000, 40000};  // room for the log's index, not for the move
    ::setrlimit(RLIMIT_FSIZE, &fileSize);
    rv::RolloverState state;
    const rv::StepResult r = rv::RolloverDetectionStep(state);
    // The file that found no room is the deviation database behind the links.
    ::_exit(r.error.number == jet::kDiskFull && r.error.file == QFileInfo(m_hensa).absoluteFilePath() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(count(m_hensa, QStringLiteral("偏差値（ＩＤＭ・過去分）")), 0);
  EXPECT_EQ(count(m_hensa, QStringLiteral("偏差値（ＩＤＭ）")), 400);

  rv::RolloverState withRoom;
  EXPECT_FALSE(rv::RolloverDetectionStep(withRoom).error);
  EXPECT_TRUE(withRoom.WeekChanged);
  EXPECT_EQ(count(m_hensa, QStringLiteral("偏差値（ＩＤＭ・過去分）")), 400);
}

TEST_F(DeviationStepsTest, DebugModeSkipsRunsAndNeverDetectsASwitch) {
  // Not even one that an earlier start left unfinished: its record stays.
  QString error;
  ASSERT_TRUE(rv::writeWeeklySwitchMarker({}, error)) << error.toStdString();
  rv::appState().DebugMode = true;
  rv::RolloverState state;
  rv::CurrentDeviationStep();
  rv::RolloverDetectionStep(state);
  rv::GenerationBackupStep(state);
  EXPECT_FALSE(state.WeekChanged);
  EXPECT_TRUE(QFileInfo(rv::weeklySwitchMarkerPath()).isFile());
  EXPECT_EQ(count(m_hensa, QStringLiteral("偏差値（ＩＤＭ）")), 1);
  EXPECT_EQ(count(m_hensa, QStringLiteral("偏差値（ＩＤＭ・過去分）")), 0);
  EXPECT_TRUE(m_prompter.statuses().isEmpty());
  EXPECT_TRUE(mainLines().isEmpty());
}

TEST_F(DeviationStepsTest, WorkTableIsDroppedAndItsAbsenceDoesNotStopTheStartUp) {
  exec(m_rv, QStringLiteral("CREATE TABLE 今週データ (レースキー TEXT(8))"));
  rv::StepResult r = rv::DropWorkTableStep();
  EXPECT_FALSE(r.error) << r.error.text.toStdString();
  EXPECT_EQ(columns(m_rv, QStringLiteral("今週データ")), QStringList());

  r = rv::DropWorkTableStep();
  EXPECT_EQ(r.next, rv::StepResult::Next::Continue);
  EXPECT_TRUE(r.error);
  EXPECT_TRUE(rv::isIgnorableStartupError(r.error)) << r.error.number;
}

TEST_F(DeviationStepsTest, PastCheckRaisesEngineFailures) {
  EXPECT_FALSE(rv::PastDeviationStep().error);
  rv::settings().RvMdbPath = m_dir + QStringLiteral("/missing/RV.mdb");
  const rv::StepResult r = rv::PastDeviationStep();
  EXPECT_TRUE(r.error);
  EXPECT_FALSE(rv::isIgnorableStartupError(r.error));
}

}  // namespace
}  // namespace devtest

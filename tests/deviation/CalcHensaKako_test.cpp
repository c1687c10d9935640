// CalcHensaKako and the two Tools-menu commands on the small world.
#include "DeviationFixture.h"

#include "FakeClocks.h"
#include "LogReader.h"
#include "deviation/CalcHensa.h"
#include "deviation/CalcHensaKako.h"
#include "deviation/HensaIndices.h"
#include "deviation/HensaMenuCommands.h"
#include "deviation/HensaTables.h"
#include "jet/Database.h"
#include "settings/AppSettings.h"

#include <QFile>

namespace devtest {
namespace {

// Completion message of the past-week batch; the failure tests check it never appears, and the
// elapsed-time test expects it followed by a newline and the elapsed time.
const QString kKakoDone = QStringLiteral("偏差値（過去分）一括計算が終了しました");

// A clock that reads `start` the first time and `start` + `later` ever after,
// whatever else reads it in between.
class OnceThenLaterClock : public rv::Clock {
 public:
  explicit OnceThenLaterClock(qint64 later) : m_later(later) {}
  // The first call returns m_start and every later call returns m_start plus m_later seconds, so
  // the elapsed time a command computes is exactly m_later, however many reads happen in between.
  QDateTime now() const override { return m_read++ == 0 ? m_start : m_start.addSecs(m_later); }

 private:
  // The start is 30 seconds before midnight, so with m_later = 65 the second reading falls on the
  // next day at 00:00:35; the elapsed text must still be 00:01:05.
  QDateTime m_start{QDate(2024, 5, 12), QTime(23, 59, 30)};
  qint64 m_later;
  // Mutable so that the const now() can count its reads.
  mutable int m_read = 0;
};

// Fixture with one scored current race, two past races and two stale past IDM rows that a past run
// has to clear.
class CalcHensaKakoTest : public DeviationWorld {
 protected:
  void SetUp() override {
    DeviationWorld::SetUp();
    buildWorld();
    testenv::clearLog();
    // Current week: one race, already scored.
    addCurrentRace(QStringLiteral("01241101"), QStringLiteral("20240512"));
    // IDM values 47, 54 and 61, so this race's mean is 54; the current-week test relies on both
    // numbers.
    for (int i = 1; i <= 3; ++i)
      addCurrentRunner({QStringLiteral("01241101"), QStringLiteral("0%1").arg(i), 40.0 + 7 * i, 10.0 * i, 30.0 + i});
    // Scores the current week first, so a past run has three current IDM rows that it must leave
    // alone.
    rv::CalcHensa(QStringLiteral("ALL"));
    // Past: two races; the second has a last-minute mean of 0.
    addPastRace(QStringLiteral("06240101"), QStringLiteral("20240106"));
    addPastRace(QStringLiteral("06240102"), QStringLiteral("20240106"));
    const double idm[] = {45, 58, 63, 70, 49};
    for (int i = 0; i < 5; ++i) {
      addPastRunner({QStringLiteral("06240101"), QStringLiteral("0%1").arg(i + 1), idm[i], 5.0 * i, 60.0 - i});
      // Last-minute values are 20 + 3·i², which gives 20, 23, 32, 47 and 68.
      addPastLastMinute(QStringLiteral("06240101"), QStringLiteral("0%1").arg(i + 1), 20.0 + 3 * i * i);
    }
    addPastRunner({QStringLiteral("06240102"), QStringLiteral("01"), 50.0, 1.0, 2.0});
    addPastRunner({QStringLiteral("06240102"), QStringLiteral("02"), 52.0, 3.0, 4.0});
    // With -5 and +5 this race's last-minute mean is (−5 + 5) / 2 = 0, the case the past run skips
    // for 直前.
    addPastLastMinute(QStringLiteral("06240102"), QStringLiteral("01"), -5.0);
    addPastLastMinute(QStringLiteral("06240102"), QStringLiteral("02"), 5.0);
    // Stale past rows that the run must replace.
    exec(m_hensa, QStringLiteral("INSERT INTO 偏差値（ＩＤＭ・過去分） (レースキー, 馬番, 競走成績キー, ＩＤＭ偏差値) VALUES ('06240101', '01', 'old', 99)"));
    // A race with no past source data; the total of 7 rows (5 + 2 runners) shows it was removed.
    exec(m_hensa, QStringLiteral("INSERT INTO 偏差値（ＩＤＭ・過去分） (レースキー, 馬番, 競走成績キー, ＩＤＭ偏差値) VALUES ('05230101', '01', 'old', 98)"));
  }
};

TEST_F(CalcHensaKakoTest, RecomputesPastRacesFromNothing) {
  const long long currentScores = count(m_hensa, QStringLiteral("偏差値（ＩＤＭ）"));
  ASSERT_EQ(currentScores, 3);
  // CalcHensaKako is called directly here, without the menu command's confirmation.
  ASSERT_EQ(rv::CalcHensaKako(), rv::HensaKakoOutcome::Done);

  // Statistics hold the past races only.
  EXPECT_EQ(rows(m_hensa, QStringLiteral("SELECT レースキー FROM レース単位情報（ＩＤＭ） ORDER BY レースキー")),
            (QList<QStringList>{{"06240101"}, {"06240102"}}));
  const QMap<QString, double> idm = scores(QStringLiteral("偏差値（ＩＤＭ・過去分）"), QStringLiteral("ＩＤＭ偏差値"));
  // 5 runners from the first race plus 2 from the second; neither stale row survives.
  EXPECT_EQ(idm.size(), 7);
  EXPECT_NEAR(idm.value(QStringLiteral("06240101/01")), expectedScore(45, {45, 58, 63, 70, 49}), 1e-3);
  EXPECT_NEAR(idm.value(QStringLiteral("06240101/04")), expectedScore(70, {45, 58, 63, 70, 49}), 1e-3);
  EXPECT_NEAR(idm.value(QStringLiteral("06240102/02")), expectedScore(52, {50, 52}), 1e-3);
  // The expected result key is the race key, then the horse number, then six zeros.
  EXPECT_EQ(rows(m_hensa, QStringLiteral("SELECT 競走成績キー FROM 偏差値（ＩＤＭ・過去分） WHERE レースキー = '06240101' AND 馬番 = '01'")),
            (QList<QStringList>{{"0624010101000000"}}));
  // 直前: the race whose stored mean is 0 is left out.
  const QMap<QString, double> ty = scores(QStringLiteral("偏差値（直前情報・過去分）"), QStringLiteral("直前偏差値"));
  // Only the five runners of 06240101 are kept, because 06240102 has a last-minute mean of 0.
  EXPECT_EQ(ty.size(), 5);
  EXPECT_FALSE(ty.contains(QStringLiteral("06240102/01")));
  // 激走 and 前日 have no zero-mean exclusion, so both races count and all 7 runners are scored.
  EXPECT_EQ(count(m_hensa, QStringLiteral("偏差値（激走指数・過去分）")), 7);
  EXPECT_EQ(count(m_hensa, QStringLiteral("偏差値（前日情報・過去分）")), 7);
  // The current week's scores are not touched.
  EXPECT_EQ(count(m_hensa, QStringLiteral("偏差値（ＩＤＭ）")), currentScores);
  // The result-key indexes are there again after the refill.
  for (const rv::HensaIndex& ix : rv::hensaIndicesTableOrder())
    EXPECT_EQ(indexedColumns(m_hensa, ix.pastScoreTable()), QStringList{QStringLiteral("競走成績キー")});

  QStringList steps;
  for (const QString& s : m_prompter.statuses())
    if (s.startsWith(QStringLiteral("偏差値（過去分）一括計算中です。しばらくお待ちください。("))) steps << s.right(5);
  EXPECT_EQ(steps, (QStringList{"(1/8)", "(2/8)", "(3/8)", "(4/8)", "(5/8)", "(6/8)", "(7/8)", "(8/8)"}));
  // Deletion and compaction are announced before the eight calculation steps, in that order.
  EXPECT_EQ(m_prompter.statuses().first(), QStringLiteral("一旦、過去分の偏差値データを削除します。"));
  EXPECT_TRUE(m_prompter.statuses()[1].startsWith(QStringLiteral("偏差値データのデータベースの最適化中です（")));
  // A direct call reports only through statuses; the message boxes come from the menu command.
  EXPECT_TRUE(m_prompter.boxes().isEmpty());
}

TEST_F(CalcHensaKakoTest, EngineFailureIsLoggedAndReportedToTheCommand) {
  {
    jet::Error err;
    // Drops the past last-minute source table from the RV database so the past run fails partway
    // through.
    auto rv = jet::Database::open(m_rv, err);
    ASSERT_TRUE(rv);
    ASSERT_FALSE(rv->deleteObject(QStringLiteral("D直前情報データ")));
    rv->close();
  }
  // Confirms the question so that the run actually starts.
  m_prompter.queue(rv::MsgAnswer::Yes);
  // An engine failure still returns Finished, unlike the compaction failure below, which ends the
  // program.
  EXPECT_EQ(rv::mnuHensaKako_Click(), rv::HensaCommandOutcome::Finished);
  EXPECT_TRUE(testenv::logContains(QStringLiteral("CalcHensaKako"), QString()));
  EXPECT_FALSE(m_prompter.containsText(kKakoDone));
  EXPECT_EQ(m_prompter.lastBox().icon, rv::MsgIcon::Error);
}

// A prompter that makes the deviation database read-only just before it is
// compacted.
class ReadOnlyAtCompaction : public testenv::ScriptedPrompter {
 public:
  explicit ReadOnlyAtCompaction(QString path) : m_path(std::move(path)) {}
  // Records the status first and only then makes the file read-only, so the compaction status is
  // still captured.
  void status(const QString& text) override {
    ScriptedPrompter::status(text);
    if (text.startsWith(QStringLiteral("偏差値データのデータベースの最適化中です")))
      QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
  }

 private:
  QString m_path;
};

TEST_F(CalcHensaKakoTest, CompactionFailureEndsTheProgram) {
  ReadOnlyAtCompaction p(m_hensa);
  // Replaces the fixture's prompter with p for the rest of the test.
  testenv::ScopedPrompter scoped(p);
  p.queue(rv::MsgAnswer::Yes);
  EXPECT_EQ(rv::mnuHensaKako_Click(), rv::HensaCommandOutcome::EndProgram);
  // Gives the file back its write permission so that CreateHensaTables below can change it.
  QFile::setPermissions(m_hensa, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  const rv::MessageBox& box = p.lastBox();
  EXPECT_EQ(box.text, QStringLiteral("データベースの最適化中にエラーが発生しました。(RVHensaD.mdb)\nシステムを終了します。"));
  EXPECT_EQ(box.icon, rv::MsgIcon::Error);
  EXPECT_EQ(box.title, QStringLiteral("アイアンハーベスター - データベース最適化（") + m_hensa + QStringLiteral("）"));
  EXPECT_TRUE(testenv::logContains(QStringLiteral("Main"), QStringLiteral("データベース最適化失敗（RVHensaD.mdb）のため異常終了しました。")));
  EXPECT_FALSE(p.containsText(kKakoDone));
  // The next start puts back the result-key indexes the ended run had taken away.
  ASSERT_FALSE(rv::CreateHensaTables().error);
  for (const rv::HensaIndex& ix : rv::hensaIndicesTableOrder())
    EXPECT_EQ(indexedColumns(m_hensa, ix.pastScoreTable()), QStringList{QStringLiteral("競走成績キー")});
}

TEST_F(CalcHensaKakoTest, PastCommandReportsElapsedTimeOrStopsOnNo) {
  // Answering No returns before any work: one box, no statuses, and both stale rows still there.
  m_prompter.queue(rv::MsgAnswer::No);
  EXPECT_EQ(rv::mnuHensaKako_Click(), rv::HensaCommandOutcome::Finished);
  EXPECT_EQ(m_prompter.boxes().size(), 1);
  EXPECT_EQ(count(m_hensa, QStringLiteral("偏差値（ＩＤＭ・過去分）")), 2);
  EXPECT_TRUE(m_prompter.statuses().isEmpty());

  OnceThenLaterClock clock(65);
  testenv::ScopedClock scopedClock(clock);
  m_prompter.queue(rv::MsgAnswer::Yes);
  EXPECT_EQ(rv::mnuHensaKako_Click(), rv::HensaCommandOutcome::Finished);
  // Index 1 is this run's question; index 0 belongs to the run answered No.
  const rv::MessageBox& ask = m_prompter.boxes()[1];
  EXPECT_EQ(ask.text, QStringLiteral("偏差値データ（過去分）の作成を一括で行います\nデータ量・PCの性能によっては、相当な時間がかかることが予想されます\n\nよろしいですか？"));
  EXPECT_EQ(ask.icon, rv::MsgIcon::Question);
  // 65 seconds gives 00:01:05, even though the clock passes midnight during the run.
  EXPECT_EQ(m_prompter.lastBox().text, kKakoDone + QStringLiteral("\n00:01:05"));
  EXPECT_EQ(m_prompter.statuses().first(), QStringLiteral("偏差値（過去分）一括計算中です。しばらくお待ちください"));
  // The run ends by setting an empty status.
  EXPECT_EQ(m_prompter.statuses().last(), QString());
  EXPECT_EQ(count(m_hensa, QStringLiteral("偏差値（ＩＤＭ・過去分）")), 7);
}

TEST(FormatElapsed, HoursMinutesSecondsWrappingAfterADay) {
  const struct { qint64 secs; const char* text; } cases[] = {
      {0, "00:00:00"}, {65, "00:01:05"}, {3661, "01:01:01"}, {86399, "23:59:59"}, {86400 + 5, "00:00:05"}};
  for (const auto& c : cases) EXPECT_EQ(rv::formatElapsed(c.secs), QString::fromLatin1(c.text)) << c.secs;
}

TEST_F(CalcHensaKakoTest, CurrentWeekCommandRecomputesTheWeekOnly) {
  // Stale current scores and statistics; a past statistics row that must stay.
  exec(m_hensa, QStringLiteral("UPDATE 偏差値（ＩＤＭ） SET ＩＤＭ偏差値 = 1"));
  exec(m_hensa, QStringLiteral("UPDATE レース単位情報（ＩＤＭ） SET ＩＤＭ平均 = 1"));
  exec(m_hensa, QStringLiteral("INSERT INTO レース単位情報（ＩＤＭ） (レースキー, ＩＤＭ平均) VALUES ('06240101', 7)"));
  // Horse 09 has no current source row; it must vanish once the week is recomputed.
  exec(m_hensa, QStringLiteral("INSERT INTO 偏差値（ＩＤＭ） (レースキー, 馬番, 競走成績キー, ＩＤＭ偏差値) VALUES ('01241101', '09', 'x', 1)"));

  m_prompter.queue(rv::MsgAnswer::No);
  rv::mnuHensa_Click();
  // After No, nothing is recomputed: 3 real rows plus the inserted one.
  EXPECT_EQ(count(m_hensa, QStringLiteral("偏差値（ＩＤＭ）")), 4);

  m_prompter.queue(rv::MsgAnswer::Yes);
  rv::mnuHensa_Click();
  const QMap<QString, double> idm = scores(QStringLiteral("偏差値（ＩＤＭ）"), QStringLiteral("ＩＤＭ偏差値"));
  EXPECT_EQ(idm.size(), 3);
  EXPECT_NEAR(idm.value(QStringLiteral("01241101/01")), expectedScore(47, {47, 54, 61}), 1e-3);
  // The current race's mean is recomputed as (47 + 54 + 61) / 3 = 54, while the past race's row
  // keeps its 7.
  EXPECT_EQ(rows(m_hensa, QStringLiteral("SELECT レースキー, ＩＤＭ平均 FROM レース単位情報（ＩＤＭ） ORDER BY レースキー")),
            (QList<QStringList>{{"01241101", "54"}, {"06240101", "7"}}));
  // boxes[1] is the Yes run's question; boxes[0] came from the No run.
  EXPECT_EQ(m_prompter.boxes()[1].text, QStringLiteral("偏差値データ（今週分）の作成を一括で行います\nよろしいですか？"));
  EXPECT_EQ(m_prompter.lastBox().text, QStringLiteral("偏差値（今週分）一括計算が終了しました"));
  EXPECT_EQ(m_prompter.statuses(),
            (QStringList{QStringLiteral("偏差値（今週分）一括計算中です。しばらくお待ちください"),
                         QStringLiteral("偏差値（今週分）一括計算が終了しました"), QString()}));
}

TEST_F(CalcHensaKakoTest, RecalculationAfterAcquisition) {
  exec(m_this, QStringLiteral("INSERT INTO T直前情報データ (レースキー, 馬番, 競走成績キー, 直前総合指数) VALUES ('01241101', '01', 'a', 10)"));
  exec(m_this, QStringLiteral("INSERT INTO T直前情報データ (レースキー, 馬番, 競走成績キー, 直前総合指数) VALUES ('01241101', '02', 'b', 20)"));
  // Each case gives the status mode, the FavoGetAfter setting, the expected number of statuses and
  // the expected number of callback calls.
  const struct { rv::StatusTexts texts; bool favo; int statuses; int favourites; } cases[] = {
      {rv::StatusTexts::Shown, true, 2, 1}, {rv::StatusTexts::Silent, true, 0, 1}, {rv::StatusTexts::Shown, false, 2, 0}};
  for (const auto& c : cases) {
    // Empties the current 直前 scores so that each case scores both runners again from nothing.
    exec(m_hensa, QStringLiteral("DELETE * FROM 偏差値（直前情報）"));
    m_prompter.clear();
    // Whether the callback runs follows this global setting, as the favo=false case expects 0
    // calls.
    rv::settings().FavoGetAfter = c.favo;
    int favourites = 0;
    rv::RecalcAfterAcquisition(QStringLiteral("TY"), c.texts, [&] { ++favourites; });
    EXPECT_EQ(count(m_hensa, QStringLiteral("偏差値（直前情報）")), 2);
    EXPECT_EQ(m_prompter.statuses().size(), c.statuses);
    EXPECT_EQ(favourites, c.favourites);
  }
  // Restores the global setting for later tests.
  rv::settings().FavoGetAfter = true;
}

}  // namespace
}  // namespace devtest

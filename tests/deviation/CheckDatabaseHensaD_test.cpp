// CheckDatabaseHensaD: per-day log entries, the bounded question and the
// closing messages.
#include "DeviationFixture.h"

#include "LogReader.h"
#include "deviation/CheckDatabaseHensaD.h"
#include "deviation/HensaTables.h"
#include "platform/AppState.h"
#include "settings/AppSettings.h"

namespace devtest {
namespace {

const QString kMissingClosing = QStringLiteral("過去分の偏差値データがない、もしくは欠落しています。");
const QString kChangedClosing = QStringLiteral("偏差値データを格納するテーブルを変更しました。");
// The question text; questions() counts the boxes that contain it.
const QString kQuestion = QStringLiteral("このメッセージは欠落した日の数だけ表示されます");

class CheckDatabaseHensaDTest : public DeviationWorld {
 protected:
  void SetUp() override {
    DeviationWorld::SetUp();
    buildWorld();
    testenv::clearLog();
  }
  // Three days with a race lacking its IDM statistics, one complete day.
  void threeMissingDays() {
    // Two races on 01/06 still produce a single entry for that day.
    addPastRace(QStringLiteral("06241101"), QStringLiteral("20240106"));
    addPastRace(QStringLiteral("06241102"), QStringLiteral("20240106"));
    addPastRace(QStringLiteral("06241201"), QStringLiteral("20240107"));
    addPastRace(QStringLiteral("06241301"), QStringLiteral("20240113"));
    addPastRace(QStringLiteral("06241401"), QStringLiteral("20240114"));
    // Only 01/13 gets IDM statistics, so 01/06, 01/07 and 01/14 count as missing.
    exec(m_hensa, QStringLiteral("INSERT INTO レース単位情報（ＩＤＭ） (レースキー, ＩＤＭ平均) VALUES ('06241301', 50)"));
  }
  // Log texts written under the CheckDatabaseHensaD source, one per missing day.
  QStringList dayEntries() {
    QStringList out;
    for (const testenv::LogEntry& e : testenv::logEntries())
      if (e.source == QStringLiteral("CheckDatabaseHensaD")) out << e.text;
    return out;
  }
  int questions() {
    int n = 0;
    for (const rv::MessageBox& b : m_prompter.boxes()) n += b.text.contains(kQuestion) ? 1 : 0;
    return n;
  }
};

// One entry per missing day, in date order.
const QStringList kDays = {QStringLiteral("欠落過去分偏差値データ 年月日 2024/01/06"),
                           QStringLiteral("欠落過去分偏差値データ 年月日 2024/01/07"),
                           QStringLiteral("欠落過去分偏差値データ 年月日 2024/01/14")};

TEST_F(CheckDatabaseHensaDTest, YesAtTheFirstQuestionLeavesTheOtherDaysSilent) {
  threeMissingDays();
  m_prompter.queue(rv::MsgAnswer::Yes);
  ASSERT_FALSE(rv::CheckDatabaseHensaD());
  // Answering Yes stops the questions, but every missing day is still logged.
  EXPECT_EQ(dayEntries(), kDays);
  ASSERT_EQ(m_prompter.boxes().size(), 2);
  const rv::MessageBox& q = m_prompter.boxes()[0];
  EXPECT_EQ(q.text, kDays[0] + QStringLiteral("\n\n") + kQuestion + QStringLiteral("\nこれ以上メッセージの表示をしないようにしますか？"));
  EXPECT_EQ(q.buttons, rv::MsgButtons::YesNo);
  EXPECT_EQ(q.icon, rv::MsgIcon::Error);
  // No is the default, so dismissing the question keeps the questions coming.
  EXPECT_EQ(rv::defaultAnswer(q), rv::MsgAnswer::No);
  const rv::MessageBox& closing = m_prompter.boxes()[1];
  EXPECT_EQ(closing.text, kMissingClosing + QStringLiteral("\n[ツール(T)]-[偏差値一括計算（過去分）(K)] より一括計算を行ってください"));
  EXPECT_EQ(closing.icon, rv::MsgIcon::Information);
  // The status still advances to the last day after the questions stop.
  EXPECT_TRUE(m_prompter.statuses().contains(QStringLiteral("過去分偏差値のチェック中です\n") + kDays[2]));
}

TEST_F(CheckDatabaseHensaDTest, DefaultAnswersAskOncePerDay) {
  threeMissingDays();
  // With no answers queued, each question gets its default No: 3 questions plus the closing box
  // make 4.
  ASSERT_FALSE(rv::CheckDatabaseHensaD());
  EXPECT_EQ(questions(), 3);
  EXPECT_EQ(m_prompter.boxes().size(), 4);
  EXPECT_TRUE(m_prompter.lastBox().text.startsWith(kMissingClosing));
}

TEST_F(CheckDatabaseHensaDTest, NothingMissingSaysNothing) {
  addPastRace(QStringLiteral("06241301"), QStringLiteral("20240113"));
  exec(m_hensa, QStringLiteral("INSERT INTO レース単位情報（ＩＤＭ） (レースキー, ＩＤＭ平均) VALUES ('06241301', 50)"));
  ASSERT_FALSE(rv::CheckDatabaseHensaD());
  EXPECT_TRUE(m_prompter.boxes().isEmpty());
  EXPECT_TRUE(dayEntries().isEmpty());
  // Only the opening check status appears.
  EXPECT_EQ(m_prompter.statuses(), QStringList{QStringLiteral("過去分偏差値のチェック中です")});
}

TEST_F(CheckDatabaseHensaDTest, DebugModeWritesNoStatusButStillAsks) {
  threeMissingDays();
  rv::appState().DebugMode = true;
  // No then Yes: the first two days are asked about, and the third stays silent.
  m_prompter.queue({rv::MsgAnswer::No, rv::MsgAnswer::Yes});
  ASSERT_FALSE(rv::CheckDatabaseHensaD());
  EXPECT_TRUE(m_prompter.statuses().isEmpty());
  EXPECT_EQ(questions(), 2);
  EXPECT_EQ(dayEntries(), kDays);
}

TEST_F(CheckDatabaseHensaDTest, RestructuredPastTablesAskForRecalculation) {
  // A past table of the older layout, upgraded by this process's start-up.
  exec(m_hensa, QStringLiteral("DROP TABLE 偏差値（激走指数・過去分）"));
  // The older layout has no 競走成績キー column.
  exec(m_hensa, QStringLiteral("CREATE TABLE 偏差値（激走指数・過去分） (レースキー TEXT(8), 馬番 TEXT(2), 激走偏差値 SINGLE)"));
  // The start-up upgrade reports the restructuring, which changes the closing message below.
  ASSERT_TRUE(rv::CreateHensaTables().pastRestructured);
  threeMissingDays();
  m_prompter.queue(rv::MsgAnswer::Yes);
  ASSERT_FALSE(rv::CheckDatabaseHensaD());
  ASSERT_EQ(m_prompter.boxes().size(), 2);
  EXPECT_EQ(m_prompter.lastBox().text,
            kChangedClosing + QStringLiteral("\n過去分のデータを再計算する必要があります\n"
                                             "[ツール(T)]-[偏差値一括計算（過去分）(K)] より再計算を行ってください"));
}

TEST_F(CheckDatabaseHensaDTest, EngineFailureGoesToTheCaller) {
  rv::settings().RvMdbPath = m_dir + QStringLiteral("/missing/RV.mdb");
  // True reports an engine failure; every other case above returns false.
  EXPECT_TRUE(rv::CheckDatabaseHensaD());
}

}  // namespace
}  // namespace devtest

// The demo viewer's race sheet against the stored race and deviation
// tables, the hand-over file (missing, without key, unknown key, changed,
// replaced) and the messages its window shows.
#include "ServicesWorld.h"

#include "TestEnvironment.h"
#include "platform/IniFile.h"
#include "viewer/HandOverWatcher.h"
#include "viewer/RaceSheet.h"
#include "viewer/ui/RaceViewerWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

namespace servicestest {
namespace {

// There are three races: current 05261111 with three runners, past 06251011 with one runner, and
// current 05261101 with one runner and no stored scores. Runner 02 of 05261111 has a NULL 激走指数 and
// a last-minute value of 51.5.
class Viewer : public ServicesWorld {
 protected:
  void SetUp() override {
    ServicesWorld::SetUp();
    addRace({"T", "05261111", "20260614", "東京優駿", "日本ダービー", "1"});
    addRace({"D", "06251011", "20250405", "ダービー卿チャレンジトロフィー", "", "3"});
    addRace({"T", "05261101", "20260614", "", "", ""});
    addEntry({"T", "05261111", "01", "H1", "アルファ", 60, 40, 55});
    addEntry({"T", "05261111", "02", "H2", "ブラボー", 50, QVariant(), 45});
    addEntry({"T", "05261111", "03", "H3", "チャーリー", 40, 20, 35});
    addLastMinute("T", "05261111", "02", 51.5);
    addEntry({"D", "06251011", "04", "H4", "デルタ", 70, 10, 20});
    addEntry({"T", "05261101", "01", "H5", "エコー", 30, 30, 30});
    // Stored scores: deliberately not in horse-number order.
    exec(m_hensa, "INSERT INTO 偏差値（ＩＤＭ） (レースキー, 馬番, 競走成績キー, ＩＤＭ偏差値) VALUES ('05261111', '03', 'x', 40)");
    exec(m_hensa, "INSERT INTO 偏差値（ＩＤＭ） (レースキー, 馬番, 競走成績キー, ＩＤＭ偏差値) VALUES ('05261111', '01', 'x', 60)");
    exec(m_hensa, "INSERT INTO 偏差値（直前情報） (レースキー, 馬番, 競走成績キー, 直前偏差値) VALUES ('05261111', '02', 'x', 50)");
    exec(m_hensa, "INSERT INTO レース単位情報（ＩＤＭ） VALUES ('05261111', 50, 10, 100, 60, 40)");
    // This past-table 激走 score of 62.5 is the value PastRaceReadsThePastTables expects.
    exec(m_hensa, "INSERT INTO 偏差値（激走指数・過去分） (レースキー, 馬番, 競走成績キー, 激走偏差値) VALUES ('06251011', '04', 'x', 62.5)");
    // A current-table row under the past race's key must not be taken first.
    exec(m_hensa, "INSERT INTO 偏差値（激走指数） (レースキー, 馬番, 競走成績キー, 激走偏差値) VALUES ('06251011', '04', 'x', 1)");
  }
  // The sheet reads races through RV.mdb and scores from the deviation file.
  rv::RaceSheetSources sources() const { return {m_rv, m_hensa}; }
};

// Runners come in horse-number order. Runner 02 has no stored IDM score, so its score[0] is empty.
// Its last-minute score (index 3) is 50, its raw last-minute value is 51.5, and its raw 激走指数 is
// NULL. The IDM values 60, 50 and 40 have mean 50 and an n−1 standard deviation of sqrt(200/2) =
// 10.
TEST_F(Viewer, CurrentRaceShowsStoredScoresAndStatistics) {
  const rv::RaceSheet s = rv::loadRaceSheet("05261111", sources());
  ASSERT_TRUE(s.found) << s.message.toStdString();
  EXPECT_EQ(s.title(), QStringLiteral("2026/06/14 東京 11R 東京優駿"));
  EXPECT_EQ(s.conditions, QStringLiteral("G1 ３歳 オープン 芝2400m 15:40発走"));
  ASSERT_EQ(s.runners.size(), 3);
  const double idm[] = {60, 0, 40};
  for (int i : {0, 2}) EXPECT_DOUBLE_EQ(*s.runners[i].score[0], idm[i]) << i;
  EXPECT_FALSE(s.runners[1].score[0]);
  EXPECT_DOUBLE_EQ(*s.runners[1].score[3], 50);
  EXPECT_DOUBLE_EQ(*s.runners[1].value[3], 51.5);
  EXPECT_FALSE(s.runners[1].value[1]);
  // The counts follow the non-NULL values per column: three IDM values, two 激走指数 values because
  // ブラボー's is NULL, and one last-minute value. Only the IDM column is expected to have a mean.
  EXPECT_EQ(s.summary[0].count, 3);
  EXPECT_EQ(s.summary[1].count, 2);
  EXPECT_EQ(s.summary[3].count, 1);
  EXPECT_DOUBLE_EQ(*s.summary[0].mean, 50);
  EXPECT_DOUBLE_EQ(*s.summary[0].standardDeviation, 10);
  EXPECT_FALSE(s.summary[1].mean);
  EXPECT_TRUE(s.hasScores);
  EXPECT_TRUE(s.message.isEmpty());
}

// Key "06" gives 中山, and the score comes from the past 激走 table.
TEST_F(Viewer, PastRaceReadsThePastTables) {
  const rv::RaceSheet s = rv::loadRaceSheet("06251011", sources());
  ASSERT_TRUE(s.found);
  EXPECT_EQ(s.tablePrefix, QStringLiteral("D"));
  EXPECT_EQ(s.venue, QStringLiteral("中山"));
  ASSERT_EQ(s.runners.size(), 1);
  EXPECT_DOUBLE_EQ(*s.runners[0].score[1], 62.5);
}

// A race that exists but has no scores is found and gets kNoScoresMessage. A key never stored, a
// key holding a quote and an empty key are each reported as not found.
TEST_F(Viewer, RaceWithoutScoresAndUnknownKeysSaySo) {
  const rv::RaceSheet none = rv::loadRaceSheet("05261101", sources());
  EXPECT_TRUE(none.found);
  EXPECT_FALSE(none.hasScores);
  EXPECT_EQ(none.message, rv::kNoScoresMessage);
  for (const char* key : {"99999999", "0526'111", ""}) {
    const rv::RaceSheet s = rv::loadRaceSheet(QString::fromUtf8(key), sources());
    EXPECT_FALSE(s.found) << key;
    EXPECT_TRUE(s.message.contains(QStringLiteral("見つかりません"))) << key << s.message.toStdString();
  }
}

// The window is created before the hand-over file exists, so its message names the file and the
// table is empty. The file is then created, replaced by rename, rewritten in place and cut down to
// a section without the key. Each step must raise handOver within five seconds.
TEST_F(Viewer, WindowSaysWhatIsMissingAndFollowsTheHandOverFile) {
  const QString ini = m_install + "/RVView.ini";
  rv::RaceViewerWindow window(ini, sources());
  EXPECT_TRUE(window.messageText().contains("RVView.ini")) << window.messageText().toStdString();
  auto* table = window.findChild<QTableWidget*>("tblRunners");
  ASSERT_TRUE(table);
  EXPECT_EQ(table->rowCount(), 0);

  QSignalSpy spy(window.watcher(), &rv::HandOverWatcher::handOver);
  // The file appears.
  ASSERT_TRUE(rv::iniWriteString("RVView", "RACE_KEY", "05261111", ini));
  ASSERT_TRUE(spy.wait(5000));
  EXPECT_EQ(window.sheet().raceKey, QStringLiteral("05261111"));
  EXPECT_EQ(table->rowCount(), 3);
  EXPECT_TRUE(window.messageText().isEmpty());

  // Replaced by a new file (rename over it) with an unknown key.
  const QString temp = m_install + "/RVView.tmp";
  ASSERT_TRUE(rv::iniWriteString("RVView", "RACE_KEY", "99999999", temp));
  // The rename puts a new file at the watched path, so the watcher must keep following the path
  // and not only the original file.
  ASSERT_EQ(::rename(temp.toLocal8Bit().constData(), ini.toLocal8Bit().constData()), 0);
  ASSERT_TRUE(spy.wait(5000));
  EXPECT_TRUE(window.messageText().contains("99999999")) << window.messageText().toStdString();
  EXPECT_EQ(table->rowCount(), 0);

  // Written in place again, with a key of a past race.
  ASSERT_TRUE(rv::iniWriteString("RVView", "RACE_KEY", "06251011", ini));
  ASSERT_TRUE(spy.wait(5000));
  EXPECT_EQ(window.sheet().raceKey, QStringLiteral("06251011"));
  EXPECT_EQ(table->rowCount(), 1);

  // Without the key.
  QFile f(ini);
  // Truncating leaves only the section header, so RACE_KEY is missing.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write("[RVView]\n");
  f.close();
  ASSERT_TRUE(spy.wait(5000));
  EXPECT_TRUE(window.messageText().contains("RACE_KEY")) << window.messageText().toStdString();
}

// The viewer is minimized while another window holds the focus. A hand-over with a key must
// restore and activate the viewer. A key-less file must leave the other window active.
TEST_F(Viewer, ALaterHandOverBringsTheViewerToTheFront) {
  const QString ini = m_install + "/RVView.ini";
  ASSERT_TRUE(rv::iniWriteString("RVView", "RACE_KEY", "05261111", ini));
  rv::RaceViewerWindow window(ini, sources());
  window.show();
  window.showMinimized();
  QWidget other;  // the main window, which has the focus
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));

  QSignalSpy spy(window.watcher(), &rv::HandOverWatcher::handOver);
  ASSERT_TRUE(rv::iniWriteString("RVView", "RACE_KEY", "06251011", ini));
  ASSERT_TRUE(spy.wait(5000));
  EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  EXPECT_FALSE(window.isMinimized());
  EXPECT_EQ(window.sheet().raceKey, QStringLiteral("06251011"));

  // A file without a key asks for no race: the viewer stays behind.
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  QFile f(ini);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write("[RVView]\n");
  f.close();
  ASSERT_TRUE(spy.wait(5000));
  // Pending events are processed so that any activation the hand-over caused has happened before
  // the active window is checked.
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), &other);
}

// Sorting the 激走指数 column ascending gives 03 (20), 01 (40), then 02 (NULL). Sorting the IDM
// deviation column descending gives 01 (60), 03 (40), then 02 (no score). Empty cells go last in
// both directions.
TEST_F(Viewer, RunnersSortByAnyColumnWithEmptyCellsLast) {
  const QString ini = m_install + "/RVView.ini";
  ASSERT_TRUE(rv::iniWriteString("RVView", "RACE_KEY", "05261111", ini));
  rv::RaceViewerWindow window(ini, sources());
  auto* table = window.findChild<QTableWidget*>("tblRunners");
  ASSERT_EQ(table->rowCount(), 3);
  // Reads the cell texts of one column in the current row order, after sorting.
  auto column = [&](int c) {
    QStringList out;
    for (int r = 0; r < table->rowCount(); ++r) out << table->item(r, c)->text();
    return out;
  };
  table->sortByColumn(rv::RaceViewerWindow::kFirstIndexColumn + 1, Qt::AscendingOrder);  // 激走指数
  EXPECT_EQ(column(0).join(u',').toStdString(), "03,01,02");
  table->sortByColumn(rv::RaceViewerWindow::kFirstScoreColumn, Qt::DescendingOrder);  // ＩＤＭ偏差値
  EXPECT_EQ(column(0).join(u',').toStdString(), "01,03,02");
  table->sortByColumn(1, Qt::AscendingOrder);  // 馬名
  EXPECT_EQ(column(1), QStringList({"アルファ", "チャーリー", "ブラボー"}));
}

}  // namespace
}  // namespace servicestest

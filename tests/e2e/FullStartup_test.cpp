// The whole start-up from a fresh install on demo data: every step runs in
// its fixed order with its status texts and "Main" log lines, and the
// steps that a /DEBUG start skips are skipped.
#include "FakeClocks.h"
#include "LogReader.h"
#include "ScriptedPrompter.h"
#include "DemoVoza.h"
#include "TestEnvironment.h"

#include "jet/Database.h"
#include "platform/AppState.h"
#include "platform/IniFile.h"
#include "platform/Version.h"
#include "settings/AppSettings.h"
#include "startup/Main.h"
#include "suite/ResidentProcess.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace rv;

namespace {

const QString kToday = QStringLiteral("20261212");  // a Saturday with races in the demo data

class FakeStartupUi : public StartupUi {
 public:
  void showSplash() override { ++splashShown; }
  void closeSplash() override {}
  bool showOptionsDialog() override { return false; }
  bool showMainWindow() override {
    ++mainShown;
    return true;
  }
  int splashShown = 0, mainShown = 0;
};

// Texts of `actual` that contain, in this order, each of `expected`
// (other texts may stand between them). Returns the first one not found.
QString firstMissingInOrder(const QStringList& actual, const QStringList& expected) {
  int at = 0;
  for (const QString& want : expected) {
    while (at < actual.size() && !actual[at].startsWith(want)) ++at;
    if (at == actual.size()) return want;
    ++at;
  }
  return {};
}

QStringList mainLogTexts() {
  QStringList texts;
  for (const auto& e : testenv::logEntries())
    if (e.source == QStringLiteral("Main")) texts << e.text;
  return texts;
}

class FullStartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_db = testenv::freshDir(QStringLiteral("voza"));
    ASSERT_TRUE(testenv::makeDemoVoza(m_db, kToday, QStringLiteral("11")));
    QFile::remove(vozaIniPath());
    iniWriteString(QStringLiteral("main"), QStringLiteral("DBDir"), m_db, vozaIniPath());
    m_clock.set(QDateTime(QDate::fromString(kToday, QStringLiteral("yyyyMMdd")), QTime(9, 30)));
    m_existingKey = firstRaceKey();
    ASSERT_EQ(m_existingKey.size(), 8);
  }
  void TearDown() override {
    StopResidentProcess();
    releaseSingleInstance();
  }

  // An install folder as `cmake --install` makes it.
  void makeInstallFolder(const QString& dir) {
    QDir().mkpath(dir);
    for (const QString& program : {QStringLiteral("DeRuz.exe"), QStringLiteral("ZUVeru.exe")})
      QFile::link(testenv::builtProgram(program), dir + QLatin1Char('/') + program);
    QFile::copy(QStringLiteral(RV_SOURCE_DIR "/data/RVAnalyze_init.mdb"),
                dir + QStringLiteral("/RVAnalyze_init.mdb"));
    // Per-race files: one of a race of this week, one of a vanished race,
    // and one whose name does not follow the pattern.
    for (const QString& name : {QStringLiteral("RVBET") + m_existingKey, QStringLiteral("RVBET05239Z99"),
                                QStringLiteral("RVMEMO05239Z99.txt"), QStringLiteral("RVBET-notes")}) {
      QFile f(dir + QLatin1Char('/') + name);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
  }

  QString firstRaceKey() {
    jet::Error err;
    auto db = jet::Database::open(m_db + QStringLiteral("/voza_this.mdb"), err);
    if (err) return {};
    auto rs = db->openRecordset(QStringLiteral("SELECT レースキー FROM T番組データ ORDER BY レースキー"),
                                jet::RecordsetType::Snapshot, err);
    if (err || rs->eof()) return {};
    return rs->value(0, err).toString();
  }

  void expectPerRaceFilesCleaned(const QString& dir) {
    EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("/RVBET") + m_existingKey));
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/RVBET05239Z99")));
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/RVMEMO05239Z99.txt")));
    EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("/RVBET-notes")));
  }

  QString m_db;
  QString m_existingKey;
  testenv::FakeClock m_clock;
  testenv::ScopedClock m_scopedClock{m_clock};
  testenv::ScriptedPrompter m_prompter;
  testenv::ScopedPrompter m_scopedPrompter{m_prompter};
  FakeStartupUi m_ui;
};

TEST_F(FullStartupTest, EveryStepRunsInOrderWithItsStatusTextsAndLogLines) {
  const QString install = testenv::freshDir(QStringLiteral("install"));
  makeInstallFolder(install);
  QDir::setCurrent(install);
  appState().ProgramDir = install + QLatin1Char('/');
  testenv::clearLog();

  ASSERT_EQ(Main({}, m_ui), StartupOutcome::MainWindowShown);
  EXPECT_EQ(m_ui.mainShown, 1);
  EXPECT_EQ(m_ui.splashShown, 1);

  const QString thisPath = settings().VozaThisPath;
  const QString wait = QStringLiteral("起動処理中です。しばらくお待ちください");
  const QStringList statuses = {
      QStringLiteral("D/B設定をチェックしています。"),
      QStringLiteral("アドインの設定中です。"),
      QStringLiteral("リンク再作成中です"),
      QStringLiteral("リンク再作成を終了しました"),
      QStringLiteral("偏差値計算中です"),
      QStringLiteral("偏差値計算中です\nIDM偏差値"),
      QStringLiteral("偏差値計算中です\n前日偏差値"),
      QStringLiteral("偏差値計算中です\n激走偏差値"),
      QStringLiteral("偏差値計算中です\n直前偏差値"),
      QStringLiteral("偏差値計算を終了しました"),
      QStringLiteral("先週までの偏差値データを移動しています"),
      wait,
      QStringLiteral("データバックアップ中です\n") + thisPath,
      QStringLiteral("データバックアップ中です\n") + settings().AnalyzeMdbPath,
      wait,
      QStringLiteral("オッズクリックデータを削除しています"),
      QStringLiteral("メモデータを削除しています"),
      QStringLiteral("アドイン関連のデータを登録しています"),
      QStringLiteral("アドインを起動しています"),
      wait,
  };
  EXPECT_EQ(firstMissingInOrder(m_prompter.statuses(), statuses), QString())
      << m_prompter.statuses().join(QStringLiteral(" | ")).toStdString();

  const QStringList logLines = {
      startedLogLine(),
      QStringLiteral("ThisMDB [") + thisPath + QLatin1Char(']'),
      QStringLiteral("dbsVozaT.RecordsAffected ["),
      QStringLiteral("リンク再作成を開始しました"),
      QStringLiteral("リンク再作成を終了しました"),
      QStringLiteral("偏差値計算開始します"),
      QStringLiteral("偏差値計算を終了しました"),
      QStringLiteral("先週までの偏差値データを移動します"),
      QStringLiteral("先週までの偏差値データを移動しました"),
  };
  EXPECT_EQ(firstMissingInOrder(mainLogTexts(), logLines), QString())
      << mainLogTexts().join(QStringLiteral(" | ")).toStdString();

  // No weekly switch on a first start: no compaction, no backup question.
  EXPECT_FALSE(m_prompter.containsText(QStringLiteral("週替わり処理が行われたようです")));
  EXPECT_TRUE(QFileInfo::exists(thisPath + QStringLiteral(".bak")));
  EXPECT_TRUE(QFileInfo::exists(settings().AnalyzeMdbPath + QStringLiteral(".bak")));
  expectPerRaceFilesCleaned(install);
  // Today has races, so the resident process runs.
  EXPECT_TRUE(residentProcess().processId != 0);
}

// A first start: the data manager's set-up names the folder of its data
// (here the demo files are already in place, so it only writes VOZA.INI);
// the start-up then computes the past scores, with its progress on the
// splash, before the past check, which so finds no day missing. A later
// start that finds a day missing still asks about it.
TEST_F(FullStartupTest, FirstSetUpComputesThePastScoresBeforeTheCheckThatStillAsksLater) {
  const QString install = testenv::freshDir(QStringLiteral("install"));
  makeInstallFolder(install);
  QDir::setCurrent(install);
  appState().ProgramDir = install + QLatin1Char('/');
  const QString setUpFolder = QDir::homePath() + QStringLiteral("/VOZA/DB");
  QDir(setUpFolder).removeRecursively();
  ASSERT_TRUE(QDir().mkpath(setUpFolder));
  for (const char* file : {"voza_this.mdb", "voza_data.mdb", "voza_code.mdb"})
    ASSERT_TRUE(QFile::copy(m_db + u'/' + QLatin1String(file), setUpFolder + u'/' + QLatin1String(file)));
  QFile::remove(vozaIniPath());
  qputenv("DERUZ_PROGRESS", "none");
  testenv::clearLog();

  m_prompter.queue(MsgAnswer::Yes);  // set the database folder
  ASSERT_EQ(Main({}, m_ui), StartupOutcome::MainWindowShown);
  ASSERT_EQ(m_prompter.boxes().size(), 1) << m_prompter.lastBox().text.toStdString();
  EXPECT_TRUE(m_prompter.boxes()[0].text.startsWith(QStringLiteral("VOZAデータベースフォルダが設定されていません")));
  EXPECT_EQ(firstMissingInOrder(m_prompter.statuses(),
                                {QStringLiteral("偏差値（過去分）一括計算中です。しばらくお待ちください。(1/8)"),
                                 QStringLiteral("偏差値（過去分）一括計算中です。しばらくお待ちください。(8/8)"),
                                 QStringLiteral("過去分偏差値のチェック中です")}),
            QString());
  StopResidentProcess();
  releaseSingleInstance();

  // One past day loses its statistics: the next start asks about that day.
  {
    jet::Error err;
    auto past = jet::Database::open(settings().VozaDataPath, err);
    ASSERT_TRUE(past) << err.text.toStdString();
    auto rs = past->openRecordset(QStringLiteral("SELECT レースキー FROM D番組データ ORDER BY 年月日, レースキー"),
                                  jet::RecordsetType::Snapshot, err);
    ASSERT_TRUE(rs && !rs->eof());
    const QString key = rs->value(0, err).toString();
    rs->close();
    past->close();
    auto hensa = jet::Database::open(settings().HensaMdbPath, err);
    ASSERT_TRUE(hensa) << err.text.toStdString();
    ASSERT_FALSE(hensa->execute(QStringLiteral("DELETE * FROM レース単位情報（ＩＤＭ） WHERE レースキー = '") + key + u'\''));
    hensa->close();
  }
  m_prompter.queue(MsgAnswer::Yes);  // no more such questions
  ASSERT_EQ(Main({}, m_ui), StartupOutcome::MainWindowShown);
  EXPECT_TRUE(m_prompter.containsText(QStringLiteral("欠落過去分偏差値データ 年月日 ")));
  EXPECT_TRUE(m_prompter.containsText(QStringLiteral("過去分の偏差値データがない、もしくは欠落しています。")));
  qunsetenv("DERUZ_PROGRESS");
}

TEST_F(FullStartupTest, DebugStartSkipsScoresSwitchAndCopiesButStillCleansUp) {
  const QString debugDir = QDir::homePath() + QStringLiteral("/Iron Harvester");
  QDir(debugDir).removeRecursively();
  makeInstallFolder(debugDir);
  appState().ProgramDir = debugDir + QLatin1Char('/');
  testenv::clearLog();

  ASSERT_EQ(Main({QStringLiteral("/Debug")}, m_ui), StartupOutcome::MainWindowShown);
  EXPECT_EQ(QDir::currentPath(), debugDir);
  EXPECT_EQ(m_ui.splashShown, 0);
  EXPECT_TRUE(m_prompter.statuses().isEmpty()) << m_prompter.statuses().join(QStringLiteral(" | ")).toStdString();

  const QStringList texts = mainLogTexts();
  EXPECT_TRUE(texts.contains(QStringLiteral("リンク再作成を終了しました")));
  EXPECT_FALSE(texts.contains(QStringLiteral("偏差値計算開始します")));
  EXPECT_FALSE(texts.contains(QStringLiteral("先週までの偏差値データを移動します")));
  EXPECT_FALSE(QFileInfo::exists(settings().VozaThisPath + QStringLiteral(".bak")));
  EXPECT_FALSE(QFileInfo::exists(debugDir + QStringLiteral("/RVAnalyze.mdb.bak")));
  expectPerRaceFilesCleaned(debugDir);
}

}  // namespace

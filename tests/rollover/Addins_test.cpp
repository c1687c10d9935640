// Start-up step 22: the suite's own rows in the shared add-in table and the
// launch of the add-ins marked for start-up.
#include "startup/StartupSteps.h"

#include "jet/Database.h"
#include "settings/AppSettings.h"
#include "platform/AppState.h"

#include "AddinStarts.h"
#include "LogReader.h"
#include "ScriptedPrompter.h"
#include "TestDatabases.h"
#include "TestEnvironment.h"

#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// One row of the add-in table, read back as text. The mark is "1" for an add-in to launch at
// start-up and "0" otherwise.
struct AddinRow {
  QString id, name, path, mark;
};

class AddinsStep : public ::testing::Test {
 protected:
  // Each test gets fresh install and data folders, reset global state and settings, an empty log,
  // and an add-in table created before the step runs.
  void SetUp() override {
    install = testenv::freshDir(QStringLiteral("install"));
    const QString voza = testenv::freshDir(QStringLiteral("voza"));
    rv::appState() = rv::AppState{};
    rv::appState().setInstallFolder(install + QLatin1Char('/'));
    rv::settings() = rv::AppSettings{};
    rv::settings().VozaThisPath = voza + QStringLiteral("/voza_this.mdb");
    rv::settings().RvMdbPath = install + QStringLiteral("/RV.mdb");
    testenv::clearLog();
    // addRow and rows below open the table through VozaThisPath, so it must exist there.
    ASSERT_TRUE(testenv::createAddinTable(rv::settings().VozaThisPath, rv::settings().RvMdbPath));
  }

  void TearDown() override {
    // Kills the processes that the start recorders logged, so launched add-ins do not outlive the
    // test.
    for (const QString& program : startedPrograms) testenv::killRecordedStarts(program);
    rv::appState() = rv::AppState{};
    rv::settings() = rv::AppSettings{};
  }

  // Each value goes through jet::sqlQuote, so a quote inside an ID or a path, as in the Tool'X
  // row, is stored as data.
  void addRow(const AddinRow& r) {
    jet::Error err;
    auto db = jet::Database::open(rv::settings().VozaThisPath, err);
    ASSERT_FALSE(err);
    ASSERT_FALSE(db->execute(
        QStringLiteral("INSERT INTO Sアドイン管理 (ソフトID, 名称, パス, 買い目出力) VALUES (%1, %2, %3, %4)")
            .arg(jet::sqlQuote(r.id), jet::sqlQuote(r.name), jet::sqlQuote(r.path), jet::sqlQuote(r.mark))));
    db->close();
  }

  // An add-in program made from the helper, recording its starts.
  QString makeProgram(const QString& fileName) {
    const QString path = install + QLatin1Char('/') + fileName;
    testenv::installStartRecorder(path);
    startedPrograms << path;
    return path;
  }

  // Sorted by software ID, so the tests can check rows by index.
  QList<AddinRow> rows() {
    QList<AddinRow> out;
    jet::Error err;
    auto db = jet::Database::open(rv::settings().VozaThisPath, err);
    auto rs = db->openRecordset(QStringLiteral("SELECT * FROM Sアドイン管理 ORDER BY ソフトID"),
                                jet::RecordsetType::Snapshot, err);
    EXPECT_FALSE(err) << err.text.toStdString();
    while (rs && !rs->eof()) {
      out << AddinRow{rs->value(QStringLiteral("ソフトID"), err).toString(),
                      rs->value(QStringLiteral("名称"), err).toString(),
                      rs->value(QStringLiteral("パス"), err).toString(),
                      rs->value(QStringLiteral("買い目出力"), err).toString()};
      rs->moveNext();
    }
    return out;
  }

  QString install;
  QStringList startedPrograms;
  testenv::ScriptedPrompter prompter;
  // Declared after prompter, so it is built after it and destroyed before it. While it lives, the
  // step's status texts and boxes go to the scripted prompter.
  testenv::ScopedPrompter scoped{prompter};
};

TEST_F(AddinsStep, RegistersTheSuiteProgramsAndLeavesOtherRows) {
  addRow({"RVView", "古い名前", "/old/place/RVView.exe", "0"});
  addRow({"RVHensa", "偏差値", "/old/place/RVHensa.exe", "0"});
  addRow({"Tool'X", "他のソフト", "/opt/tool'x/ToolX.exe", "0"});

  const rv::StepResult r = rv::AddinsStep();
  EXPECT_EQ(r.next, rv::StepResult::Next::Continue);
  EXPECT_FALSE(r.error) << r.error.text.toStdString();

  const QList<AddinRow> after = rows();
  // Three rows remain. RODidod is added, RVView gets its suite name and a path under ProgramDir,
  // the RVHensa row is gone, and the foreign Tool'X row keeps its path.
  ASSERT_EQ(after.size(), 3);
  const QString dir = rv::appState().ProgramDir;
  EXPECT_EQ(after[0].id, QStringLiteral("RODidod"));
  EXPECT_EQ(after[0].name, QStringLiteral("馬券家計簿"));
  EXPECT_EQ(after[0].path, dir + QStringLiteral("RODidod.exe"));
  EXPECT_EQ(after[0].mark, QStringLiteral("0"));
  EXPECT_EQ(after[1].id, QStringLiteral("RVView"));
  EXPECT_EQ(after[1].name, QStringLiteral("RVデータビューワ"));
  EXPECT_EQ(after[1].path, dir + QStringLiteral("RVView.exe"));
  EXPECT_EQ(after[2].id, QStringLiteral("Tool'X"));
  EXPECT_EQ(after[2].path, QStringLiteral("/opt/tool'x/ToolX.exe"));

  // The step posts exactly these three status texts, in this order.
  EXPECT_EQ(prompter.statuses(),
            (QStringList{QStringLiteral("アドイン関連のデータを登録しています"),
                         QStringLiteral("アドインを起動しています"),
                         QStringLiteral("起動処理中です。しばらくお待ちください")}));
}

TEST_F(AddinsStep, StartsMarkedAddinsOnceAndSkipsAMissingProgram) {
  const QString running = makeProgram(QStringLiteral("BetRunning.exe"));
  const QString idle = makeProgram(QStringLiteral("BetIdle.exe"));
  const QString unmarked = makeProgram(QStringLiteral("NoBets.exe"));
  // A marked row whose program file does not exist. It must be skipped and logged without stopping
  // the other launches.
  addRow({"AMissing", "無いソフト", install + QStringLiteral("/Missing.exe"), "1"});
  addRow({"BetIdle", "買い目A", idle, "1"});
  addRow({"BetRunning", "買い目B", running, "1"});
  addRow({"NoBets", "買い目なし", unmarked, "0"});

  // One add-in runs already when the system starts.
  ASSERT_TRUE(QProcess::startDetached(running, {}));
  // Waits until the recorder has logged this start, so the program is surely running when the step
  // looks for it.
  ASSERT_TRUE(testenv::waitForRecordedStarts(running, 1));

  const rv::StepResult r = rv::AddinsStep();
  EXPECT_EQ(r.next, rv::StepResult::Next::Continue);
  EXPECT_FALSE(r.error) << r.error.text.toStdString();

  EXPECT_TRUE(testenv::waitForRecordedStarts(idle, 1));
  // A second start would only appear once that process records it, so the count waits first.
  QThread::msleep(300);  // time for a wrong second start to show up
  EXPECT_EQ(testenv::recordedStarts(idle).size(), 1);
  EXPECT_EQ(testenv::recordedStarts(running).size(), 1);
  EXPECT_TRUE(testenv::recordedStarts(unmarked).isEmpty());
  // The skipped program's file name must appear in the Main log.
  EXPECT_TRUE(testenv::logContains(QStringLiteral("Main"), QStringLiteral("Missing.exe")));

  // A second start finds the add-in running and does not start it again.
  EXPECT_FALSE(rv::AddinsStep().error);
  QThread::msleep(300);
  EXPECT_EQ(testenv::recordedStarts(idle).size(), 1);
}

}  // namespace

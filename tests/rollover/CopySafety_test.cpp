// The copies of the start-up never lose the last good copy: a damaged or
// empty database replaces neither its ".bak" nor a backup generation, a failed
// copy leaves the old one in place, a resumed weekly backup does not rotate
// a file twice, and half-written copies of killed runs are removed.
#include "RolloverPaths.h"
#include "db/Compaction.h"
#include "startup/Rollover.h"
#include "startup/StartupSteps.h"
#include "startup/WeeklySwitchMarker.h"

#include "jet/Database.h"
#include "jet/DatabaseFiles.h"
#include "platform/AppState.h"
#include "settings/AppSettings.h"

#include "LogReader.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <functional>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using Next = rv::StepResult::Next;

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray bytesOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// A database of some pages, so that a damage in its middle hits table pages.
void makeDatabase(const QString& path, int rows = 400) {
  // Removes the old file first, so each call builds a new database even when the loop reuses the
  // same path.
  jet::removeDatabaseFile(path);
  jet::Error err;
  auto db = jet::Database::create(path, err);
  ASSERT_FALSE(err) << err.text.toStdString();
  ASSERT_FALSE(db->execute(QStringLiteral("CREATE TABLE T番組データ (レースキー TEXT(8), レース名 TEXT(200))")));
  ASSERT_FALSE(db->beginTrans());
  // With the default of 400 rows, each key is the index zero-padded to eight digits (7 becomes
  // "00000007") and each race name is 150 characters. All rows go in one transaction.
  for (int i = 0; i < rows; ++i)
    ASSERT_FALSE(db->execute(QStringLiteral("INSERT INTO T番組データ VALUES ('%1', '%2')")
                                 .arg(i, 8, 10, QLatin1Char('0'))
                                 .arg(QString(150, QChar(u'馬')))));
  ASSERT_FALSE(db->commitTrans());
  db->close();
}

// Overwrites three pages in the middle of the file, as a failing disk or a
// stray write would.
void damage(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  const qint64 page = 4096;
  // Requires more than eight pages, so the three overwritten pages land away from the start of the
  // file.
  ASSERT_GT(f.size(), 8 * page);
  // The offset is the page boundary at or below the middle. For example, a 40960-byte file has 10
  // pages, and 10 / 2 = 5, so bytes 20480 to 32767 are overwritten.
  f.seek((f.size() / page / 2) * page);
  f.write(QByteArray(3 * page, '\x5a'));
}

class CopySafety : public ::testing::Test {
 protected:
  // pointRolloverPathsAt sets the database paths used below inside the two fresh folders. Sedai
  // and DataBackup are set to the values these copies run with.
  void SetUp() override {
    install = testenv::freshDir(QStringLiteral("install"));
    voza = testenv::freshDir(QStringLiteral("voza"));
    pointRolloverPathsAt(install, voza);
    rv::AppSettings& s = rv::settings();
    s.Sedai = 3;
    s.DataBackup = QStringLiteral("1");
    testenv::clearLog();
  }
  void TearDown() override {
    rv::appState() = rv::AppState{};
    rv::settings() = rv::AppSettings{};
  }

  QString install, voza;
  testenv::ScriptedPrompter prompter;
  testenv::ScopedPrompter scoped{prompter};
};

// What a crash or a full disk can leave of a database: an empty file, or
// one without its tables.
void emptyOut(const QString& path) { writeBytes(path, QByteArray()); }
// Replaces the file with a newly created database that holds no tables.
void dropTables(const QString& path) {
  jet::removeDatabaseFile(path);
  jet::Error err;
  auto db = jet::Database::create(path, err);
  ASSERT_FALSE(err) << err.text.toStdString();
  db->close();
}

TEST_F(CopySafety, ADamagedOrEmptyFileNeverReplacesItsLastGoodCopy) {
  // Each case pairs a file with the good copies it must not overwrite, the log source that must
  // name it, and the copy call under test.
  struct Case {
    const char* name;
    QString file;
    QStringList olderCopies;  // good copies that must stay as they are
    QString logSource;
    std::function<void()> copy;
  };
  const rv::AppSettings& s = rv::settings();
  const Case cases[] = {
      {"the .bak copy of step 19", s.VozaThisPath, {s.VozaThisPath + QStringLiteral(".bak")}, QStringLiteral("Main"),
       [] {
         const rv::StepResult r = rv::BakCopiesStep();
         EXPECT_EQ(r.next, Next::Continue);
         EXPECT_FALSE(r.error) << r.error.text.toStdString();
         // The other file's copy is still made.
         EXPECT_TRUE(QFileInfo::exists(rv::settings().AnalyzeMdbPath + QStringLiteral(".bak")));
       }},
      {"a backup generation", s.VozaDataPath,
       {s.VozaDataPath + QStringLiteral(".001"), s.VozaDataPath + QStringLiteral(".002")}, QStringLiteral("MdbBackup"),
       [] {
         // A spoiled source must not add a third generation file.
         rv::MdbBackup(rv::settings().VozaDataPath);
         EXPECT_FALSE(QFileInfo::exists(rv::settings().VozaDataPath + QStringLiteral(".003")));
       }},
  };
  struct Spoil {
    const char* name;
    void (*spoil)(const QString&);
    QString word;  // how the box names the fault
  };
  const Spoil spoils[] = {{"damaged pages", damage, QStringLiteral("破損")},
                          {"0 bytes", emptyOut, QStringLiteral("空")},
                          {"no tables", dropTables, QStringLiteral("空")}};
  // Six runs in total: each copy case with each of the three spoils. Both SCOPED_TRACE labels name
  // every failure.
  for (const Case& c : cases)
  for (const Spoil& spoil : spoils) {
    SCOPED_TRACE(c.name);
    SCOPED_TRACE(spoil.name);
    prompter.clear();
    testenv::clearLog();
    // The analysis database is rebuilt small and good on each run, because the .bak case also
    // expects its copy to be made.
    makeDatabase(s.AnalyzeMdbPath, 10);
    makeDatabase(c.file);
    // The good copies are made before the file is spoiled. Their bytes are captured afterwards,
    // for comparison once the copy has run.
    for (const QString& older : c.olderCopies) ASSERT_TRUE(rv::Fun_blnCopyFile(c.file, older, rv::CopyMode::Overwrite));
    spoil.spoil(c.file);
    QList<QByteArray> before;
    for (const QString& older : c.olderCopies) before << bytesOf(older);

    c.copy();

    for (int i = 0; i < c.olderCopies.size(); ++i)
      EXPECT_TRUE(bytesOf(c.olderCopies[i]) == before[i]) << c.olderCopies[i].toStdString();
    // Exactly one error box. Its text names the fault word, the spoiled file followed by a
    // newline, and the first good copy.
    ASSERT_EQ(prompter.boxes().size(), 1);
    const rv::MessageBox box = prompter.lastBox();
    EXPECT_EQ(box.title, rv::kAppTitle);
    EXPECT_EQ(box.icon, rv::MsgIcon::Error);
    EXPECT_TRUE(box.text.contains(spoil.word)) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(c.file + QLatin1Char('\n'))) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(c.olderCopies.front())) << box.text.toStdString();
    EXPECT_TRUE(testenv::logContains(c.logSource, c.file));
    // No .copying file may be left in the data folder after a refused copy.
    EXPECT_EQ(QDir(voza).entryList({QStringLiteral("*.copying")}, QDir::Files), QStringList());
  }
}

TEST_F(CopySafety, ACopyThatFailsKeepsTheOldBak) {
  const QString path = rv::settings().VozaThisPath;
  writeBytes(path + QStringLiteral(".bak"), "last good copy");
  // A folder in the source's place makes the copy fail. RefreshBakCopy still returns true, and the
  // old .bak keeps its bytes.
  ASSERT_TRUE(QDir().mkpath(path));  // no file to copy from

  EXPECT_TRUE(rv::RefreshBakCopy(path));
  EXPECT_EQ(bytesOf(path + QStringLiteral(".bak")), "last good copy");
}

TEST_F(CopySafety, AResumedBackupSkipsTheFilesItHasDoneAndEndsTheSwitch) {
  const rv::AppSettings& s = rv::settings();
  // Every file of the weekly backup gets a small good database.
  for (const QString& p : rv::weeklyBackupFiles()) makeDatabase(p, 10);
  // The kill came after the analysis database's generation was written.
  writeBytes(s.AnalyzeMdbPath + QStringLiteral(".001"), "this switch's generation");
  QString error;
  // The marker lists the analysis database as done, as a run killed midway through the switch
  // would leave it.
  ASSERT_TRUE(rv::writeWeeklySwitchMarker({{s.AnalyzeMdbPath}}, error)) << error.toStdString();
  // Answers Yes to the box about the interrupted switch; the test checks that text below.
  prompter.queue(rv::MsgAnswer::Yes);

  // With the marker present, the listed file is skipped: its .001 keeps the earlier bytes and no
  // .002 appears. The other files get a .001, and the marker is removed afterwards.
  const rv::StepResult r = rv::GenerationBackupStep(rv::RolloverState{true, true});
  EXPECT_EQ(r.next, Next::Continue);
  EXPECT_FALSE(r.error) << r.error.text.toStdString();
  EXPECT_TRUE(prompter.containsText(QStringLiteral("週替わり処理が行われたようです")));
  EXPECT_EQ(bytesOf(s.AnalyzeMdbPath + QStringLiteral(".001")), "this switch's generation");
  EXPECT_FALSE(QFileInfo::exists(s.AnalyzeMdbPath + QStringLiteral(".002")));
  for (const QString& p : {s.KakeiMdbPath, s.VozaThisPath, s.VozaDataPath})
    EXPECT_TRUE(QFileInfo::exists(p + QStringLiteral(".001"))) << p.toStdString();
  EXPECT_FALSE(QFileInfo::exists(rv::weeklySwitchMarkerPath()));
}

TEST_F(CopySafety, HalfWrittenCopiesOfProcessesThatAreGoneAreRemoved) {
  // A pid that has ended, and one that runs another program.
  const pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ASSERT_GT(dead, 0);
  ::waitpid(dead, nullptr, 0);
  // A live process of another program; a copy named with its pid must also be removed.
  QProcess other;
  other.start(testenv::helperProgram(QStringLiteral("sleeper")), {QStringLiteral("20000")});
  ASSERT_TRUE(other.waitForStarted());
  const QString own = QString::number(::getpid());
  const QString gone = QString::number(dead);

  struct Name {
    QString folder, name;
    bool removed;
  };
  // A file is removed only if its name is a base name, a dot, a pid, and ".copying", and the pid
  // has ended or belongs to another program. The own pid, a non-numeric pid, a trailing extension,
  // a missing dot and an empty base name each keep the file.
  const Name names[] = {
      {voza, QStringLiteral("voza_data.mdb.001.") + gone + QStringLiteral(".copying"), true},
      {install, QStringLiteral("RVAnalyze.mdb.bak.") + gone + QStringLiteral(".copying"), true},
      {voza, QStringLiteral("voza_this.mdb.bak.") + QString::number(other.processId()) + QStringLiteral(".copying"),
       true},
      {voza, QStringLiteral("voza_this.mdb.bak.") + own + QStringLiteral(".copying"), false},
      {voza, QStringLiteral("voza_this.mdb.1x2.copying"), false},
      {voza, QStringLiteral("voza_this.mdb.") + gone + QStringLiteral(".copying.txt"), false},
      {voza, QStringLiteral("voza_this.mdb.") + gone + QStringLiteral("copying"), false},
      {install, QLatin1Char('.') + gone + QStringLiteral(".copying"), false},
  };
  for (const Name& n : names) writeBytes(n.folder + QLatin1Char('/') + n.name, "part of a copy");
  // The journal beside the first stale copy must be removed along with it.
  writeBytes(voza + QLatin1Char('/') + names[0].name + QStringLiteral("-journal"), "its journal");

  EXPECT_EQ(rv::RemoveStaleCopiesStep().next, Next::Continue);

  for (const Name& n : names)
    EXPECT_EQ(QFileInfo::exists(n.folder + QLatin1Char('/') + n.name), !n.removed) << n.name.toStdString();
  EXPECT_FALSE(QFileInfo::exists(voza + QLatin1Char('/') + names[0].name + QStringLiteral("-journal")));
  EXPECT_TRUE(testenv::logContains(QStringLiteral("Main"), names[0].name));
  other.kill();
  other.waitForFinished();
}

}  // namespace

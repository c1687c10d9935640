// Clean-up of per-race files: which names are recognised, which files go,
// and that nothing goes when the race table cannot be read.
#include "startup/RolloverCleanUp.h"
#include "startup/StartupSteps.h"

#include "jet/Database.h"
#include "settings/AppSettings.h"
#include "platform/AppState.h"

#include "ScriptedPrompter.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using rv::RaceFileKind;

// One name check: the file name, the kind it is tested as, and the race key expected back.
struct NameCase {
  const char* name;
  RaceFileKind kind;
  const char* key;  // "" = not a per-race file of that kind
};

// RVBET plus exactly eight characters and no extension is an odds-click file. RVMEMO plus eight
// characters plus .txt is a memo file. The RVBET prefix and the .txt extension are matched without
// regard to case, and a name never matches the other kind.
TEST(RaceFileNames, RecognisesOnlyTheTwoPatterns) {
  const NameCase cases[] = {
      {"RVBET06241101", RaceFileKind::OddsClick, "06241101"},
      {"rvbet06241101", RaceFileKind::OddsClick, "06241101"},
      {"RVBET0624110", RaceFileKind::OddsClick, ""},
      {"RVBET062411012", RaceFileKind::OddsClick, ""},
      {"RVBET06241101.txt", RaceFileKind::OddsClick, ""},
      {"XRVBET0624110", RaceFileKind::OddsClick, ""},
      {"RVMEMO06241101.txt", RaceFileKind::Memo, "06241101"},
      {"RVMEMO06241101.TXT", RaceFileKind::Memo, "06241101"},
      {"RVMEMO06241101", RaceFileKind::Memo, ""},
      {"RVMEMO06241101.log", RaceFileKind::Memo, ""},
      {"RVMEMO0624110.txt", RaceFileKind::Memo, ""},
      {"RVMEMO06241101.txt", RaceFileKind::OddsClick, ""},
      {"RVBET06241101", RaceFileKind::Memo, ""},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(rv::RaceKeyOfFileName(QString::fromUtf8(c.name), c.kind), QString::fromUtf8(c.key))
        << c.name;
  }
}

class RaceFileCleanUp : public ::testing::Test {
 protected:
  // RV.mdb gets a race table holding three race keys. Files whose key is in the table stay, and
  // recognised files of other keys go.
  void SetUp() override {
    dir = testenv::freshDir(QStringLiteral("cleanup"));
    rvMdb = dir + QStringLiteral("/RV.mdb");
    jet::Error err;
    auto db = jet::Database::create(rvMdb, err);
    ASSERT_FALSE(err) << err.text.toStdString();
    ASSERT_FALSE(db->execute(QStringLiteral("CREATE TABLE T番組データ (レースキー TEXT(8), 年月日 TEXT(8))")));
    // The files below for 06241101 and 06241102 must survive; 09241211 has no file.
    for (const char* key : {"06241101", "06241102", "09241211"}) {
      ASSERT_FALSE(db->execute(QStringLiteral("INSERT INTO T番組データ (レースキー, 年月日) VALUES ('%1', '20240512')")
                                   .arg(QString::fromUtf8(key))));
    }
    db->close();
  }

  void touch(const QString& name) {
    QFile f(dir + QLatin1Char('/') + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
  }
  bool exists(const QString& name) const { return QFile::exists(dir + QLatin1Char('/') + name); }

  QString dir, rvMdb;
};

TEST_F(RaceFileCleanUp, DeletesFilesOfVanishedRacesOnly) {
  struct FileCase {
    const char* name;
    bool survives;
  };
  // Key 05241112 is not in the table, so only its files that fit the two patterns are deleted.
  const FileCase files[] = {
      {"RVBET06241101", true},            // race of this week
      {"RVBET05241112", false},           // last week's race
      {"RVMEMO06241102.txt", true},
      {"RVMEMO05241112.txt", false},
      {"RVMEMO05241112.TXT", false},
      {"RVBET05'41112", false},           // a quote in the key is only data
      {"RVBET0524111", true},             // not the pattern: untouched
      {"RVBET052411123", true},
      {"RVMEMO05241112", true},
      {"RVMEMO05241112.log", true},
      {"RVBET05241112.txt", true},
      {"memo05241112.txt", true},
  };
  for (const FileCase& f : files) touch(QString::fromUtf8(f.name));
  QDir(dir).mkdir(QStringLiteral("RVBET05241199"));  // a folder is never a per-race file

  testenv::ScriptedPrompter prompter;
  testenv::ScopedPrompter scoped(prompter);
  // The table is readable here, so the error must be empty.
  const jet::Error err = rv::CleanUpRaceFiles(dir, rvMdb);
  EXPECT_FALSE(err) << err.text.toStdString();

  for (const FileCase& f : files) EXPECT_EQ(exists(QString::fromUtf8(f.name)), f.survives) << f.name;
  EXPECT_TRUE(QFileInfo(dir + QStringLiteral("/RVBET05241199")).isDir());
  // One status text per kind: odds-click first, then memo.
  EXPECT_EQ(prompter.statuses(),
            (QStringList{QStringLiteral("オッズクリックデータを削除しています"),
                         QStringLiteral("メモデータを削除しています")}));
}

TEST_F(RaceFileCleanUp, KeepsEverythingWhenTheRaceTableCannotBeRead) {
  {
    jet::Error err;
    auto db = jet::Database::open(rvMdb, err);
    // With the race table gone, the current races cannot be known. The clean-up must then return
    // an error and delete nothing.
    ASSERT_FALSE(db->execute(QStringLiteral("DROP TABLE T番組データ")));
    db->close();
  }
  touch(QStringLiteral("RVBET05241112"));
  touch(QStringLiteral("RVMEMO05241112.txt"));
  const jet::Error err = rv::CleanUpRaceFiles(dir, rvMdb);
  EXPECT_TRUE(err);
  EXPECT_TRUE(exists(QStringLiteral("RVBET05241112")));
  EXPECT_TRUE(exists(QStringLiteral("RVMEMO05241112.txt")));
}

TEST_F(RaceFileCleanUp, StepRunsInDebugModeWithoutStatusTexts) {
  touch(QStringLiteral("RVMEMO05241112.txt"));
  touch(QStringLiteral("RVMEMO06241101.txt"));
  // The step is pointed at dir through the install folder, and at the database through RvMdbPath.
  rv::appState().setInstallFolder(dir + QLatin1Char('/'));
  rv::appState().DebugMode = true;
  rv::settings().RvMdbPath = rvMdb;
  testenv::ScriptedPrompter prompter;
  testenv::ScopedPrompter scoped(prompter);

  const rv::StepResult r = rv::CleanUpRaceFilesStep();
  // Reset at once, because appState is shared with later tests in the process.
  rv::appState().DebugMode = false;

  EXPECT_EQ(r.next, rv::StepResult::Next::Continue);
  EXPECT_FALSE(r.error);
  EXPECT_FALSE(exists(QStringLiteral("RVMEMO05241112.txt")));
  EXPECT_TRUE(exists(QStringLiteral("RVMEMO06241101.txt")));
  // In debug mode the step still deletes stale files but posts no status text.
  EXPECT_TRUE(prompter.statuses().isEmpty());
}

}  // namespace

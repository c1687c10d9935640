// Access-format files met at start-up: the question for the VOZA folder
// (No leaves every file as it was; Yes converts the folder's Access files
// with a progress window and keeps each original as "<name>.access"), and
// the program's own files converted with one message.
#include "AccessFixtures.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"

#include "accessimport/AccessFile.h"
#include "platform/AppState.h"
#include "settings/AppSettings.h"
#include "startup/AccessConversion.h"
#include "startup/StartupUi.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>

using namespace rv;

namespace {

// A StartupUi that shows nothing and answers no to its dialogs. It records each progress call as
// "<percent> <text>" and counts closes, so the test can check that a conversion reached 100 and
// closed its progress window once.
class ProgressUi : public StartupUi {
 public:
  void showSplash() override {}
  void closeSplash() override {}
  bool showOptionsDialog() override { return false; }
  bool showMainWindow() override { return false; }
  void showProgress(const QString& text, int percent) override { shown << QStringLiteral("%1 %2").arg(percent).arg(text); }
  void closeProgress() override { ++closed; }
  QStringList shown;
  int closed = 0;
};

// Returns the SHA-1 of the file's bytes, or an empty array when the file cannot be opened, so a
// missing file never matches a real digest.
QByteArray digest(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1) : QByteArray();
}

TEST(AccessConversionAtStart, TheVozaFolderIsConvertedOnYesOnlyAndTheOwnFilesWithOneMessage) {
  const QString fixtures = testenv::accessFixturesDir();
  if (fixtures.isEmpty()) GTEST_SKIP() << "the Access fixtures are not here";
  const QString types = fixtures + QStringLiteral("/jet-types/types.mdb");
  const QString voza = testenv::freshDir(QStringLiteral("voza"));
  settings() = AppSettings{};
  settings().VozaThisPath = voza + QStringLiteral("/voza_this.mdb");
  settings().VozaDataPath = voza + QStringLiteral("/voza_data.mdb");
  settings().VozaCodePath = voza + QStringLiteral("/voza_code.mdb");
  // Only the this and code files are copied, and the data file is left absent. The conversion is
  // still expected to succeed with one of the three files missing.
  for (const QString& path : {settings().VozaThisPath, settings().VozaCodePath}) ASSERT_TRUE(QFile::copy(types, path));
  const QByteArray original = digest(types);

  testenv::ScriptedPrompter prompter;
  testenv::ScopedPrompter scoped(prompter);
  ProgressUi ui;
  // One No answer is queued. It produces two boxes: the question, whose default button is Yes, and
  // then a message that the files cannot be opened.
  prompter.queue({MsgAnswer::No});
  EXPECT_FALSE(convertAccessVozaFolder(ui));
  ASSERT_EQ(prompter.boxes().size(), 2);
  EXPECT_TRUE(prompter.boxes()[0].text.contains(QStringLiteral("Access形式のファイルを、このシステムで使えるように変換しますか？")));
  EXPECT_EQ(prompter.boxes()[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(defaultAnswer(prompter.boxes()[0]), MsgAnswer::Yes);
  EXPECT_TRUE(prompter.boxes()[1].text.contains(QStringLiteral("Access形式のファイルのため開けません")));
  // After No, the file's digest is unchanged and no ".access" copy exists.
  EXPECT_EQ(digest(settings().VozaThisPath), original);
  EXPECT_FALSE(QFile::exists(settings().VozaThisPath + QStringLiteral(".access")));

  prompter.queue({MsgAnswer::Yes});
  EXPECT_TRUE(convertAccessVozaFolder(ui));
  for (const QString& path : {settings().VozaThisPath, settings().VozaCodePath}) {
    EXPECT_FALSE(accessimport::isAccessFile(path)) << path.toStdString();
    EXPECT_EQ(digest(path + QStringLiteral(".access")), original) << path.toStdString();
  }
  ASSERT_FALSE(ui.shown.isEmpty());
  EXPECT_TRUE(ui.shown.last().startsWith(QStringLiteral("100 ")));
  EXPECT_EQ(ui.closed, 1);
  // The box count is kept so the third call can be shown to ask nothing more.
  const qsizetype asked = prompter.boxes().size();
  EXPECT_TRUE(convertAccessVozaFolder(ui));  // nothing in Access format is left: no question
  EXPECT_EQ(prompter.boxes().size(), asked);

  // The program's own files: converted, told once, nothing asked.
  const QString install = testenv::freshDir(QStringLiteral("install")) + u'/';
  appState().InstallDir = install;
  // Two of the program's own files are in Access format, and the single message must name both.
  ASSERT_TRUE(QFile::copy(types, install + QStringLiteral("RVAnalyze.mdb")));
  ASSERT_TRUE(QFile::copy(types, install + QStringLiteral("RVHensaD.mdb")));
  EXPECT_TRUE(convertOwnAccessFiles(ui));
  ASSERT_EQ(prompter.boxes().size(), asked + 1);
  EXPECT_TRUE(prompter.lastBox().text.contains(QStringLiteral("（RVAnalyze.mdb、RVHensaD.mdb）はAccess形式のファイルだった")));
  EXPECT_FALSE(accessimport::isAccessFile(install + QStringLiteral("RVHensaD.mdb")));
  EXPECT_TRUE(QFile::exists(install + QStringLiteral("RVHensaD.mdb.access")));
}

}  // namespace

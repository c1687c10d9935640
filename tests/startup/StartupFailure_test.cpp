// What the start-up tells the user when it ends: a full disk, an install
// folder that cannot be written, any other error with the file at fault and
// what is wrong with it: the boxes' texts, icons and titles.
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"

#include "jet/Database.h"
#include "jet/SqliteErrors.h"
#include "platform/AppState.h"
#include "startup/StartupFailure.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

#include <sys/statvfs.h>

using namespace rv;

namespace {

// The box must be a single OK error box under kAppTitle. The regex captures the file path and the
// free space, which may contain thousands separators.
TEST(StartupFailure, AFullDiskIsShownWithTheFileAndTheFreeSpaceOfItsDrive) {
  testenv::ScriptedPrompter prompter;
  testenv::ScopedPrompter scoped(prompter);
  const QString file = testenv::freshDir(QStringLiteral("full")) + QStringLiteral("/RVHensaD.mdb");

  tellUserOfFatalError(jet::diskFullError(file, QStringLiteral("disk I/O error: File too large")));

  ASSERT_EQ(prompter.boxes().size(), 1);
  const MessageBox box = prompter.lastBox();
  EXPECT_EQ(box.title, kAppTitle);
  EXPECT_EQ(box.icon, MsgIcon::Error);
  EXPECT_EQ(box.buttons, MsgButtons::Ok);
  static const QRegularExpression shape(
      QStringLiteral("^ディスクの空き容量が不足しています。（(.+)）\n空き容量: ([0-9,]+) MB\nシステムを終了します。$"));
  const auto m = shape.match(box.text);
  ASSERT_TRUE(m.hasMatch()) << box.text.toStdString();
  EXPECT_EQ(m.captured(1), file);
  // The free space of the drive that holds the file (other programs may
  // write meanwhile: a small difference is allowed).
  struct statvfs fs {};
  // Free space is measured on the file system of testenv::rootDir(), which holds the fresh folder;
  // statvfs returns 0 on success.
  ASSERT_EQ(statvfs(testenv::rootDir().toLocal8Bit().constData(), &fs), 0);
  // Available blocks times fragment size gives bytes, then megabytes: 2,621,440 blocks of 4096
  // bytes is 10240 MB.
  const double freeMb = double(fs.f_bavail) * double(fs.f_frsize) / 1024.0 / 1024.0;
  // The separators are stripped before parsing, so "10,240" becomes 10240.
  const double shownMb = m.captured(2).remove(QLatin1Char(',')).toDouble();
  // The tolerance is 2% plus 1 MB; at 10240 MB that allows about ±205.8 MB.
  EXPECT_NEAR(shownMb, freeMb, freeMb * 0.02 + 1.0);
}

// The shown reason follows the state of the file rather than the error code. The file-less error
// carries a disk error but is reported as a database without tables, and the object-not-set error
// on an absent file is reported as a missing file. Without a file, the error number and text are
// shown instead.
TEST(StartupFailure, OtherFatalErrorsNameTheFileAndWhatIsWrongWithIt) {
  const QString dir = testenv::freshDir(QStringLiteral("fatal"));
  const QString tableless = dir + QStringLiteral("/RVViewD.mdb");
  {
    jet::Error err;
    ASSERT_TRUE(jet::Database::create(tableless, err)) << err.text.toStdString();
  }
  jet::Error withoutFile = jet::Error::make(jet::kPropertyNotFound, QStringLiteral("Property 'Subject' not found"));
  jet::Error missing = jet::Error::make(jet::kObjectNotSet, QStringLiteral("データベースを開けません"));
  missing.file = dir + QStringLiteral("/voza_code.mdb");
  jet::Error noTables = jet::Error::make(jet::kDiskError, QStringLiteral("Disk or network error"));
  noTables.file = tableless;
  const struct {
    jet::Error err;
    QString text;
  } cases[] = {
      {missing, QStringLiteral("（") + missing.file + QStringLiteral("）\nファイルがありません。\n")},
      {noTables, QStringLiteral("（") + tableless + QStringLiteral("）\nファイルにテーブルがありません（空のデータベースです）。\n")},
      {withoutFile, QStringLiteral("\nエラー 3270: Property 'Subject' not found\n")},
  };
  for (const auto& c : cases) {
    // Each case gets its own prompter and scope, so boxes() holds only the box of that case.
    testenv::ScriptedPrompter prompter;
    testenv::ScopedPrompter scoped(prompter);
    tellUserOfFatalError(c.err);
    ASSERT_EQ(prompter.boxes().size(), 1);
    EXPECT_EQ(prompter.lastBox().text,
              QStringLiteral("起動時にエラーが発生しました。") + c.text + QStringLiteral("システムを終了します。"));
    EXPECT_EQ(prompter.lastBox().icon, MsgIcon::Error);
  }
}

// The folder is passed with a trailing slash. Success shows no box, and the empty listing, hidden
// entries included, shows that the write probe was removed again.
TEST(StartupFailure, AnInstallFolderThatCannotBeWrittenIsShownAndEndsTheStart) {
  testenv::ScriptedPrompter prompter;
  testenv::ScopedPrompter scoped(prompter);
  const QString writable = testenv::freshDir(QStringLiteral("install"));
  EXPECT_TRUE(ensureInstallFolderWritable(writable + QLatin1Char('/')));
  EXPECT_TRUE(prompter.boxes().isEmpty());
  EXPECT_TRUE(QDir(writable).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty())
      << "the probe file must not stay behind";

  // A folder that no longer exists cannot be written by anyone.
  const QString gone = writable + QStringLiteral("/gone");
  // The box names the folder without the trailing slash that was passed in.
  EXPECT_FALSE(ensureInstallFolderWritable(gone + QLatin1Char('/')));
  ASSERT_EQ(prompter.boxes().size(), 1);
  EXPECT_EQ(prompter.lastBox().text,
            QStringLiteral("インストールフォルダに書き込めません。（") + gone + QStringLiteral("）\nシステムを終了します。"));
  EXPECT_EQ(prompter.lastBox().icon, MsgIcon::Error);
  EXPECT_EQ(prompter.lastBox().title, kAppTitle);
}

}  // namespace

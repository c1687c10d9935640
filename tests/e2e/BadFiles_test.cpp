// A real RVMain started with a database file that cannot be used: a start
// that ends says in a box (headless: on standard error) which file and why,
// and an analysis database that a crash left empty is put back from its
// newest good copy, with both files named.
#include "DemoInstall.h"
#include "TestEnvironment.h"

#include "jet/Database.h"
#include "jet/DatabaseFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace {

// The date the demo install is made for.
const QString kToday = QStringLiteral("20240512");

class BadFiles : public DemoInstallTest {
 protected:
  void SetUp() override {
    // If makeInstall fails, SetUp stops here and the test does not run on a broken install.
    ASSERT_NO_FATAL_FAILURE(makeInstall(kToday));
  }
};

enum class Fault { Empty, Folder, NoPermission };

struct BadFile {
  const char* name;
  const char* file;  // in the VOZA folder
  Fault fault;
  const char* cause;    // the box's words
  const char* english;  // the standard-error line's words
};

TEST_F(BadFiles, AStartThatEndsSaysWhichFileAndWhy) {
  const BadFile cases[] = {
      {"empty", "voza_this.mdb", Fault::Empty, "ファイルが空です（0 バイト）。", "the file is empty (0 bytes)"},
      {"folder", "voza_data.mdb", Fault::Folder, "ファイルの代わりに同じ名前のフォルダがあります。",
       "a folder is in place of the file"},
      {"no permission", "voza_code.mdb", Fault::NoPermission, "ファイルを読み取る権限がありません。",
       "no permission to read the file"},
  };
  // A copy of every VOZA file, so each case starts from undamaged files.
  const QString pristine = testenv::freshDir(QStringLiteral("pristine"));
  const QStringList names = QDir(voza).entryList(QDir::Files);
  for (const QString& name : names)
    ASSERT_TRUE(QFile::copy(voza + QLatin1Char('/') + name, pristine + QLatin1Char('/') + name));
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.name);
    for (const QString& name : names) {
      // Removed first because QFile::copy does not overwrite an existing file.
      QFile::remove(voza + QLatin1Char('/') + name);
      ASSERT_TRUE(QFile::copy(pristine + QLatin1Char('/') + name, voza + QLatin1Char('/') + name));
    }
    const QString file = voza + QLatin1Char('/') + QString::fromUtf8(c.file);
    StartOptions options;
    switch (c.fault) {
      case Fault::Empty:
        ASSERT_TRUE(QFile::resize(file, 0));
        break;
      case Fault::Folder:
        ASSERT_TRUE(QFile::remove(file));
        // A folder with the file's name stands where the file was.
        ASSERT_TRUE(QDir().mkpath(file));
        break;
      case Fault::NoPermission:
        ASSERT_TRUE(QFile::setPermissions(file, {}));
        // Permissions do not stop the superuser: RVMain then runs without
        // the capabilities that pass over them.
        if (::geteuid() == 0)
          options.wrapper = {QStringLiteral("setpriv"), QStringLiteral("--bounding-set=-dac_override,-dac_read_search")};
        break;
    }

    const StartRun run = startRVMain(install, options);

    // Exit code 1 marks a start that ended; the box and the standard-error line are both checked
    // in the output.
    EXPECT_EQ(run.exitCode, 1) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("起動時にエラーが発生しました。（") + file + QStringLiteral("）\n") +
                                    QString::fromUtf8(c.cause) + QStringLiteral("\nシステムを終了します。")))
        << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("RVMain: ") + file + QStringLiteral(": ") +
                                    QString::fromUtf8(c.english) + QStringLiteral("; ending.")))
        << run.output.toStdString();
    if (c.fault == Fault::Folder) QDir(file).removeRecursively();
    // Owner read and write are restored so the next case can remove and recopy the file.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
  }
}

// Returns -1 when the database does not open, the query fails or no row comes back.
long long rowsOf(const QString& path, const QString& table) {
  jet::Error err;
  auto db = jet::Database::open(path, err);
  if (err) return -1;
  auto rs = db->openRecordset(QStringLiteral("SELECT Count(*) FROM ") + table, jet::RecordsetType::Snapshot, err);
  return err || rs->eof() ? -1 : rs->value(0, err).toLongLong();
}

TEST_F(BadFiles, AnEmptyAnalysisDatabaseComesBackFromItsNewestGoodCopy) {
  const QString analysis = install + QStringLiteral("/RVAnalyze.mdb");
  ASSERT_EQ(startRVMain(install).exitCode, 0);
  {
    jet::Error err;
    auto db = jet::Database::open(analysis, err);
    ASSERT_FALSE(err) << err.text.toStdString();
    // One marked row, so the restore can be told apart from a fresh empty database.
    ASSERT_FALSE(db->execute(QStringLiteral("CREATE TABLE お気に入り確認 (馬名 TEXT(50))")));
    ASSERT_FALSE(db->execute(QStringLiteral("INSERT INTO お気に入り確認 VALUES ('テストホース')")));
    db->close();
  }
  ASSERT_EQ(startRVMain(install).exitCode, 0);  // its ".bak" now holds the row
  // A zero-byte file, as a crash would leave it.
  ASSERT_TRUE(QFile::resize(analysis, 0));

  const StartRun run = startRVMain(install);

  EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
  // The message names the restored file and the .bak it came from.
  EXPECT_TRUE(run.output.contains(QStringLiteral("最新の正常なバックアップから復元しました。\n") + analysis +
                                  QStringLiteral("\n復元元: ") + analysis + QStringLiteral(".bak")))
      << run.output.toStdString();
  EXPECT_EQ(rowsOf(analysis, QStringLiteral("お気に入り確認")), 1);
  // The copy is used but left in place, still with the row.
  EXPECT_EQ(rowsOf(analysis + QStringLiteral(".bak"), QStringLiteral("お気に入り確認")), 1);
}

}  // namespace

// A real RVMain started where the machine stops it: a disk without room for
// what the start-up writes, and a data folder that cannot be made.
// Each ends the program with a message box (headless: written to standard
// error) instead of ending silently.
#include "DemoInstall.h"
#include "TestEnvironment.h"

#include "platform/IniFile.h"
#include "settings/AppSettings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <unistd.h>
#include <ostream>

using namespace rv;

namespace {

struct Outcome {
  int exitCode = -1;
  QString err;
};

// RVMain --snapshot in `installDir`; `limitBytes` > 0 limits the size of
// the files it may write, so that a write past it fails as on a full disk.
Outcome runRVMain(const QString& installDir, qint64 limitBytes = 0) {
  const StartRun run = startRVMain(installDir, {QString(), limitBytes, {}});
  return {run.killed ? -1 : run.exitCode, run.output};
}

QString headlessBox(const QString& text) {
  return QStringLiteral("[message box] アイアンハーベスター\n") + text + QStringLiteral("\n[answered with the default button]");
}

struct DiskFullCase {
  const char* name;
  qint64 limitBytes;
  const char* folder;  // "install" or "db": where the file that finds no room is
  const char* file;
};
// A failing case is named in the test output by its name, not its bytes.
void PrintTo(const DiskFullCase& c, std::ostream* os) { *os << c.name; }

class DiskFullStartTest : public ::testing::TestWithParam<DiskFullCase> {
 protected:
  static void SetUpTestSuite() {
    s_db = testenv::freshDir(QStringLiteral("voza"));
    ASSERT_TRUE(testenv::makeDemoVoza(s_db, QStringLiteral("20261212"), QStringLiteral("11")));
  }
  static QString s_db;
};
QString DiskFullStartTest::s_db;

TEST_P(DiskFullStartTest, EndsWithTheDiskFullBoxAndLogEntry) {
  const DiskFullCase& c = GetParam();
  QFile::remove(vozaIniPath());
  iniWriteString(QStringLiteral("main"), QStringLiteral("DBDir"), s_db, vozaIniPath());
  const QString install = testenv::freshDir(QStringLiteral("install"));
  QFile::copy(QStringLiteral(RV_SOURCE_DIR "/data/RVAnalyze_init.mdb"), install + QStringLiteral("/RVAnalyze_init.mdb"));
  const QString file =
      (QString::fromUtf8(c.folder) == u"db" ? s_db : install) + QLatin1Char('/') + QString::fromUtf8(c.file);

  const Outcome run = runRVMain(install, c.limitBytes);

  EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
  static const QRegularExpression box(
      QStringLiteral("\\[message box\\] アイアンハーベスター\nディスクの空き容量が不足しています。（(.+)）\n"
                     "空き容量: [0-9,]+ MB\nシステムを終了します。\n"));
  const auto m = box.match(run.err);
  ASSERT_TRUE(m.hasMatch()) << run.err.toStdString();
  EXPECT_EQ(m.captured(1), file);

  QFile log(install + QStringLiteral("/RV.log"));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QString entries = QString::fromUtf8(log.readAll());
  static const QRegularExpression entry(QStringLiteral("\tMain\t3026\t0\t0\tNot enough space on disk \\(disk full\\): '([^']+)'"));
  const auto e = entry.match(entries);
  ASSERT_TRUE(e.hasMatch()) << entries.toStdString();
  EXPECT_EQ(e.captured(1), file);
}

INSTANTIATE_TEST_SUITE_P(
    RVMain, DiskFullStartTest,
    ::testing::Values(DiskFullCase{"DatabaseWrite", 200 * 1024, "install", "RVHensaD.mdb"},
                      DiskFullCase{"BakCopy", 4 * 1024 * 1024, "db", "voza_this.mdb.bak"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DataFolderThatCannotBeMade, EndsWithABoxAndALineOnStandardError) {
  // A read-only program folder sends the data to XDG_DATA_HOME, which here
  // lies below a plain file: no user, the superuser included, can make it.
  const QString install = testenv::freshDir(QStringLiteral("readonly"));
  const QString program = testenv::placeBuiltProgram(QStringLiteral("RVMain"), install);
  const QString blocker = testenv::freshDir(QStringLiteral("xdg")) + QStringLiteral("/file");
  {
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  const QString dataFolder = blocker + QStringLiteral("/iron-harvester");
  QFile::setPermissions(install, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                     QFile::ReadOther | QFile::ExeOther);
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_DATA_HOME"), blocker);
  p.setProcessEnvironment(env);
  p.setWorkingDirectory(install);
  p.start(program, {QStringLiteral("--snapshot"), testenv::rootDir() + QStringLiteral("/shot.png")});
  ASSERT_TRUE(p.waitForFinished(60000));
  QFile::setPermissions(install, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QString err = QString::fromUtf8(p.readAllStandardError());

  EXPECT_EQ(p.exitCode(), 1) << err.toStdString();
  EXPECT_TRUE(err.contains(QStringLiteral("RVMain: the data folder ") + dataFolder + QStringLiteral(" cannot be written")))
      << err.toStdString();
  EXPECT_TRUE(err.contains(headlessBox(QStringLiteral("データフォルダに書き込めません。（") + dataFolder +
                                       QStringLiteral("）\nシステムを終了します。"))))
      << err.toStdString();
  EXPECT_EQ(QDir(install).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("RVMain")});
}

}  // namespace

// A real RVMain started where the machine stops it: a disk without room for
// what the start-up writes, and an install folder that cannot be written.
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

TEST(ReadOnlyInstallFolder, EndsWithABoxAndALineOnStandardError) {
  const QString install = testenv::freshDir(QStringLiteral("readonly"));
  Outcome run;
  if (::geteuid() != 0) {
    QFile::setPermissions(install, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                       QFile::ReadOther | QFile::ExeOther);
    run = runRVMain(install);
    QFile::setPermissions(install, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  } else {
    // Permissions do not stop the superuser: the folder is mounted
    // read-only in a private mount namespace instead.
    const QString mountReadOnly = QStringLiteral("mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" \"$0\"");
    QProcess probe;
    probe.start(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
                                            mountReadOnly + QStringLiteral(" && ! touch \"$0/x\" 2>/dev/null"), install});
    if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
      GTEST_SKIP() << "running as root and no read-only mount can be made here (unshare -rm failed: "
                   << probe.readAllStandardError().toStdString() << ")";
    QProcess p;
    p.start(QStringLiteral("unshare"),
            {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
             mountReadOnly + QStringLiteral(" && cd \"$0\" && exec \"$1\" --snapshot \"$2\""), install,
             testenv::builtProgram(QStringLiteral("RVMain")), testenv::rootDir() + QStringLiteral("/shot.png")});
    ASSERT_TRUE(p.waitForFinished(60000));
    run = {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
  }

  EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains(QStringLiteral("RVMain: the install folder ") + install + QStringLiteral(" cannot be written")))
      << run.err.toStdString();
  EXPECT_TRUE(run.err.contains(headlessBox(QStringLiteral("インストールフォルダに書き込めません。（") + install +
                                           QStringLiteral("）\nシステムを終了します。"))))
      << run.err.toStdString();
  EXPECT_TRUE(QDir(install).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

}  // namespace

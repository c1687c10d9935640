// Real starts of RVMain from its program folder: the program folder is the
// executable's own, whatever the current directory; a read-only program
// folder gets nothing written into it, the data going to the user's data
// folder; --help, --version and a wrong option work without a display.
#include "DemoInstall.h"
#include "DemoVoza.h"
#include "TestEnvironment.h"

#include "platform/IniFile.h"
#include "settings/AppSettings.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <sys/stat.h>

namespace {

// The first day is given to makeInstall as the demo week of the installation; the second, seven
// days later, is handed to the data manager to move that demo data on by one week.
const QString kFirstWeek = QStringLiteral("20240512");
const QString kNextWeek = QStringLiteral("20240519");

// An exitCode of -1 means the program crashed or never ended, so a test expecting 0 fails in both
// cases.
struct ProgramRun {
  int exitCode = -1;
  QString out, err;
};

// Waits up to 240 s; on a timeout it kills the process, records a failure and returns an empty
// ProgramRun instead of output.
ProgramRun runProgram(const QString& program, const QStringList& args, const QString& cwd,
               const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
  QProcess p;
  p.setWorkingDirectory(cwd);
  p.setProcessEnvironment(env);
  p.start(program, args);
  if (!p.waitForFinished(240000)) {
    p.kill();
    p.waitForFinished();
    ADD_FAILURE() << "RVMain did not end";
    return {};
  }
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
          QString::fromUtf8(p.readAllStandardError())};
}

// Name, size and modification time of every entry of `folder`.
QStringList snapshotOf(const QString& folder) {
  QStringList entries;
  // Hidden and system entries are included and sorted by name, so two snapshots are equal only if
  // no entry was added, removed, resized or touched; a line reads like "RV.mdb 4096
  // 1715500000000".
  for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                           QDir::NoDotAndDotDot, QDir::Name))
    entries << QStringLiteral("%1 %2 %3").arg(f.fileName()).arg(f.size()).arg(f.lastModified().toMSecsSinceEpoch());
  return entries;
}

// An unreadable or missing log gives an empty text, so the contains checks fail rather than the
// test stopping.
QString logOf(const QString& folder) {
  QFile f(folder + QStringLiteral("/RV.log"));
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Each case gets a fresh demo installation of kFirstWeek; the picture goes to the test root,
// outside the folders whose contents are checked.
class InstallFolders : public DemoInstallTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(makeInstall(kFirstWeek));
    picture = testenv::rootDir() + QStringLiteral("/window.png");
  }
  QString picture;
};

TEST_F(InstallFolders, AStartFromAnotherFolderUsesTheProgramFolderAndWritesNothingWhereItWasStarted) {
  const QString elsewhere = testenv::freshDir(QStringLiteral("elsewhere"));
  // The snapshot path lies outside `elsewhere`, so any file appearing there was written by RVMain
  // itself.
  const ProgramRun run = runProgram(install + QStringLiteral("/RVMain"), {QStringLiteral("--snapshot"), picture}, elsewhere);

  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(QDir(elsewhere).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
      << snapshotOf(elsewhere).join(QLatin1Char('\n')).toStdString();
  for (const char* file : {"RV.mdb", "RVHensaD.mdb", "RVAnalyze.mdb"})
    EXPECT_TRUE(QFileInfo::exists(install + QLatin1Char('/') + QLatin1String(file))) << file;
  // RVDir is stored with a trailing slash, just like the program folder in the log line below.
  EXPECT_EQ(rv::iniReadString(QStringLiteral("main"), QStringLiteral("RVDir"), QString(), rv::vozaIniPath()),
            install + QLatin1Char('/'));
  const QString log = logOf(install);
  EXPECT_TRUE(log.contains(QStringLiteral("プログラムフォルダ [%1/] データフォルダ [%1/]").arg(install)))
      << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("起動時のカレントフォルダ [") + elsewhere + QLatin1Char(']')))
      << log.toStdString();
}

TEST_F(InstallFolders, AReadOnlyProgramFolderGetsNothingWrittenThroughAWeeklySwitchAndItsBackup) {
  const QString xdg = testenv::freshDir(QStringLiteral("xdg-data"));
  const QString data = xdg + QStringLiteral("/iron-harvester");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_DATA_HOME"), xdg);
  const QStringList before = snapshotOf(install);
  // Read and execute for everyone, write for no one (0555), so any attempt by RVMain to create or
  // change a file in the install folder fails.
  QFile::setPermissions(install, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                     QFile::ReadOther | QFile::ExeOther);
  // Started in the program folder, so that a write relative to the current
  // directory would land there too.
  const QString program = install + QStringLiteral("/RVMain");
  const ProgramRun first = runProgram(program, {QStringLiteral("--snapshot"), picture}, install, env);
  // Moves the demo data on to the next week, so the second start has to carry out a weekly switch
  // and ask the backup question.
  const bool switched = testenv::runDemoDataManager({QStringLiteral("VOZA"), QStringLiteral("0"), kNextWeek}, voza);
  const ProgramRun second = runProgram(program, {QStringLiteral("--snapshot"), picture}, install, env);
  const QStringList after = snapshotOf(install);
  // Write permission is restored before any ASSERT, because a failed assertion returns early and
  // would otherwise leave the folder read-only.
  QFile::setPermissions(install, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
  ASSERT_TRUE(switched);
  ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
  EXPECT_TRUE(second.err.contains(QStringLiteral("週替わり処理が行われたようです"))) << second.err.toStdString();
  // Rewriting a file unchanged still changes its modification time, so this equality rules out
  // every write, not only new files.
  EXPECT_EQ(after, before);

  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(data).constData(), &st), 0);
  // Only the permission bits are compared: the data folder must be private to its owner.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // The .bak and .001 files show that the backup and the new generation of the weekly switch went
  // to the data folder.
  for (const char* file : {"RV.mdb", "RVHensaD.mdb", "RVAnalyze.mdb", "RVAnalyze.mdb.bak", "RVAnalyze.mdb.001", "RV.log"})
    EXPECT_TRUE(QFileInfo::exists(data + QLatin1Char('/') + QLatin1String(file))) << file;
  EXPECT_TRUE(QFileInfo::exists(voza + QStringLiteral("/voza_this.mdb.001")));
  EXPECT_TRUE(logOf(data).contains(QStringLiteral("データフォルダ [") + data + QStringLiteral("/]")));
  // The add-in rows still name the programs in the program folder.
  EXPECT_EQ(rv::iniReadString(QStringLiteral("main"), QStringLiteral("RVDir"), QString(), rv::vozaIniPath()),
            install + QLatin1Char('/'));
}

TEST(CommandLine, HelpVersionAndWrongOptionsNeedNoDisplay) {
  const QString program = testenv::builtProgram(QStringLiteral("RVMain"));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Without these variables any attempt to open a window would fail, so these runs prove the three
  // options never need a display.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QLatin1String(name));
  const QString cwd = testenv::freshDir(QStringLiteral("cli"));

  const ProgramRun help = runProgram(program, {QStringLiteral("--help")}, cwd, env);
  EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
  for (const char* option : {"/DEBUG", "--snapshot FILE", "--snapshot-dialog NAME FILE", "--date yyyy/mm/dd",
                             "--card-text FILE", "--help", "--version"})
    EXPECT_TRUE(help.out.contains(QLatin1String(option))) << option;

  const ProgramRun version = runProgram(program, {QStringLiteral("--version")}, cwd, env);
  EXPECT_EQ(version.exitCode, 0);
  // Exactly one line: the name, three dot-separated numbers and a newline, e.g. "iron-harvester
  // 1.2.3\n".
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^iron-harvester \\d+\\.\\d+\\.\\d+\\n$")).match(version.out).hasMatch())
      << version.out.toStdString();

  // Each wrong command line is paired with its expected first error line; the usage text must
  // follow it directly on standard error.
  const struct {
    QStringList args;
    const char* firstLine;
  } wrong[] = {{{QStringLiteral("--no-such-option")}, "RVMain: unknown option --no-such-option"},
               {{QStringLiteral("/DEBUG"), QStringLiteral("--date")}, "RVMain: option --date needs a day (yyyy/mm/dd)"}};
  for (const auto& w : wrong) {
    const ProgramRun run = runProgram(program, w.args, cwd, env);
    EXPECT_EQ(run.exitCode, 2) << w.firstLine;
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.startsWith(QLatin1String(w.firstLine) + QStringLiteral("\nUsage: RVMain"))) << run.err.toStdString();
  }
  // None of these runs may leave any file in the directory it was started from.
  EXPECT_TRUE(QDir(cwd).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

}  // namespace

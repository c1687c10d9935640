// Engine errors name the file that is really at fault and the real cause:
// a damaged link source read through the working database, and a disk
// that has no room for a write (into the file itself or through a link).
#include "jet/Database.h"
#include "jet/SqliteErrors.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include <csignal>

#include <sqlite3.h>
#include <sys/resource.h>
#include <ostream>

using namespace jet;

namespace {

// Two files: `source.mdb` with table Remote, and `main.mdb` with its own
// table Local and the link Remote to the source's table. Each table holds
// enough rows to fill many pages.
struct LinkedFiles {
  QString dir, mainPath, sourcePath;
};

void fill(Database& db, const QString& table) {
  ASSERT_TRUE(db.execute(QStringLiteral("CREATE TABLE %1 (k INTEGER, t TEXT(255))").arg(table)).ok());
  for (int i = 0; i < 200; ++i)
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO %1 (k, t) VALUES (%2, '%3')")
                               .arg(table)
                               .arg(i)
                               .arg(QString(250, QLatin1Char('a' + i % 26))))
                    .ok());
}

LinkedFiles makeLinkedFiles() {
  LinkedFiles f;
  f.dir = testenv::freshDir(QStringLiteral("errors"));
  f.mainPath = f.dir + QStringLiteral("/main.mdb");
  f.sourcePath = f.dir + QStringLiteral("/source.mdb");
  Error err;
  {
    auto source = Database::create(f.sourcePath, err);
    EXPECT_TRUE(err.ok()) << err.text.toStdString();
    fill(*source, QStringLiteral("Remote"));
  }
  auto main = Database::create(f.mainPath, err);
  EXPECT_TRUE(err.ok()) << err.text.toStdString();
  fill(*main, QStringLiteral("Local"));
  EXPECT_TRUE(main->createLink(QStringLiteral("Remote"), f.sourcePath, QStringLiteral("Remote")).ok());
  return f;
}

// Overwrites the middle of every page in the second half of the file (the
// table pages; the schema on page 1 stays readable).
void damage(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  const qint64 pages = f.size() / 4096;
  ASSERT_GT(pages, 8);
  for (qint64 page = pages / 2; page < pages; ++page) {
    ASSERT_TRUE(f.seek(page * 4096 + 100));
    f.write(QByteArray(2000, '\xde'));
  }
}

struct DamageCase {
  const char* name;
  bool damageSource;  // else the main file
  const char* statement;
};
// A failing case is named in the test output by its name, not its bytes.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DamagedFileTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedFileTest, TheErrorNamesTheFileThatIsDamaged) {
  const DamageCase& c = GetParam();
  const LinkedFiles f = makeLinkedFiles();
  damage(c.damageSource ? f.sourcePath : f.mainPath);
  const QString damaged = c.damageSource ? f.sourcePath : f.mainPath;
  const QString healthy = c.damageSource ? f.mainPath : f.sourcePath;

  Error err;
  auto db = Database::open(f.mainPath, err);
  ASSERT_TRUE(err.ok()) << err.text.toStdString();
  auto rs = db->openRecordset(QString::fromUtf8(c.statement), RecordsetType::Snapshot, err);
  if (!err && rs) {
    while (!err && !rs->eof()) err = rs->moveNext();
  }
  ASSERT_EQ(err.number, kUnrecognisedDb) << err.text.toStdString();
  EXPECT_TRUE(err.text.contains(QLatin1Char('\'') + damaged + QLatin1Char('\''))) << err.text.toStdString();
  EXPECT_FALSE(err.text.contains(healthy)) << err.text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Engine, DamagedFileTest,
    ::testing::Values(
        DamageCase{"LinkSourceRead", true, "SELECT k, t FROM Remote ORDER BY k"},
        DamageCase{"LinkSourceJoined", true,
                   "SELECT Local.k, Remote.t FROM Local INNER JOIN Remote ON Local.k = Remote.k"},
        DamageCase{"OwnTableBesideAHealthyLink", false,
                   "SELECT Local.k, Remote.t FROM Local INNER JOIN Remote ON Local.k = Remote.k"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DiskFull, SqliteFullIsDiskFullNamingTheFileAndItsFreeSpace) {
  const QString path = testenv::freshDir(QStringLiteral("full")) + QStringLiteral("/small.mdb");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t (x TEXT); PRAGMA max_page_count = 4", nullptr, nullptr, nullptr), SQLITE_OK);
  const int rc = sqlite3_exec(db, "INSERT INTO t SELECT hex(randomblob(3000)) FROM (SELECT 1 UNION SELECT 2 UNION "
                                  "SELECT 3 UNION SELECT 4 UNION SELECT 5)",
                              nullptr, nullptr, nullptr);
  ASSERT_EQ(rc & 0xff, SQLITE_FULL);
  const Error err = errorFromSqlite(db, rc, path);
  sqlite3_close(db);

  EXPECT_EQ(err.number, kDiskFull);
  EXPECT_EQ(err.file, path);
  EXPECT_TRUE(err.text.contains(QStringLiteral("disk full"))) << err.text.toStdString();
  EXPECT_TRUE(err.text.contains(QLatin1Char('\'') + path + QLatin1Char('\''))) << err.text.toStdString();
  EXPECT_TRUE(err.text.contains(QStringLiteral(" MB free"))) << err.text.toStdString();
}

// rv-sql runs one statement with a limit on the size of the files it may
// write: a write past it fails as on a full disk.
QString runLimited(const QString& database, const QString& statement, qint64 limitBytes) {
  QProcess run;
  run.setChildProcessModifier([limitBytes] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit fileSize{static_cast<rlim_t>(limitBytes), static_cast<rlim_t>(limitBytes)};
    setrlimit(RLIMIT_FSIZE, &fileSize);
  });
  run.start(testenv::builtProgram(QStringLiteral("rv-sql")), {database, statement});
  if (!run.waitForFinished(60000)) return QStringLiteral("rv-sql did not finish");
  return QString::fromUtf8(run.readAllStandardError());
}

struct WriteCase {
  const char* name;
  const char* table;
  bool sourceIsWritten;
};
// A failing case is named in the test output by its name, not its bytes.
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class DiskFullWriteTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(DiskFullWriteTest, AWriteWithoutRoomNamesTheFileWritten) {
  const WriteCase& c = GetParam();
  const LinkedFiles f = makeLinkedFiles();
  const QString table = QString::fromUtf8(c.table);
  // Doubling the rows writes far more into the write-ahead log (where a
  // transaction goes first) than the limit allows.
  const QString out =
      runLimited(f.mainPath, QStringLiteral("INSERT INTO %1 (k, t) SELECT k + 1000, t FROM %1").arg(table), 40960);

  const QString written = c.sourceIsWritten ? f.sourcePath : f.mainPath;
  ASSERT_TRUE(out.startsWith(QStringLiteral("error 3026: "))) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("disk full"))) << out.toStdString();
  EXPECT_TRUE(out.contains(QLatin1Char('\'') + written + QLatin1Char('\''))) << out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engine, DiskFullWriteTest,
                         ::testing::Values(WriteCase{"OwnTable", "Local", false},
                                           WriteCase{"ThroughALink", "Remote", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

/*
 * Exercises the process-wide log singleton: the fields of one entry and their encoding, how a
 * relative file name binds to a directory, rotation into a ".old" file past the size limit,
 * shortening of user text, and silent loss of writes that fail. Because the singleton's settings
 * outlive each test, the LogTest fixture moves into a fresh folder and resets file name and size
 * limit in SetUp, then restores the working directory, those settings and empty application and
 * form names in TearDown. Each test writes entries through rv::logError or rv::logProgress and
 * reads the file back through the testenv reader helpers.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "FakeClocks.h"
#include "LogReader.h"
#include "TestEnvironment.h"
#include "platform/Log.h"

namespace {

// Points the log at a fresh folder for each test and restores the process
// defaults afterwards.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_savedCwd = QDir::currentPath();
    m_dir = testenv::freshDir(QStringLiteral("log"));
    // The directory changes before SetFileName because a relative name is fixed at the directory
    // current when it is set, so RV.log is bound to m_dir.
    QDir::setCurrent(m_dir);
    rv::Log::instance().SetFileName(QStringLiteral("RV.log"));
    rv::Log::instance().SetMaxSize(10000);
  }
  void TearDown() override {
    // Restoring the working directory first makes the relative name set on the next line bind to
    // the original directory again.
    QDir::setCurrent(m_savedCwd);
    rv::Log::instance().SetFileName(QStringLiteral("RV.log"));
    rv::Log::instance().SetMaxSize(10000);
    rv::Log::instance().SetAppName(QString());
    rv::Log::instance().SetFormName(QString());
  }
  QString m_savedCwd, m_dir;
};

TEST_F(LogTest, EntryCarriesEveryFieldOnOneUtf8Line) {
  testenv::FakeClock clock(QDateTime(QDate(2024, 5, 12), QTime(9, 30, 5)));
  testenv::ScopedClock useClock(clock);
  rv::Log::instance().SetAppName(QStringLiteral("RVMain"));
  rv::Log::instance().SetFormName(QStringLiteral("frmRVMain"));

  rv::logError(QStringLiteral("DBOpn"), 3024, QStringLiteral("ファイルが見つかりません\n2行目"));
  rv::logProgress(QStringLiteral("Main"), QStringLiteral("起動しました"));

  const QStringList lines = testenv::logLines();
  // Two calls give exactly two lines, so the newline inside the first description was not written
  // as a line break.
  ASSERT_EQ(lines.size(), 2);
  const QVector<testenv::LogEntry> e = testenv::logEntries();
  EXPECT_TRUE(e[0].timeStamp.startsWith(QStringLiteral("2024/05/12 09:30:05")));
  EXPECT_EQ(e[0].appName, QStringLiteral("RVMain"));
  EXPECT_EQ(e[0].formName, QStringLiteral("frmRVMain"));
  EXPECT_EQ(e[0].source, QStringLiteral("DBOpn"));
  EXPECT_EQ(e[0].errorNumber, 3024);
  EXPECT_FALSE(e[0].flag);
  // The embedded newline comes back as a backslash followed by n, which keeps the entry on one
  // line.
  EXPECT_EQ(e[0].text, QStringLiteral("ファイルが見つかりません\\n2行目"));
  EXPECT_EQ(e[1].source, QStringLiteral("Main"));
  EXPECT_TRUE(e[1].flag);
  EXPECT_TRUE(testenv::logContains(QStringLiteral("Main"), QStringLiteral("起動しました")));
}

TEST_F(LogTest, RelativeNameIsFixedAtTheDirectoryCurrentWhenSet) {
  // The name is set while m_dir is current; changing directory afterwards must not move the file,
  // so it appears in m_dir and not in the other folder.
  rv::Log::instance().SetFileName(QStringLiteral("sub.log"));
  const QString other = testenv::freshDir(QStringLiteral("elsewhere"));
  QDir::setCurrent(other);
  rv::logProgress(QStringLiteral("Main"), QStringLiteral("x"));
  EXPECT_TRUE(QFileInfo::exists(m_dir + QStringLiteral("/sub.log")));
  EXPECT_FALSE(QFileInfo::exists(other + QStringLiteral("/sub.log")));
}

TEST_F(LogTest, RotatesOncePastTheMaximumSize) {
  // The limit is in KiB, so 1 means 1024 bytes; twelve entries of 200 characters plus their fields
  // pass it after a few writes.
  rv::Log::instance().SetMaxSize(1);  // 1 KiB
  const QString text(200, QLatin1Char('x'));
  for (int i = 0; i < 12; ++i) rv::logProgress(QStringLiteral("Main"), text);
  const QString path = m_dir + QStringLiteral("/RV.log");
  // The checks require a ".old" file holding more than 1 KiB and a current file of at most 2 KiB
  // after all twelve writes.
  EXPECT_TRUE(QFileInfo::exists(path + QStringLiteral(".old")));
  EXPECT_LE(QFileInfo(path).size(), 2 * 1024);
  EXPECT_GT(QFileInfo(path + QStringLiteral(".old")).size(), 1024);
}

TEST_F(LogTest, UserTextIsQuotedShortAndNoEntryGrowsWithoutBound) {
  const struct {
    QString text;
    QString quoted;
  } cases[] = {
      {QString(200, QLatin1Char('a')), QString(200, QLatin1Char('a'))},  // exactly the limit: whole
      {QString(201, QLatin1Char('a')), QString(200, QLatin1Char('a')) + QStringLiteral("…(201 characters)")},
      // never half of a character outside the basic plane
      {QString(199, QLatin1Char('a')) + QStringLiteral("\U0001F40E") + QStringLiteral("b"),
       QString(199, QLatin1Char('a')) + QStringLiteral("…(202 characters)")},
  };
  for (const auto& c : cases) EXPECT_EQ(rv::userText(c.text), c.quoted) << c.text.size();

  // A description that no caller cut (a 4 MB memo inside an engine message)
  // is cut by the writer: the log keeps its history.
  rv::Log::instance().SetMaxSize(64);  // KiB
  rv::logProgress(QStringLiteral("Main"), QStringLiteral("before"));
  const QString memo(4 * 1024 * 1024, QLatin1Char('m'));
  rv::logError(QStringLiteral("TBQue"), 3163, QStringLiteral("UPDATE T番組データ SET ユーザメモ = '") + memo + "'");
  const QVector<testenv::LogEntry> e = testenv::logEntries();
  // The earlier "before" entry is still read back next to the oversized one, so the long entry did
  // not push it out.
  ASSERT_EQ(e.size(), 2);
  EXPECT_EQ(e[0].text, QStringLiteral("before"));
  EXPECT_EQ(e[1].source, QStringLiteral("TBQue"));
  // The extra 30 characters leave room for the suffix; here it is "…(4194332 characters)", 21
  // characters long.
  EXPECT_LE(e[1].text.size(), rv::kLogMaxDescriptionChars + 30);
  EXPECT_TRUE(e[1].text.endsWith(QStringLiteral("…(%1 characters)").arg(memo.size() + 28)));
}

TEST_F(LogTest, FailedWriteIsDroppedSilently) {
  // The folder does not exist below m_dir, so opening the file fails.
  rv::Log::instance().SetFileName(QStringLiteral("no/such/folder/RV.log"));
  rv::logError(QStringLiteral("X"), 1, QStringLiteral("lost"));  // must not crash or throw
  EXPECT_TRUE(testenv::logLines().isEmpty());
}

}  // namespace

// RVMain's own options on the main window that the start-up has shown:
// --date selects a day of the date list (an unknown day is reported and the
// newest day stays), --card-text writes the card of the shown day.
#include "DemoInstall.h"
#include "TestEnvironment.h"

#include "platform/IniFile.h"
#include "settings/AppSettings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

const QString kToday = QStringLiteral("20240512");  // a Sunday; Saturday 2024/05/11 has races too

struct StartResult {
  int exitCode = -1;
  QString errors;  // standard error
  QString card;    // the --card-text file
};

class WindowOptions : public DemoInstallTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(makeInstall(kToday));
  }

  // One headless start with `options` added; the card is written to a file
  // of its own per start.
  StartResult start(const QStringList& options) {
    const QString cardFile = install + QStringLiteral("/card%1.txt").arg(++m_starts);
    const StartRun run = startRVMain(install, {}, QStringList{QStringLiteral("--card-text"), cardFile} + options);
    StartResult r;
    r.exitCode = run.killed ? -1 : run.exitCode;
    r.errors = run.output;
    QFile card(cardFile);
    if (card.open(QIODevice::ReadOnly)) r.card = QString::fromUtf8(card.readAll());
    return r;
  }

 private:
  int m_starts = 0;
};

TEST_F(WindowOptions, DateSelectsTheDayWhoseCardIsWrittenAndAnUnknownDayKeepsTheNewest) {
  const StartResult saturday = start({QStringLiteral("--date"), QStringLiteral("2024/05/11")});
  ASSERT_EQ(saturday.exitCode, 0) << saturday.errors.toStdString();
  EXPECT_FALSE(saturday.errors.contains(QStringLiteral("is not in the date list"))) << saturday.errors.toStdString();
  // The 13 rows of the grid: venue names, then races 1R to 12R.
  EXPECT_EQ(saturday.card.count(u'\n'), 13) << saturday.card.toStdString();
  EXPECT_TRUE(saturday.card.contains(QStringLiteral("\n1R\t"))) << saturday.card.toStdString();

  const StartResult unknown = start({QStringLiteral("--date"), QStringLiteral("1990/01/01")});
  ASSERT_EQ(unknown.exitCode, 0) << unknown.errors.toStdString();
  EXPECT_TRUE(unknown.errors.contains(
      QStringLiteral("RVMain: the day 1990/01/01 is not in the date list; showing 2024/05/12.")))
      << unknown.errors.toStdString();
  const StartResult newest = start({});
  ASSERT_EQ(newest.exitCode, 0) << newest.errors.toStdString();
  EXPECT_EQ(unknown.card, newest.card);
  EXPECT_EQ(newest.card.count(u'\n'), 13);
  EXPECT_NE(saturday.card, newest.card);
}

}  // namespace

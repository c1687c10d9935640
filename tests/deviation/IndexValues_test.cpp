// Index values that are texts but no number: the runs leave them out of the
// statistics and scores (as Nulls) and say in the log how many there were.
#include "DeviationFixture.h"

#include "LogReader.h"
#include "deviation/CalcHensa.h"
#include "deviation/CalcHensaKako.h"
#include "deviation/HensaIndices.h"

#include <algorithm>
#include <optional>

namespace devtest {
namespace {

class IndexValuesTest : public DeviationWorld {
 protected:
  void SetUp() override {
    DeviationWorld::SetUp();
    buildWorld();
  }
  // The log entries written under `source`.
  QVector<testenv::LogEntry> entriesOf(const QString& source) {
    QVector<testenv::LogEntry> out;
    for (const testenv::LogEntry& e : testenv::logEntries())
      if (e.source == source) out << e;
    return out;
  }
};

TEST_F(IndexValuesTest, TextsThatAreNoNumberAreLeftOutAndCounted) {
  const QString race = QStringLiteral("01241101");
  addCurrentRace(race, QStringLiteral("20240512"));
  const double idm[] = {50, 62, 80};
  for (int i = 0; i < 3; ++i) addCurrentRunner({race, QStringLiteral("0%1").arg(i + 1), idm[i], 10.0, 20.0});
  addCurrentRunner({race, QStringLiteral("04"), QVariant(), 10.0, 20.0});

  // The fourth runner's ＩＤＭ as another program wrote it: a number, or a
  // text that is used when it reads as a number with blanks around it.
  const struct {
    const char* stored;  // SQL literal written by SQLite itself
    std::optional<double> used;
  } cases[] = {
      {"'abc'", std::nullopt},
      {"''", std::nullopt},
      {"'1abc'", std::nullopt},
      {"'１２'", std::nullopt},  // full-width digits are no number
      {"' 12 '", 12.0},
      {"'　12'", 12.0},  // an ideographic blank is a blank
      {"71", 71.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    for (const rv::HensaIndex& ix : rv::hensaIndicesTableOrder()) {
      exec(m_hensa, QStringLiteral("DELETE * FROM ") + ix.statsTable());
      exec(m_hensa, QStringLiteral("DELETE * FROM ") + ix.scoreTable());
    }
    rawExec(m_this, QStringLiteral("UPDATE \"T競走馬データ\" SET \"ＩＤＭ\" = %1 WHERE \"馬番\" = '04'")
                        .arg(QString::fromUtf8(c.stored)));
    testenv::clearLog();

    rv::CalcHensa(QStringLiteral("IDM"));

    QList<double> values = {50, 62, 80};
    if (c.used) values << *c.used;
    double mean = 0;
    for (double v : values) mean += v;
    mean /= values.size();
    const QList<QStringList> stats =
        rows(m_hensa, QStringLiteral("SELECT ＩＤＭ平均, ＩＤＭ最大, ＩＤＭ最小 FROM レース単位情報（ＩＤＭ）"));
    ASSERT_EQ(stats.size(), 1);
    EXPECT_NEAR(stats[0][0].toDouble(), mean, 1e-3);
    EXPECT_EQ(stats[0][1].toDouble(), *std::max_element(values.begin(), values.end()));
    EXPECT_EQ(stats[0][2].toDouble(), *std::min_element(values.begin(), values.end()));

    const QMap<QString, double> score = scores(QStringLiteral("偏差値（ＩＤＭ）"), QStringLiteral("ＩＤＭ偏差値"));
    EXPECT_NEAR(score.value(race + QStringLiteral("/01")), expectedScore(50, values), 1e-3);
    if (c.used)
      EXPECT_NEAR(score.value(race + QStringLiteral("/04")), expectedScore(*c.used, values), 1e-3);
    else
      EXPECT_EQ(score.value(race + QStringLiteral("/04")), kNullScore);

    const QVector<testenv::LogEntry> told = entriesOf(QStringLiteral("CalcHensa(IDM)"));
    if (c.used) {
      EXPECT_TRUE(told.isEmpty());
    } else {
      ASSERT_EQ(told.size(), 1);
      EXPECT_TRUE(told[0].text.contains(QStringLiteral("ＩＤＭ 1"))) << told[0].text.toStdString();
    }
  }
}

TEST_F(IndexValuesTest, EachRunWritesOneEntryWithItsTotal) {
  addCurrentRace(QStringLiteral("01241101"), QStringLiteral("20240512"));
  addPastRace(QStringLiteral("06240101"), QStringLiteral("20240106"));
  for (int i = 1; i <= 3; ++i) {
    addCurrentRunner({QStringLiteral("01241101"), QStringLiteral("0%1").arg(i), 40.0 + i, 10.0 * i, 30.0 + i});
    addPastRunner({QStringLiteral("06240101"), QStringLiteral("0%1").arg(i), 40.0 + i, 10.0 * i, 30.0 + i});
    addPastLastMinute(QStringLiteral("06240101"), QStringLiteral("0%1").arg(i), 20.0 + i);
  }
  rawExec(m_this, QStringLiteral("UPDATE \"T競走馬データ\" SET \"激走指数\" = 'x', \"総合指数\" = '-' WHERE \"馬番\" = '01'"));
  rawExec(m_data, QStringLiteral("UPDATE \"D競走馬データ\" SET \"ＩＤＭ\" = '?' WHERE \"馬番\" = '02'"));
  rawExec(m_data, QStringLiteral("UPDATE \"D直前情報データ\" SET \"直前総合指数\" = 'n/a' WHERE \"馬番\" = '03'"));
  testenv::clearLog();

  rv::CalcHensa(QStringLiteral("ALL"));
  ASSERT_EQ(rv::CalcHensaKako(), rv::HensaKakoOutcome::Done);

  const QVector<testenv::LogEntry> current = entriesOf(QStringLiteral("CalcHensa(ALL)"));
  ASSERT_EQ(current.size(), 1);
  EXPECT_TRUE(current[0].text.contains(QStringLiteral(" 2 件"))) << current[0].text.toStdString();
  const QVector<testenv::LogEntry> past = entriesOf(QStringLiteral("CalcHensaKako"));
  ASSERT_EQ(past.size(), 1);
  EXPECT_TRUE(past[0].text.contains(QStringLiteral(" 2 件"))) << past[0].text.toStdString();
  EXPECT_TRUE(past[0].text.contains(QStringLiteral("直前総合指数 1"))) << past[0].text.toStdString();
  // The past score of the runner whose value is no number is Null; its
  // race's other runners are scored.
  const QMap<QString, double> idm = scores(QStringLiteral("偏差値（ＩＤＭ・過去分）"), QStringLiteral("ＩＤＭ偏差値"));
  EXPECT_EQ(idm.value(QStringLiteral("06240101/02")), kNullScore);
  EXPECT_NEAR(idm.value(QStringLiteral("06240101/01")), expectedScore(41, {41, 43}), 1e-3);
}

}  // namespace
}  // namespace devtest

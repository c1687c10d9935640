// A small deviation world for tests: VOZA-like files with only the columns
// the deviation queries read, the deviation database, and RV.mdb with its
// saved queries and the links the runs use, all in a fresh folder.
#pragma once

#include <gtest/gtest.h>

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "ScriptedPrompter.h"

namespace devtest {

inline constexpr double kNullScore = -99999;

struct Runner {
  QString raceKey, umaban;
  QVariant idm, gekiso, sogo;  // invalid = NULL
};

class DeviationWorld : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Creates voza_this.mdb / voza_data.mdb with empty race tables, the
  // deviation tables, RV.mdb with its saved queries and all links.
  void buildWorld();

  void addCurrentRace(const QString& raceKey, const QString& ymd);
  void addCurrentRunner(const Runner& r);
  void addCurrentLastMinute(const QString& raceKey, const QString& umaban, const QVariant& value);
  void addPastRace(const QString& raceKey, const QString& ymd);
  void addPastRunner(const Runner& r);
  void addPastLastMinute(const QString& raceKey, const QString& umaban, const QVariant& value);

  // Runs Jet SQL on a file; fails the test on an error.
  void exec(const QString& path, const QString& sql);
  // Runs SQL on a file with SQLite itself, as another program writing the
  // VOZA files would (a text lands in a numeric column as it is).
  void rawExec(const QString& path, const QString& sql);
  // All rows of a SELECT as lists of value texts (NULL as "<null>").
  QList<QStringList> rows(const QString& path, const QString& sql);
  QVariant scalar(const QString& path, const QString& sql);
  // Score per "race key/horse number" of a score table in RVHensaD.mdb
  // (kNullScore for NULL).
  QMap<QString, double> scores(const QString& table, const QString& column);
  long long count(const QString& path, const QString& table);
  // Straight from SQLite: the columns of `table` in order, and the first
  // column of each of its non-unique indexes.
  QStringList columns(const QString& path, const QString& table);
  QStringList indexedColumns(const QString& path, const QString& table);

  QString m_dir, m_rv, m_hensa, m_this, m_data;
  testenv::ScriptedPrompter m_prompter;
  std::unique_ptr<testenv::ScopedPrompter> m_scoped;
};

// The deviation score the formula gives for `v` within `values` (sample
// standard deviation), computed independently of the engine.
double expectedScore(double v, const QList<double>& values);

}  // namespace devtest

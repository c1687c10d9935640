// The day's favourites, computed in memory from the runners and their
// scores and written in one transaction.
#include "deviation/DayFavourites.h"

#include "db/DbAccess.h"
#include "db/QueryRows.h"
#include "jet/DateConvert.h"
#include "deviation/HensaIndices.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "settings/AppSettings.h"

#include <QHash>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <optional>

namespace rv {

namespace {

const QString kSource = QStringLiteral("RecalcDayFavourites");
const QString kTable = QStringLiteral("T本日のお気に入り");

// One row of the result. `sum` and `scores` add up the runner's numeric scores over the four
// indices; `points` is set only when at least one score was found; `rank` stays 0 for a runner
// without points.
struct Runner {
  QString raceKey;
  QString number;  // 馬番
  QString horseId;
  QString name;
  double sum = 0;
  int scores = 0;
  std::optional<double> points;
  int rank = 0;  // 0 = none
};

// 印 of the first ranks.
QVariant markOf(int rank) {
  // rank  mark
  static const QStringList marks{QStringLiteral("◎"), QStringLiteral("○"), QStringLiteral("▲"),
                                 QStringLiteral("△"), QStringLiteral("△")};
  // Ranks outside 1..5, including the 0 of an unranked runner, give an invalid QVariant, which is
  // written as Null.
  if (rank < 1 || rank > marks.size()) return {};
  return marks[rank - 1];
}

// Points with one decimal, halves away from zero.
double roundedPoints(double mean) { return std::round(mean * 10.0) / 10.0; }

// Restricts `table` to the races whose T番組データ.年月日 equals `day`, with the day quoted for SQL.
QString dayRacesJoin(const QString& table, const QString& day) {
  return QStringLiteral(" FROM ") + table + QStringLiteral(" INNER JOIN T番組データ ON ") + table +
         QStringLiteral(".レースキー = T番組データ.レースキー WHERE T番組データ.年月日 = ") + jet::sqlQuote(day);
}

int fail(jet::Database* db, const jet::Error& e) {
  logError(kSource, e.number, e.text);
  if (db) db->close();  // an open transaction is rolled back with it
  return 1;
}

int failQuery(jet::Database& db) {
  db.close();
  return 1;  // selectRows has logged it
}

// Ranks and marks the runners of each race; `runners` is ordered by race.
void rankRaces(QVector<Runner>& runners) {
  // The mean is rounded per runner before ranking. Scores 52.3, 55.0 and 49.8 give 157.1 / 3 =
  // 52.366…, ×10 = 523.66…, rounded to 524, so the points are 52.4.
  for (Runner& r : runners)
    if (r.scores > 0) r.points = roundedPoints(r.sum / r.scores);
  auto begin = runners.begin();
  while (begin != runners.end()) {
    // A race is a run of consecutive runners sharing a key, so this relies on `runners` being
    // ordered by race key.
    auto end = std::find_if(begin, runners.end(), [&](const Runner& r) { return r.raceKey != begin->raceKey; });
    QVector<Runner*> scored;
    for (auto it = begin; it != end; ++it)
      if (it->points) scored << &*it;
    // Highest points come first; equal points go to the smaller 馬番 text, so the order is total and
    // each rank below is given once.
    std::sort(scored.begin(), scored.end(), [](const Runner* a, const Runner* b) {
      if (*a->points != *b->points) return *a->points > *b->points;
      return a->number < b->number;
    });
    // Unscored runners are not in `scored` and keep rank 0.
    for (int i = 0; i < scored.size(); ++i) scored[i]->rank = i + 1;
    begin = end;
  }
}

}  // namespace

int RecalcDayFavourites(const QString&, int* runnerCount) {
  bool ok = false;
  DbHandle db = DBOpn(settings().RvMdbPath, ok);
  if (!ok || !db)
    return fail(nullptr, jet::Error::make(jet::kObjectNotSet,
                                          QStringLiteral("データベースを開けません (") + settings().RvMdbPath + u')'));

  // Today when it has races, else the next race day of the program, else
  // (the week's races are over) its last race day.
  const QString today = jet::ymdText(clock().now().date());
  QVector<Row> rows;
  if (!selectRows(*db,
                  QStringLiteral("SELECT Min(年月日) AS 対象日 FROM T番組データ WHERE 年月日 >= ") + jet::sqlQuote(today),
                  kSource, rows))
    return failQuery(*db);
  // Min over no rows still yields one row. `day` is empty when no row or column came back, or when
  // its value reads as empty text.
  QString day = rows.isEmpty() || rows.front().isEmpty() ? QString() : text(rows.front().front());
  if (day.isEmpty()) {
    rows.clear();
    if (!selectRows(*db, QStringLiteral("SELECT Max(年月日) AS 最新日 FROM T番組データ"), kSource, rows))
      return failQuery(*db);
    day = rows.isEmpty() || rows.front().isEmpty() ? QString() : text(rows.front().front());
  }
  // An empty program counts as success: 0 runners are reported and the favourites table is never
  // opened.
  if (day.isEmpty()) {
    db->close();
    if (runnerCount) *runnerCount = 0;
    return 0;  // no race program: nothing to recompute
  }

  rows.clear();
  const QString runnerTable = QStringLiteral("T競走馬データ");
  if (!selectRows(*db,
                  QStringLiteral("SELECT T競走馬データ.レースキー, T競走馬データ.馬番, T競走馬データ.血統登録番号, "
                                 "T競走馬データ.馬名") +
                      dayRacesJoin(runnerTable, day) +
                      QStringLiteral(" ORDER BY T競走馬データ.レースキー, T競走馬データ.馬番"),
                  kSource, rows))
    return failQuery(*db);
  QVector<Runner> runners;
  // The key is race key and 馬番 joined with '|'. For a duplicate key the later runner's index
  // replaces the earlier one, so scores go to the later runner.
  QHash<QString, int> runnerAt;  // race key + 馬番 → index
  for (const Row& row : rows) {
    if (row.size() < 4) continue;
    Runner r;
    r.raceKey = text(row[0]);
    r.number = text(row[1]);
    r.horseId = text(row[2]);
    r.name = text(row[3]);
    runnerAt.insert(r.raceKey + u'|' + r.number, runners.size());
    runners << r;
  }

  for (const HensaIndex& ix : hensaIndicesTableOrder()) {
    rows.clear();
    const QString t = ix.scoreTable();
    if (!selectRows(*db,
                    QStringLiteral("SELECT ") + t + QStringLiteral(".レースキー, ") + t + QStringLiteral(".馬番, ") + t +
                        u'.' + ix.scoreColumn + dayRacesJoin(t, day),
                    kSource, rows))
      return failQuery(*db);
    for (const Row& row : rows) {
      // Null scores, non-numeric values and scores of runners not listed for that day are skipped.
      // For example, IDM 55 and 前日 61 with no surge or just-before score give a sum of 116 over 2
      // scores, so the points are 58.0.
      if (row.size() < 3 || !row[2].isValid() || row[2].isNull()) continue;
      bool isNumber = false;
      const double score = row[2].toDouble(&isNumber);
      const auto at = runnerAt.constFind(text(row[0]) + u'|' + text(row[1]));
      if (!isNumber || at == runnerAt.constEnd()) continue;
      runners[*at].sum += score;
      ++runners[*at].scores;
    }
  }
  rankRaces(runners);

  rows.clear();
  if (!selectRows(*db, QStringLiteral("SELECT レースキー FROM T番組データ WHERE 年月日 = ") + jet::sqlQuote(day), kSource,
                  rows))
    return failQuery(*db);
  // The keys of the day's races let the deletion below also remove rows of these races stored
  // under another 年月日.
  QStringList raceKeys;
  for (const Row& row : rows)
    if (!row.isEmpty()) raceKeys << text(row.front());

  // One timestamp is taken for the whole run, so every row gets the same 更新日時.
  const QDateTime updated = clock().now();
  if (const jet::Error e = db->attachLinks({kTable}); e) return fail(db.get(), e);
  if (const jet::Error e = db->beginTrans(); e) return fail(db.get(), e);
  if (const jet::Error e =
          db->execute(QStringLiteral("DELETE * FROM ") + kTable + QStringLiteral(" WHERE 年月日 = ") + jet::sqlQuote(day));
      e)
    return fail(db.get(), e);
  for (const QString& key : raceKeys) {
    if (const jet::Error e = db->execute(QStringLiteral("DELETE * FROM ") + kTable +
                                         QStringLiteral(" WHERE レースキー = ") + jet::sqlQuote(key));
        e)
      return fail(db.get(), e);
  }
  jet::Error err;
  auto rs = db->openRecordset(kTable, jet::RecordsetType::Dynaset, err);
  if (!rs) return fail(db.get(), err);
  for (const Runner& r : runners) {
    // A runner without points gets a Null 評価点, a Null 順位 and, through markOf(0), a Null 印.
    const QVariant points = r.points ? QVariant(*r.points) : QVariant();
    const QVariant rank = r.rank > 0 ? QVariant(r.rank) : QVariant();
    const std::pair<QString, QVariant> values[] = {
        {QStringLiteral("年月日"), day},         {QStringLiteral("レースキー"), r.raceKey},
        {QStringLiteral("馬番"), r.number},      {QStringLiteral("血統登録番号"), r.horseId},
        {QStringLiteral("馬名"), r.name},        {QStringLiteral("評価点"), points},
        {QStringLiteral("順位"), rank},          {QStringLiteral("印"), markOf(r.rank)},
        {QStringLiteral("更新日時"), updated},
    };
    if (err = rs->addNew(); err) return fail(db.get(), err);
    for (const auto& [column, value] : values)
      if (err = rs->setValue(column, value); err) return fail(db.get(), err);
    if (err = rs->update(); err) return fail(db.get(), err);
  }
  rs->close();
  if (const jet::Error e = db->commitTrans(); e) return fail(db.get(), e);
  db->close();
  // The count covers every runner of the day, whether scored or not.
  logProgress(kSource, QStringLiteral("%1 の %2 頭を再計算しました").arg(day).arg(runners.size()));
  if (runnerCount) *runnerCount = static_cast<int>(runners.size());
  return 0;
}

}  // namespace rv

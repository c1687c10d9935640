// Synthetic odds, horse weights and payouts for the stand-in. Values are a
// pure function of the race, the runner and the minute of the request, so
// repeated requests in one minute write the same data. Tables and columns
// are those of the VOZA files the demo data manager writes:
//   odds          -> Tオッズ単複 (one row per runner)
//   horse weights -> T直前情報データ.直前馬体重 / 直前馬体重増減
//   payouts       -> T払戻情報データ (one row per finished race of the day)
#include "RequestWork.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QRandomGenerator>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <cmath>

namespace zuveru {
namespace {

// One runner that is not cancelled, with its texts as read; `baseOdds` is 0 when the column is
// empty or not a number.
struct Runner {
  QString umaban;
  QString resultKey;
  QString horseId;
  double baseOdds = 0;
};

// Every text value spliced into the statements below goes through this quoting.
QString q(const QString& text) { return jet::sqlQuote(text); }

// The generator is seeded from a hash of the text with a fixed seed, so the same text gives the
// same sequence of draws.
QRandomGenerator rngFor(const QString& what) {
  return QRandomGenerator(static_cast<quint32>(qHash(what, 0x5a17)));
}

// Local time as "hhmm". It is part of the odds seed, so odds repeat within a minute and change in
// the next one.
QString minuteStamp() { return QDateTime::currentDateTime().toString(QStringLiteral("hhmm")); }

// Rows of a SELECT as texts by column name.
QVector<QMap<QString, QString>> rowsOf(jet::Database& db, const QString& sql, jet::Error& err) {
  // Each value is converted to text, so a null becomes an empty string. After a read error, the
  // rows gathered so far are returned with `err` set.
  QVector<QMap<QString, QString>> rows;
  auto rs = db.openRecordset(sql, jet::RecordsetType::Snapshot, err);
  if (err || !rs) return rows;
  while (!rs->eof()) {
    QMap<QString, QString> row;
    for (int i = 0; i < rs->fieldCount(); ++i) row[rs->fieldName(i)] = rs->value(i, err).toString();
    if (err) break;
    rows.push_back(row);
    if ((err = rs->moveNext())) break;
  }
  rs->close();
  return rows;
}

// Runners with a cancel flag of "1" are skipped; the order is 馬番 as stored.
QVector<Runner> runnersOf(jet::Database& db, const QString& raceKey, jet::Error& err) {
  QVector<Runner> runners;
  const auto rows = rowsOf(db,
                           QStringLiteral("SELECT 馬番, 競走成績キー, 血統登録番号, 基準オッズ, 取消フラグ "
                                          "FROM T競走馬データ WHERE レースキー = ") +
                               q(raceKey) + QStringLiteral(" ORDER BY 馬番"),
                           err);
  for (const auto& row : rows) {
    if (row.value(QStringLiteral("取消フラグ")) == QLatin1String("1")) continue;
    runners.push_back({row.value(QStringLiteral("馬番")), row.value(QStringLiteral("競走成績キー")),
                       row.value(QStringLiteral("血統登録番号")),
                       row.value(QStringLiteral("基準オッズ")).toDouble()});
  }
  return runners;
}

QString num(double v) { return QString::number(v, 'f', 1); }

jet::Error writeOdds(jet::Database& db, const QString& raceKey) {
  jet::Error err;
  const QVector<Runner> runners = runnersOf(db, raceKey, err);
  if (err || runners.isEmpty()) return err;
  const QString stamp = minuteStamp();

  QVector<double> win(runners.size());
  for (int i = 0; i < runners.size(); ++i) {
    QRandomGenerator rng = rngFor(raceKey + runners[i].umaban + stamp);
    // A missing base (at most 1.0) is replaced by a draw in [2, 82). The win odds are base ×
    // [0.85, 1.15), rounded to one decimal, with a floor of 1.1. For example, base 5.0 with factor
    // 0.9 gives 4.5.
    const double base = runners[i].baseOdds > 1.0 ? runners[i].baseOdds : 2.0 + rng.bounded(80.0);
    win[i] = std::max(1.1, std::round(base * (0.85 + rng.bounded(0.3)) * 10.0) / 10.0);
  }
  QVector<int> order(runners.size());
  for (int i = 0; i < order.size(); ++i) order[i] = i;
  // A stable sort ranks the runners by win odds, lowest first, and ties keep 馬番 order. Odds 4.5,
  // 2.0 and 9.0 get popularity 2, 1 and 3. The same rank is written as both win and place
  // popularity.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return win[a] < win[b]; });
  QVector<int> popularity(runners.size());
  for (int rank = 0; rank < order.size(); ++rank) popularity[order[rank]] = rank + 1;

  // The race's rows are deleted before the inserts, so a repeated request replaces them.
  if ((err = db.execute(QStringLiteral("DELETE * FROM Tオッズ単複 WHERE レースキー = ") + q(raceKey))))
    return err;
  for (int i = 0; i < runners.size(); ++i) {
    // The place range is win/3.2 to win/2.1, each rounded to one decimal; the low bound is at
    // least 1.0 and the high bound never falls below it. Win 4.5 gives 1.4 to 2.1.
    const double placeLow = std::max(1.0, std::round(win[i] / 3.2 * 10.0) / 10.0);
    const double placeHigh = std::max(placeLow, std::round(win[i] / 2.1 * 10.0) / 10.0);
    const QString sql =
        QStringLiteral("INSERT INTO Tオッズ単複 (レースキー, 馬番, 単勝オッズ, 単勝人気, 複勝オッズ下限, "
                       "複勝オッズ上限, 複勝人気, 発表時刻) VALUES (%1, %2, %3, %4, %5, %6, %7, %8)")
            .arg(q(raceKey), q(runners[i].umaban), num(win[i]), QString::number(popularity[i]),
                 num(placeLow), num(placeHigh), QString::number(popularity[i]), q(stamp));
    if ((err = db.execute(sql))) return err;
  }
  return err;
}

jet::Error writeWeights(jet::Database& db, const QString& raceKey) {
  jet::Error err;
  const QVector<Runner> runners = runnersOf(db, raceKey, err);
  // With no runners (for example, an unknown race key), nothing is written and no error is
  // returned.
  if (err || runners.isEmpty()) return err;
  const auto raceRows = rowsOf(
      db, QStringLiteral("SELECT 年月日 FROM T番組データ WHERE レースキー = ") + q(raceKey), err);
  if (err) return err;
  // A race missing from T番組データ gives an empty date on inserted rows.
  const QString date = raceRows.isEmpty() ? QString() : raceRows.first().value(QStringLiteral("年月日"));
  const auto existing = rowsOf(
      db, QStringLiteral("SELECT 馬番 FROM T直前情報データ WHERE レースキー = ") + q(raceKey), err);
  if (err) return err;
  QStringList haveRow;
  for (const auto& row : existing) haveRow << row.value(QStringLiteral("馬番"));

  const QString stamp = minuteStamp();
  for (const Runner& r : runners) {
    // The weight is seeded by the horse alone, so a horse shows the same weight, 420 to 539, in
    // every race and minute.
    QRandomGenerator body = rngFor(r.horseId);
    const int weight = 420 + static_cast<int>(body.bounded(120));
    QRandomGenerator change = rngFor(raceKey + r.umaban);
    // The change is seeded by race and 馬番, with no minute: the draw 0..10 maps to −10..+10 in
    // steps of 2. A draw of 7 gives "+4", and 0 change gives "0" with no sign.
    const int diff = (static_cast<int>(change.bounded(11)) - 5) * 2;
    const QString diffText = diff > 0 ? QStringLiteral("+%1").arg(diff) : QString::number(diff);
    QString sql;
    // Existing rows are updated in place, so 競走成績キー and 年月日 are written only when a row is
    // inserted.
    if (haveRow.contains(r.umaban)) {
      sql = QStringLiteral("UPDATE T直前情報データ SET 直前馬体重 = %1, 直前馬体重増減 = %2, 発表時刻 = %3 "
                           "WHERE レースキー = %4 AND 馬番 = %5")
                .arg(QString::number(weight), q(diffText), q(stamp), q(raceKey), q(r.umaban));
    } else {
      sql = QStringLiteral("INSERT INTO T直前情報データ (レースキー, 馬番, 競走成績キー, 年月日, 直前馬体重, "
                           "直前馬体重増減, 発表時刻) VALUES (%1, %2, %3, %4, %5, %6, %7)")
                .arg(q(raceKey), q(r.umaban), q(r.resultKey), q(date), QString::number(weight),
                     q(diffText), q(stamp));
    }
    if ((err = db.execute(sql))) return err;
  }
  return err;
}

// Payouts of one finished race from its results: win, place (three), quinella,
// exacta, trio and trifecta, each in its first slot.
jet::Error writeRacePayout(jet::Database& db, const QString& raceKey, const QString& date) {
  jet::Error err;
  const auto results = rowsOf(db,
                              QStringLiteral("SELECT 馬番, 着順, 確定単勝オッズ, 確定複勝オッズ, 確定単勝人気順位 "
                                             "FROM T成績データ WHERE レースキー = ") +
                                  q(raceKey) + QStringLiteral(" AND (着順 = '01' OR 着順 = '02' OR 着順 = '03') ORDER BY 着順"),
                              err);
  // Fewer than three placings ends the work with no error and nothing written. When there are
  // more, only the first three in 着順 order are used.
  if (err || results.size() < 3) return err;  // not run yet: no payouts
  auto field = [&](int place, const char* name) { return results[place].value(QString::fromUtf8(name)); };
  // Odds become the payout per 100 yen, with a floor of 1.0: 4.5 → 450, and odds below 1.0 → 100.
  auto yen = [](double odds) { return QString::number(qRound64(std::max(1.0, odds) * 10.0) * 10); };
  QRandomGenerator rng = rngFor(raceKey + QStringLiteral("payout"));
  const QString a = field(0, "馬番"), b = field(1, "馬番"), c = field(2, "馬番");
  // Quinella and trio combinations are sorted as text because order does not count; exacta and
  // trifecta keep the finishing order.
  QStringList pair{a, b}, trio{a, b, c};
  pair.sort();
  trio.sort();
  const double win = field(0, "確定単勝オッズ").toDouble();
  QStringList cols{QStringLiteral("レースキー"), QStringLiteral("年月日"), QStringLiteral("単勝馬番1"),
                   QStringLiteral("単勝払戻1"), QStringLiteral("単勝人気1")};
  QStringList vals{q(raceKey), q(date), q(a), yen(win), QString::number(field(0, "確定単勝人気順位").toInt())};
  for (int i = 0; i < 3; ++i) {
    const double place = field(i, "確定複勝オッズ").toDouble();
    cols << QStringLiteral("複勝馬番%1").arg(i + 1) << QStringLiteral("複勝払戻%1").arg(i + 1);
    // A missing or zero place odd is drawn from [1, 6). Each such draw shifts the later quinella
    // draw.
    vals << q(field(i, "馬番")) << yen(place > 0 ? place : 1.0 + rng.bounded(5.0));
  }
  // The quinella is win × [2, 8) with a floor of 2.0; the other bets scale from it. Win 4.5 with
  // factor 3 gives 13.5 → 1350; exacta 25.65 → 2570; trio 47.25 → 4730; trifecta 243 → 2430.
  const double quinella = std::max(2.0, win * (2.0 + rng.bounded(6.0)));
  cols << QStringLiteral("馬連組番1") << QStringLiteral("馬連払戻1") << QStringLiteral("馬単組番1")
       << QStringLiteral("馬単払戻1") << QStringLiteral("３連複組番1") << QStringLiteral("３連複払戻1")
       << QStringLiteral("３連単組番1") << QStringLiteral("３連単払戻1");
  vals << q(pair.join(QString())) << yen(quinella) << q(a + b) << yen(quinella * 1.9)
       << q(trio.join(QString())) << yen(quinella * 3.5) << q(a + b + c) << yen(quinella * 18.0);

  // Delete-then-insert leaves exactly one payout row per race.
  if ((err = db.execute(QStringLiteral("DELETE * FROM T払戻情報データ WHERE レースキー = ") + q(raceKey))))
    return err;
  return db.execute(QStringLiteral("INSERT INTO T払戻情報データ (%1) VALUES (%2)")
                        .arg(cols.join(QStringLiteral(", ")), vals.join(QStringLiteral(", "))));
}

// The requested race only supplies the date; every race of that date is paid out in key order. A
// race key that is not in T番組データ writes nothing.
jet::Error writePayoutsOfDay(jet::Database& db, const QString& raceKey) {
  jet::Error err;
  const auto raceRows = rowsOf(
      db, QStringLiteral("SELECT 年月日 FROM T番組データ WHERE レースキー = ") + q(raceKey), err);
  if (err || raceRows.isEmpty()) return err;
  const QString date = raceRows.first().value(QStringLiteral("年月日"));
  const auto races = rowsOf(
      db, QStringLiteral("SELECT レースキー FROM T番組データ WHERE 年月日 = ") + q(date) +
              QStringLiteral(" ORDER BY レースキー"),
      err);
  for (const auto& race : races) {
    // The first failing race stops the rest. A race not run yet returns no error, so the loop goes
    // on past it.
    if (err) break;
    err = writeRacePayout(db, race.value(QStringLiteral("レースキー")), date);
  }
  return err;
}

}  // namespace

jet::Error workOff(jet::Database& db, const Request& request) {
  switch (request.mode) {
    case rv::kRequestOdds: return writeOdds(db, request.raceKey);
    case rv::kRequestHorseWeights: return writeWeights(db, request.raceKey);
    case rv::kRequestPayouts: return writePayoutsOfDay(db, request.raceKey);
    // Modes other than the three known ones do nothing and count as success.
    default: return jet::Error::none();
  }
}

}  // namespace zuveru

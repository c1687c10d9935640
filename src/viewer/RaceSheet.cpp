// Race sheet of the demo viewer (see RaceSheet.h).
#include "viewer/RaceSheet.h"

#include "db/DbAccess.h"
#include "db/QueryRows.h"
#include "db/VenueNames.h"
#include "deviation/HensaIndices.h"
#include "jet/Format.h"
#include "jet/TextConvert.h"
#include "platform/IniFile.h"
#include "settings/AppSettings.h"

#include <QFileInfo>

namespace rv {

namespace {

// Passed as the source name to every selectRows and readVenueNames call in this file.
const QString kSource = QStringLiteral("RaceSheet");

// Turns a cell into a double, or into nothing when the cell is invalid, null or does not convert.
// A text such as "abc" gives nothing rather than 0, so a missing index value stays apart from a
// zero one.
std::optional<double> number(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return std::nullopt;
  bool ok = false;
  const double d = v.toDouble(&ok);
  return ok ? std::optional<double>(d) : std::nullopt;
}

// The race row and its conditions; false when the key is not in the table.
bool readRace(jet::Database& db, RaceSheet& sheet, const QString& prefix, bool& failed) {
  // The table name is the prefix plus the race-table stem, so "T" reads the current-week table and
  // "D" the past one. The code tables are LEFT JOINed, so a race whose codes have no match still
  // gives a row, with nulls in columns 6 to 8.
  const QString p = prefix + QStringLiteral("番組データ");
  const QString sql =
      QStringLiteral("SELECT %1.年月日, %1.レース名, %1.レース名短縮, %1.グレード, %1.距離, %1.発走時間, "
                     "C競走種別.競走種別, C競走条件.競走条件, C芝ダ障害.芝ダート "
                     "FROM ((%1 LEFT JOIN C芝ダ障害 ON %1.芝ダ障害コード = C芝ダ障害.芝ダ障害コード) "
                     "LEFT JOIN C競走種別 ON %1.種別 = C競走種別.競走種別コード) "
                     "LEFT JOIN C競走条件 ON %1.条件 = C競走条件.競走条件コード "
                     "WHERE %1.レースキー = ")
          .arg(p) +
      jet::sqlQuote(sheet.raceKey);
  QVector<Row> rows;
  // A failing query sets `failed`, which tells loadRaceSheet not to try the other prefix. An empty
  // result only returns false and leaves `failed` as it was.
  if (!selectRows(db, sql, kSource, rows)) {
    failed = true;
    return false;
  }
  if (rows.isEmpty()) return false;
  const Row& r = rows.first();
  // tablePrefix is set only when a row was found, so loadRaceSheet reads an empty prefix as "the
  // race is in neither table".
  sheet.tablePrefix = prefix;
  sheet.date = text(r[0]);
  sheet.name = jet::trim(text(r[1]));
  // The short name stands in when the full name is blank after trimming.
  if (sheet.name.isEmpty()) sheet.name = jet::trim(text(r[2]));
  const QString grade = jet::trim(text(r[3]));
  QStringList conditions;
  // Only a single character from "1" to "3" becomes a grade mark: "2" gives "G2", while "", "4" or
  // "12" add nothing.
  if (grade.size() == 1 && grade >= QStringLiteral("1") && grade <= QStringLiteral("3"))
    conditions << QStringLiteral("G") + grade;
  // Columns 6 and 7, the race kind and the race condition, are added only when they are not blank.
  for (int i : {6, 7}) {
    const QString t = jet::trim(text(r[i]));
    if (!t.isEmpty()) conditions << t;
  }
  // Course and distance are always added, joined without a space: surface 芝 and distance 2400 give
  // "芝2400m".
  conditions << jet::trim(text(r[8])) + text(r[4]) + QStringLiteral("m");
  const QString post = text(r[5]);
  // The post time is used only when it has exactly four characters: "1540" becomes "15:40発走". Any
  // other length is left out.
  if (post.size() == 4) conditions << post.left(2) + u':' + post.mid(2) + QStringLiteral("発走");
  // The parts are joined by single spaces in the order grade, kind, condition, course, post time.
  sheet.conditions = conditions.join(u' ');
  return true;
}

}  // namespace

QString RaceSheet::title() const {
  QString day = date;
  // An eight-character date is shown as yyyy/mm/dd, so 20040509 becomes 2004/05/09. Any other date
  // is shown as stored.
  if (date.size() == 8) day = date.left(4) + u'/' + date.mid(4, 2) + u'/' + date.mid(6, 2);
  // The race number goes in through its own arg() call as an int: venue 東京 and race 11 give "… 東京
  // 11R …".
  return QStringLiteral("%1 %2 %3R %4").arg(day, venue).arg(raceNumber).arg(name);
}

RaceSheetSources defaultRaceSheetSources() {
  // Read from the settings record on every call, so a changed setting is seen the next time.
  return {settings().RvMdbPath, settings().HensaMdbPath};
}

const std::array<QString, kSheetIndexCount>& sheetIndexCaptions() {
  // Built once, on first use. The order must match SheetRunner::value and the columns that
  // loadRaceSheet reads.
  static const std::array<QString, kSheetIndexCount> k = {
      QStringLiteral("ＩＤＭ"), QStringLiteral("激走指数"), QStringLiteral("総合指数"), QStringLiteral("直前総合指数")};
  return k;
}

const std::array<QString, kSheetIndexCount>& sheetScoreCaptions() {
  // Built once, from the score columns of the first four entries of the deviation index table
  // order, so these captions follow that order.
  static const std::array<QString, kSheetIndexCount> k = [] {
    std::array<QString, kSheetIndexCount> c;
    for (int i = 0; i < kSheetIndexCount; ++i) c[i] = hensaIndicesTableOrder()[i].scoreColumn;
    return c;
  }();
  return k;
}

RaceSheet loadRaceSheet(const QString& raceKey, const RaceSheetSources& sources) {
  RaceSheet sheet;
  sheet.raceKey = raceKey;
  bool ok = false;
  // A failed open returns at once with found false and a message that names the file.
  DbHandle db = DBOpn(sources.workingDb, ok, true);
  if (!ok || !db) {
    sheet.message = QStringLiteral("データベースを開けません（%1）").arg(sources.workingDb);
    return sheet;
  }
  bool failed = false;
  // The T tables are tried first. The D tables are tried only when T had no row and its query did
  // not fail, so a race found in both is read from T.
  if (!readRace(*db, sheet, QStringLiteral("T"), failed) && !failed)
    readRace(*db, sheet, QStringLiteral("D"), failed);
  if (failed) {
    sheet.message = QStringLiteral("レースを読み込めません（%1）").arg(raceKey);
    return sheet;
  }
  // No prefix set means that neither table held the key.
  if (sheet.tablePrefix.isEmpty()) {
    sheet.message = QStringLiteral("レースキー「%1」のレースは見つかりません").arg(raceKey);
    return sheet;
  }
  // The venue name is looked up by the key's first two characters. The race number is parsed from
  // the seventh and eighth characters; a pair that is not a number gives 0.
  sheet.venue = readVenueNames(*db, kSource).value(raceKey.left(2));
  sheet.raceNumber = raceKey.mid(6, 2).toInt();

  const QString prefix = sheet.tablePrefix;
  const QString quotedKey = jet::sqlQuote(raceKey);
  QVector<Row> rows;
  if (!selectRows(*db,
                  QStringLiteral("SELECT 馬番, 馬名, ＩＤＭ, 激走指数, 総合指数 FROM %1競走馬データ WHERE レースキー = ")
                          .arg(prefix) +
                      quotedKey + QStringLiteral(" ORDER BY 馬番"),
                  kSource, rows)) {
    // A failure here ends the load with found false. A failure of the last-minute query below does
    // not.
    sheet.message = QStringLiteral("出走馬を読み込めません（%1）").arg(raceKey);
    return sheet;
  }
  // Maps the text of each horse number cell to that runner's row in runners, so the later
  // per-number queries can attach their values.
  QHash<QString, int> byNumber;
  for (const Row& r : rows) {
    SheetRunner runner;
    runner.horseNumber = text(r[0]);
    runner.name = jet::trim(text(r[1]));
    // Only the first three indices come from this table. The fourth stays empty until the
    // last-minute table fills it.
    for (int i = 0; i < 3; ++i) runner.value[i] = number(r[2 + i]);
    byNumber.insert(runner.horseNumber, sheet.runners.size());
    sheet.runners << runner;
  }
  // The last-minute index lives in its own table; a race may have none yet.
  const HensaIndex& lastMinute = hensaIndicesTableOrder()[3];
  QVector<Row> late;
  // If this query fails, the fourth values stay empty and no message is set.
  if (selectRows(*db,
                 QStringLiteral("SELECT 馬番, %1 FROM %2%3 WHERE レースキー = ")
                         .arg(lastMinute.valueColumn, prefix, lastMinute.runnerStem) +
                     quotedKey,
                 kSource, late)) {
    // Rows whose horse number is not among the runners are skipped.
    for (const Row& r : late)
      if (auto it = byNumber.constFind(text(r[0])); it != byNumber.constEnd())
        sheet.runners[*it].value[3] = number(r[1]);
  }
  // The working database is closed before the deviation database is opened.
  db.reset();

  // The `ok` flag is reused. If this open fails, the counts are still taken, but no scores or
  // statistics are read.
  DbHandle hensa = DBOpn(sources.hensaDb, ok, true);
  for (int i = 0; i < kSheetIndexCount; ++i) {
    SheetSummary& sum = sheet.summary[i];
    for (const SheetRunner& r : sheet.runners)
      if (r.value[i]) ++sum.count;
    if (!ok || !hensa) continue;
    const HensaIndex& index = hensaIndicesTableOrder()[i];
    // The scores of a race are where its race rows are; a race that moved
    // between the tables is looked for in the other score table too.
    const QString preferred = prefix == QStringLiteral("T") ? index.scoreTable() : index.pastScoreTable();
    const QString other = prefix == QStringLiteral("T") ? index.pastScoreTable() : index.scoreTable();
    // The preferred table is tried first. A failed or empty result moves on to the other table,
    // and the first table that returns rows ends the search, so the scores of one index never mix
    // the two tables.
    for (const QString& table : {preferred, other}) {
      QVector<Row> scores;
      if (!selectRows(*hensa,
                      QStringLiteral("SELECT 馬番, %1 FROM %2 WHERE レースキー = ").arg(index.scoreColumn, table) +
                          quotedKey,
                      kSource, scores) ||
          scores.isEmpty())
        continue;
      for (const Row& r : scores)
        if (auto it = byNumber.constFind(text(r[0])); it != byNumber.constEnd())
          sheet.runners[*it].score[i] = number(r[1]);
      break;
    }
    QVector<Row> stats;
    // Statistics come from one stats table per index, whatever the prefix. When no row is found,
    // mean and deviation stay empty.
    if (selectRows(*hensa,
                   QStringLiteral("SELECT %1平均, %1標準偏差 FROM %2 WHERE レースキー = ")
                           .arg(index.statPrefix, index.statsTable()) +
                       quotedKey,
                   kSource, stats) &&
        !stats.isEmpty()) {
      sum.mean = number(stats.first()[0]);
      sum.standardDeviation = number(stats.first()[1]);
    }
  }
  // hasScores becomes true as soon as any runner has any stored score.
  for (const SheetRunner& r : sheet.runners)
    for (const auto& s : r.score)
      if (s) sheet.hasScores = true;
  // A race without scores still counts as found; only the message tells the user that the scores
  // are missing.
  sheet.found = true;
  if (!sheet.hasScores) sheet.message = kNoScoresMessage;
  return sheet;
}

QString readHandOverKey(const QString& iniPath, QString& message) {
  message.clear();
  // A missing path and a path that names a folder are both reported as a missing file.
  if (!QFileInfo(iniPath).isFile()) {
    message = QStringLiteral("受け渡しファイル RVView.ini がありません（%1）").arg(iniPath);
    return QString();
  }
  // The key is trimmed, so a value made only of spaces counts as missing.
  const QString key = jet::trim(iniReadString(QStringLiteral("RVView"), QStringLiteral("RACE_KEY"), QString(), iniPath));
  if (key.isEmpty()) message = QStringLiteral("RVView.ini に RACE_KEY がありません（%1）").arg(iniPath);
  return key;
}

}  // namespace rv

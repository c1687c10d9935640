// Filling the race card from the working database.
#include "mainscreen/RaceCardFill.h"

#include "annotations/MemoTag.h"
#include "db/DbAccess.h"
#include "db/RaceKey.h"
#include "jet/DateConvert.h"
#include "jet/Format.h"
#include "jet/NumberConvert.h"
#include "jet/TextConvert.h"
#include "platform/FieldRecord.h"
#include "platform/Log.h"
#include "platform/Prompter.h"
#include "settings/AppSettings.h"

#include <algorithm>

namespace rv {

namespace {

const QString kViewData = QStringLiteral("ViewData");

struct Venue {
  const char* code;
  const char* name;
};
// Venue codes: the first two characters of a race key.
const Venue kVenues[] = {
    {"01", "札幌"}, {"02", "函館"}, {"03", "福島"}, {"04", "新潟"}, {"05", "東京"},
    {"06", "中山"}, {"07", "中京"}, {"08", "京都"}, {"09", "阪神"}, {"10", "小倉"},
};

// The row of race `raceKey` (race number + 1), or 0 when the number is not
// 1..12.
int rowOfRace(const QString& raceKey) {
  bool ok = false;
  const int n = raceKey.mid(6, 2).toInt(&ok);
  return ok && n >= 1 && n <= 12 ? n + 1 : 0;
}

// Runs a SELECT and hands each row to `onRow` as a field record; false on
// an error (already logged by the access layer). `onRow` returns false to
// stop with a failure.
template <typename OnRow>
bool forEachRow(jet::Database& db, const QString& sql, OnRow onRow, bool* any = nullptr) {
  bool ok = false;
  RsHandle rs = TBOpn(db, sql, ok);
  if (!ok || !rs) return false;
  if (any) *any = !rs->eof();
  while (!rs->eof()) {
    FieldRecord rec;
    if (!TBTak(rec, *rs)) {
      rs->close();
      return false;
    }
    if (!onRow(rec)) {
      rs->close();
      return false;
    }
    if (rs->moveNext()) {
      rs->close();
      return false;
    }
  }
  rs->close();
  return true;
}

// Takes the races whose key is Null or not of the race key's form off the
// list and logs their number under "ViewData" (one entry per fill): such a
// race has no venue or row on the card.
void dropRacesWithBadKeys(QVector<FieldRecord>& races) {
  const qsizetype before = races.size();
  races.removeIf([](const FieldRecord& rec) { return !isRaceKey(rec.Value(QStringLiteral("レースキー"))); });
  const qsizetype dropped = before - races.size();
  if (dropped > 0)
    logError(kViewData, jet::kTypeMismatch,
             QStringLiteral("レースキーが不正なレース %1 件は番組表に表示しません").arg(dropped));
}

bool hasRow(jet::Database& db, const QString& sql, bool& ok) {
  bool any = false;
  ok = forEachRow(db, sql, [](const FieldRecord&) { return true; }, &any);
  return any;
}

}  // namespace

QString GetVenueName(const QString& text) {
  if (jet::trim(text).isEmpty()) return QString();
  const QString code = text.left(2);
  for (const Venue& v : kVenues)
    if (code == QLatin1String(v.code)) return QString::fromUtf8(v.name);
  return QString();
}

QString composeRaceText(const RaceTextFields& f) {
  QString text;
  if (QString::compare(f.grade, QStringLiteral("1")) >= 0 &&
      QString::compare(f.grade, QStringLiteral("3")) <= 0)
    text = QStringLiteral("G") + f.grade + QLatin1Char(' ');
  const QString shortName = jet::trim(f.shortName);
  const QString name = jet::trim(f.name);
  if (!shortName.isEmpty())
    text += shortName + QLatin1Char(' ') + jet::toHalfWidth(f.shortCondition);
  else if (!name.isEmpty())
    text += name + QLatin1Char(' ') + jet::toHalfWidth(f.shortCondition);
  else
    text += f.kind.left(2) + QLatin1Char(' ') + f.condition;
  return text + QStringLiteral(" (") + f.surface + f.distance + QLatin1Char(')');
}

QString composeRaceToolTip(const QString& raceText, const QString& postTime,
                           const QString& runners, const QString& surface,
                           const QString& distance) {
  QStringList parts;
  const QString time = jet::trim(postTime);
  const bool hhmm = time.size() == 4 && std::all_of(time.begin(), time.end(), [](QChar ch) { return ch.isDigit(); });
  if (hhmm)
    parts << QStringLiteral("発走 ") + time.left(2) + QLatin1Char(':') + time.mid(2);
  else if (!time.isEmpty())
    parts << QStringLiteral("発走 ") + time;
  const QString count = jet::trim(runners);
  if (!count.isEmpty() && count != QLatin1String("0")) parts << count + QStringLiteral("頭");
  const QString length = jet::trim(distance);
  if (!length.isEmpty()) parts << jet::trim(surface) + length + QLatin1Char('m');
  const QString text = jet::trim(raceText);
  if (parts.isEmpty()) return text;
  return text + QLatin1Char('\n') + parts.join(QStringLiteral(" / "));
}

quint32 memoColour(const QString& memo, const QString& tag, quint32 defaultColour, bool& ok) {
  ok = true;
  // Read from the tags at the memo's front, as the race check reads them: a
  // tag-like text the user typed into the memo does not colour the mark.
  const QString value = SplitMemo(memo).tag(tag);
  if (value.isEmpty()) return defaultColour;
  jet::Error err;
  const qint32 n = jet::clng(value, err);
  if (err || n < 0 || n > 16777215) {
    ok = false;
    return defaultColour;
  }
  return static_cast<quint32>(n);
}

QString RaceDayEntry::listText() const {
  if (!day.isValid()) return text;
  static const QString weekdays = QStringLiteral("月火水木金土日");
  return text + QStringLiteral(" (") + weekdays[day.dayOfWeek() - 1] + QLatin1Char(')');
}

std::optional<QStringList> RaceCardFill::SetCombo() {
  const std::optional<QVector<RaceDayEntry>> entries = dayEntries();
  if (!entries) return std::nullopt;
  QStringList days;
  for (const RaceDayEntry& e : *entries) days << e.text;
  return days;
}

std::optional<QVector<RaceDayEntry>> RaceCardFill::dayEntries() {
  QVector<RaceDayEntry> days;
  bool ok = false;
  DbHandle db = DBOpn(settings().RvMdbPath, ok);
  if (!ok || !db) return std::nullopt;
  const QString sql = QStringLiteral(
      "SELECT 年月日 FROM T番組データ GROUP BY 年月日 "
      "UNION "
      "SELECT 年月日 FROM D番組データ GROUP BY 年月日 "
      "ORDER BY 年月日 DESC ");
  if (!forEachRow(*db, sql, [&](const FieldRecord& rec) {
        jet::Error err;
        const QString stored = rec.Value(QStringLiteral("年月日"));
        days.append({jet::format(stored, QStringLiteral("@@@@/@@/@@"), err),
                     jet::dateFromYmd(stored.trimmed()).value_or(QDate())});
        return true;
      })) {
    logError(QStringLiteral("SetCombo"), jet::kGeneral, QStringLiteral("date query failed"));
    days.clear();
  }
  db->close();
  return days;
}

void RaceCardFill::resetCells() {
  // A click marks the three cells of a race, but only the grid's current
  // cell is unmarked before the fill; the marks go with the old card here,
  // so the new card's cells (a check cell's colours) are seen as written.
  m_grid.clearMarks();
  m_grid.clearRaceKeys();
  for (int row = 1; row <= CardGrid::kRows; ++row)
    for (int col = 1; col <= CardGrid::kColumns; ++col) m_grid.at(col, row)->text.clear();
  for (int row = 2; row <= CardGrid::kRows; ++row) {
    for (int col = 2; col <= CardGrid::kColumns; ++col) {
      CardCell* c = m_grid.at(col, row);
      c->fore = kColourBlack;
      c->back = kColourWhite;
      c->emphasis = false;
      // Alignment is not part of the reset: a check cell centred by a race
      // card fill stays centred in the check view, which leaves it alone.
    }
  }
  m_grid.setRowCount(CardGrid::kRows);
}

void RaceCardFill::writeLabels() {
  for (int n = 1; n <= 12; ++n) m_grid.at(1, n + 1)->text = QString::number(n) + QLatin1Char('R');
}

FillResult RaceCardFill::ViewData(const QString& dateText, CardView view) {
  return fill(jet::dateFromDisplay(dateText.trimmed()), dateText, view);
}

FillResult RaceCardFill::ViewData(const QDate& day, const QString& label, CardView view) {
  return fill(day.isValid() ? std::optional<QDate>(day) : std::nullopt, label, view);
}

FillResult RaceCardFill::fill(const std::optional<QDate>& day, const QString& dateText, CardView view) {
  m_grid.setVisible(true);
  m_grid.setDrawing(false);
  // Drawing is resumed on every way out, a failure included.
  struct ResumeDrawing {
    CardGrid& grid;
    ~ResumeDrawing() { grid.setDrawing(true); }
  } resume{m_grid};

  m_marker.mark(m_grid.currentColumn(), m_grid.currentRow(), false, 0);
  resetCells();

  if (!day) {
    logError(kViewData, jet::kTypeMismatch,
             QStringLiteral("日付に変換できません (") + userText(dateText) + QLatin1Char(')'));
    return FillResult::Failed;
  }
  m_currentDate = jet::ymdText(*day);
  m_currentDay = *day;

  bool ok = false;
  DbHandle db = DBOpn(settings().RvMdbPath, ok);
  if (!ok || !db) {
    logError(kViewData, jet::kObjectNotSet, QStringLiteral("RV.mdb could not be opened"));
    return FillResult::Failed;
  }

  const QString where = QStringLiteral("番組データ WHERE 年月日 = ") + jet::sqlQuote(m_currentDate) +
                        QLatin1Char(' ');
  bool inT = hasRow(*db, QStringLiteral("SELECT * FROM T") + where, ok);
  if (!ok) {
    logError(kViewData, jet::kGeneral, QStringLiteral("T番組データ"));
    return FillResult::Failed;
  }
  bool inD = false;
  if (!inT) {
    inD = hasRow(*db, QStringLiteral("SELECT * FROM D") + where, ok);
    if (!ok) {
      logError(kViewData, jet::kGeneral, QStringLiteral("D番組データ"));
      return FillResult::Failed;
    }
  }
  if (!inT && !inD) return showNoData();
  m_tablePrefix = inT ? QStringLiteral("T") : QStringLiteral("D");

  const FillResult result = view == CardView::Checks ? fillCheckView(*db) : fillRaceCard(*db);
  db->close();
  return result;
}

FillResult RaceCardFill::showNoData() {
  m_grid.setRowCount(0);
  // The box is seen over the emptied card, not over the old one.
  m_grid.setDrawing(true);
  showMessage(kNoDataMessage, MsgIcon::None, MsgButtons::Ok);
  return FillResult::NoData;
}

bool RaceCardFill::writeWatchedCount(jet::Database& db, const QString& raceKey, int col, int row) {
  const QString& p = m_tablePrefix;
  const QString sql =
      QStringLiteral("SELECT Count(") + p + QStringLiteral("競走馬データ.レースキー) AS 注目馬数 ") +
      QStringLiteral("FROM ") + p + QStringLiteral("競走馬データ INNER JOIN T馬基本データ ON ") + p +
      QStringLiteral("競走馬データ.血統登録番号 = T馬基本データ.血統登録番号 ") +
      QStringLiteral("WHERE T馬基本データ.チェック <> '' ") +
      // The same race filter as the HAVING clause, placed where the engine
      // can use the race key index instead of grouping every runner of the
      // table first (years of past races); the result is the same.
      QStringLiteral("AND ") + p + QStringLiteral("競走馬データ.レースキー = ") + jet::sqlQuote(raceKey) +
      QLatin1Char(' ') + QStringLiteral("GROUP BY ") + p +
      QStringLiteral("競走馬データ.レースキー ") + QStringLiteral("HAVING ") + p +
      QStringLiteral("競走馬データ.レースキー = ") + jet::sqlQuote(raceKey) + QLatin1Char(' ');
  return forEachRow(db, sql, [&](const FieldRecord& rec) {
    const QString countText = rec.Value(QStringLiteral("注目馬数"));
    const int count = countText.toInt();
    if (CardCell* c = m_grid.at(col, row)) {
      c->text = count > 9 ? QStringLiteral("*") : countText;
      c->fore = kColourWhite;
      c->back = kColourNearBlack;
      c->emphasis = true;
    }
    m_checkPanel = kCheckPanelWatched;
    return true;
  });
}

void RaceCardFill::writeCheckCell(int col, int row, const QString& check, const QString& memo,
                                   CardView view) {
  CardCell* c = m_grid.at(col, row);
  if (!c) return;
  const QString mark = jet::trim(check);
  if (!mark.isEmpty()) {
    bool foreOk = true, backOk = true;
    c->text = cellText(mark);
    c->fore = memoColour(memo, QStringLiteral("FC"), kColourWhite, foreOk);
    c->back = memoColour(memo, QStringLiteral("BC"), kColourRed, backOk);
    // A garbled colour value is logged and drawn in the default colour; the
    // fill goes on, so one bad memo does not leave the rest of the day blank.
    if (!foreOk || !backOk)
      logError(kViewData, jet::kTypeMismatch,
               QStringLiteral("色の値が数値ではありません (") + userText(memo) + QLatin1Char(')'));
    c->emphasis = true;
  } else {
    c->text.clear();
    c->fore = kColourBlack;
    c->back = kColourWhite;
    c->emphasis = view == CardView::RaceCard;
  }
  if (view == CardView::RaceCard) c->align = CellAlign::Centre;
}

FillResult RaceCardFill::fillRaceCard(jet::Database& db) {
  const QString& p = m_tablePrefix;
  const QString sql =
      QStringLiteral("SELECT ") + p + QStringLiteral("番組データ.レースキー, ") + p +
      QStringLiteral("番組データ.開催区分, ") + p + QStringLiteral("番組データ.年月日, ") + p +
      QStringLiteral("番組データ.発走時間, ") + QStringLiteral("C競走種別.競走種別, ") +
      QStringLiteral("C競走条件.競走条件, ") + QStringLiteral("C競走条件.競走条件短縮, ") +
      QStringLiteral("C芝ダ障害.芝ダート, ") + p + QStringLiteral("番組データ.距離, ") + p +
      QStringLiteral("番組データ.レース名, ") + p + QStringLiteral("番組データ.レース名短縮, ") + p +
      QStringLiteral("番組データ.グレード, ") + p + QStringLiteral("番組データ.チェック, ") + p +
      QStringLiteral("番組データ.頭数, ") + p + QStringLiteral("番組データ.ユーザメモ ") +
      QStringLiteral("FROM (((") + p + QStringLiteral("番組データ ") +
      QStringLiteral("INNER JOIN C芝ダ障害 ON ") + p +
      QStringLiteral("番組データ.芝ダ障害コード = C芝ダ障害.芝ダ障害コード) ") +
      QStringLiteral("INNER JOIN C競走種別 ON ") + p +
      QStringLiteral("番組データ.種別 = C競走種別.競走種別コード) ") +
      QStringLiteral("INNER JOIN C競走条件 ON ") + p +
      QStringLiteral("番組データ.条件 = C競走条件.競走条件コード) ") +
      QStringLiteral("INNER JOIN C重量 ON ") + p + QStringLiteral("番組データ.重量 = C重量.重量コード ") +
      QStringLiteral("WHERE ") + p + QStringLiteral("番組データ.年月日 = ") + jet::sqlQuote(m_currentDate) +
      QLatin1Char(' ') + QStringLiteral("ORDER BY ") + p + QStringLiteral("番組データ.開催区分, ") + p +
      QStringLiteral("番組データ.レースキー ");

  // Read the races first so the count queries do not run inside an open
  // recordset of the same file.
  QVector<FieldRecord> races;
  if (!forEachRow(db, sql, [&](const FieldRecord& rec) {
        races.append(rec);
        return true;
      })) {
    logError(kViewData, jet::kGeneral, QStringLiteral("race query failed"));
    return FillResult::Failed;
  }
  dropRacesWithBadKeys(races);
  if (races.isEmpty()) return showNoData();

  writeLabels();
  m_checkPanel = kCheckPanelNone;
  for (const FieldRecord& rec : races) {
    const QString key = rec.Value(QStringLiteral("レースキー"));
    bool isNumber = false;
    const int k = rec.Value(QStringLiteral("開催区分")).trimmed().toInt(&isNumber);
    const int row = rowOfRace(key);
    if (!isNumber || k < 1 || k > 3 || row == 0) continue;  // no cell on the card
    const int countCol = 3 * k - 1, checkCol = 3 * k, raceCol = 3 * k + 1;

    const QString venue = GetVenueName(key);
    CardCell* header = m_grid.at(raceCol, 1);
    if (jet::trim(header->text) != venue) header->text = QStringLiteral("    ") + venue;

    if (!writeWatchedCount(db, key, countCol, row)) {
      logError(kViewData, jet::kGeneral, QStringLiteral("watched-horse query failed (") + key + ')');
      return FillResult::Failed;
    }
    writeCheckCell(checkCol, row, rec.Value(QStringLiteral("チェック")),
                   rec.Value(QStringLiteral("ユーザメモ")), CardView::RaceCard);

    RaceTextFields f;
    f.grade = rec.Value(QStringLiteral("グレード"));
    f.shortName = rec.Value(QStringLiteral("レース名短縮"));
    f.name = rec.Value(QStringLiteral("レース名"));
    f.shortCondition = rec.Value(QStringLiteral("競走条件短縮"));
    f.kind = rec.Value(QStringLiteral("競走種別"));
    f.condition = rec.Value(QStringLiteral("競走条件"));
    f.surface = rec.Value(QStringLiteral("芝ダート"));
    f.distance = rec.Value(QStringLiteral("距離"));
    CardCell* raceCell = m_grid.at(raceCol, row);
    raceCell->text = cellText(composeRaceText(f));
    raceCell->toolTip = composeRaceToolTip(raceCell->text, rec.Value(QStringLiteral("発走時間")),
                                           rec.Value(QStringLiteral("頭数")), f.surface, f.distance);
    m_grid.setRaceKey(raceCol, row, key);
  }
  return FillResult::Filled;
}

FillResult RaceCardFill::fillCheckView(jet::Database& db) {
  m_checkPanel = kCheckPanelNone;
  const QString sql = QStringLiteral("SELECT レースキー, チェック, ユーザ短評, ユーザメモ ") +
                      QStringLiteral("FROM ") + m_tablePrefix + QStringLiteral("番組データ ") +
                      QStringLiteral("WHERE 年月日 = ") + jet::sqlQuote(m_currentDate) +
                      QLatin1Char(' ') + QStringLiteral("ORDER BY 開催区分, レースキー ");
  QVector<FieldRecord> races;
  if (!forEachRow(db, sql, [&](const FieldRecord& rec) {
        races.append(rec);
        return true;
      })) {
    logError(kViewData, jet::kGeneral, QStringLiteral("check query failed"));
    return FillResult::Failed;
  }
  dropRacesWithBadKeys(races);
  if (races.isEmpty()) {
    m_grid.setRowCount(0);
    return FillResult::NoRows;
  }

  writeLabels();
  int block = 1;
  for (const FieldRecord& rec : races) {
    const QString key = rec.Value(QStringLiteral("レースキー"));
    const QString venue = GetVenueName(key);
    QString current = jet::trim(m_grid.cell(3 * block + 1, 1).text);
    if (current != venue && !current.isEmpty()) {
      ++block;
      if (block > 3) break;  // a fourth venue has no block on the card
      current = jet::trim(m_grid.cell(3 * block + 1, 1).text);
    }
    if (current != venue) m_grid.at(3 * block + 1, 1)->text = QStringLiteral("    ") + venue;

    const int row = rowOfRace(key);
    if (row == 0) continue;
    if (!writeWatchedCount(db, key, 3 * block - 1, row)) {
      logError(kViewData, jet::kGeneral, QStringLiteral("watched-horse query failed (") + key + ')');
      return FillResult::Failed;
    }
    writeCheckCell(3 * block, row, rec.Value(QStringLiteral("チェック")),
                   rec.Value(QStringLiteral("ユーザメモ")), CardView::Checks);
    m_grid.at(3 * block + 1, row)->text = cellText(rec.Value(QStringLiteral("ユーザ短評")));
    m_grid.setRaceKey(3 * block + 1, row, key);
  }
  return FillResult::Filled;
}

QString GetRaceKey(jet::Database& db, const QDate& day, const QString& venueName, int raceNumber) {
  const QString source = QStringLiteral("GetRaceKey");
  QString code;
  bool found = false;
  if (!forEachRow(db, QStringLiteral("SELECT * FROM C場 WHERE 場 = ") + jet::sqlQuote(venueName) +
                          QLatin1Char(';'),
                  [&](const FieldRecord& rec) {
                    if (!found) code = rec.Value(QStringLiteral("場コード"));
                    found = true;
                    return true;
                  })) {
    logError(source, jet::kGeneral, QStringLiteral("C場"));
    return QString();
  }
  if (!found) {
    // The venue code is read from the first row; a venue name that is not
    // in C場 leaves none. Logged here, under this lookup's own name, so the
    // entry points at the venue table rather than at the caller.
    logError(source, jet::kNoCurrentRecord,
             QStringLiteral("C場 に場がありません (") + userText(venueName) + QLatin1Char(')'));
    return QString();
  }
  jet::Error err;
  const QString pattern = code + jet::format(day, QStringLiteral("yy"), err) + QLatin1Char('*') +
                          jet::format(raceNumber, QStringLiteral("00"), err);
  const QString ymd = jet::format(day, QStringLiteral("yyyymmdd"), err);
  for (const QString& prefix : {QStringLiteral("T"), QStringLiteral("D")}) {
    const QString sql = QStringLiteral("SELECT レースキー FROM ") + prefix +
                        QStringLiteral("番組データ WHERE ") + QStringLiteral("レースキー LIKE ") +
                        jet::sqlQuote(pattern) + QLatin1Char(' ') + QStringLiteral("AND 年月日 = ") +
                        jet::sqlQuote(ymd) + QLatin1Char(';');
    QString key;
    if (!forEachRow(db, sql, [&](const FieldRecord& rec) {
          if (key.isEmpty()) key = rec.Value(QStringLiteral("レースキー"));
          return true;
        })) {
      logError(source, jet::kGeneral, prefix + QStringLiteral("番組データ"));
      return QString();
    }
    if (!key.isEmpty()) return key;
  }
  return QString();
}

}  // namespace rv

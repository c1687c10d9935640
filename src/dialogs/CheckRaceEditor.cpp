// Reading and saving a race's check mark, short comment and memo.
#include "dialogs/CheckRaceEditor.h"

#include "annotations/MemoTag.h"
#include "db/DbAccess.h"
#include "db/QueryRows.h"
#include "jet/DateConvert.h"
#include "jet/Format.h"
#include "jet/JetError.h"
#include "jet/NumberConvert.h"
#include "jet/TextConvert.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Prompter.h"
#include "services/WorkingDatabase.h"

namespace rv {

namespace {

// The mark list: every distinct non-empty mark of both race tables.
const QString kCheckMarksSql =
    QStringLiteral("SELECT チェック FROM T番組データ GROUP BY チェック HAVING チェック <> '' ") +
    QStringLiteral("UNION ") +
    QStringLiteral("SELECT チェック FROM D番組データ GROUP BY チェック HAVING チェック <> '' ") +
    QStringLiteral("ORDER BY チェック");

// Characters as the user sees them (a pair of surrogates is one).
qsizetype charCount(const QString& text) { return text.toUcs4().size(); }

// The prefix is placed unquoted in the table name, so any value other than these two is refused
// before a statement is built.
bool knownPrefix(const QString& prefix) { return prefix == QLatin1String("T") || prefix == QLatin1String("D"); }

// A colour tag's value, or `fallback` when it is empty; a value that is no
// colour is logged under `procedure` and read as `fallback` too, so the
// race can still be opened and its colours chosen again.
qint64 tagColour(const QString& value, qint64 fallback, const QString& procedure) {
  if (value.isEmpty()) return fallback;
  jet::Error err;
  const qint32 n = jet::clng(value, err);
  // Values outside 0..16777215, the range of a 24-bit colour value, also fall back to the default.
  // For example, "-1" or "16777216" is logged and read as `fallback`.
  if (err || n < 0 || n > 16777215) {
    logError(procedure, jet::kTypeMismatch, QStringLiteral("色の値が数値ではありません (") + userText(value) + u')');
    return fallback;
  }
  return n;
}

// "name = 'value' " for a non-empty trimmed text, "name = NULL " otherwise.
QString assignment(const QString& column, const QString& value) {
  const QString trimmed = jet::trim(value);
  // For example, "  ab " becomes "チェック = 'ab' ", and "   " becomes "チェック = NULL ".
  return column + (trimmed.isEmpty() ? QStringLiteral(" = NULL ") : QStringLiteral(" = ") + jet::sqlQuote(trimmed) + u' ');
}

}  // namespace

CheckRaceProcessState& checkRaceState() {
  static CheckRaceProcessState state;
  return state;
}

CheckMarkColours checkRaceFormLoadColours() {
  CheckRaceProcessState& state = checkRaceState();
  // Both at 0 means no colour has been set in this run. The defaults are stored in the state, so
  // later loads return them until a colour button changes them.
  if (state.LastCheckForeColor == 0 && state.LastCheckBackColor == 0) {
    state.LastCheckForeColor = kMemoDefaultForeColour;
    state.LastCheckBackColor = kMemoDefaultBackColour;
  }
  return {state.LastCheckForeColor, state.LastCheckBackColor};
}

QString checkDateLabel(const QString& tagValue) {
  if (tagValue.isEmpty()) return QString();
  jet::Error err;
  // Each @ takes one character of the value, so "20040502" becomes "2004/05/02". If formatting
  // fails, the raw tag value is shown.
  const QString shown = jet::format(tagValue, QStringLiteral("@@@@\\/@@\\/@@"), err);
  return err ? tagValue : shown;
}

CheckRaceEditor::CheckRaceEditor(const QString& workingDbPath) : m_path(workingDbPath) {}

bool CheckRaceEditor::readCheckMarks(QStringList& marks, const QString& procedure) const {
  bool ok = false;
  DbHandle db = openWorkingDatabase(m_path, ok);
  if (!ok || !db) return false;
  QVector<Row> rows;
  if (!selectRows(*db, kCheckMarksSql, procedure, rows)) return false;
  // The list is cleared only after the query succeeds, so a failure leaves the caller's marks as
  // they were.
  marks.clear();
  for (const Row& r : rows) marks << text(r.value(0));
  return true;
}

CheckRaceLoad CheckRaceEditor::readRace(const QString& tablePrefix, const QString& raceKey, CheckRaceEntry& entry,
                                        const QString& procedure) const {
  if (!knownPrefix(tablePrefix)) {
    logError(procedure, jet::kInvalidProcedureCall, QStringLiteral("テーブルの区分が正しくありません: ") + tablePrefix);
    return CheckRaceLoad::Failed;
  }
  bool ok = false;
  DbHandle db = openWorkingDatabase(m_path, ok);
  if (!ok || !db) return CheckRaceLoad::Failed;
  QVector<Row> rows;
  if (!selectRows(*db,
                  QStringLiteral("SELECT チェック, ユーザ短評, ユーザメモ FROM ") + tablePrefix +
                      QStringLiteral("番組データ WHERE レースキー = ") + jet::sqlQuote(raceKey) + u' ',
                  procedure, rows))
    return CheckRaceLoad::Failed;
  // A missing race is NoRace rather than Failed, and `entry` is left untouched.
  if (rows.isEmpty()) return CheckRaceLoad::NoRace;

  const Row& row = rows.first();
  const MemoSplit memo = SplitMemo(text(row.value(2)));
  entry.check = text(row.value(0));
  entry.shortComment = text(row.value(1));
  entry.memoText = memo.text;
  // The mark is tested after trimming, so a mark of blanks only counts as none. The colours
  // already in `entry` then stay.
  if (!jet::trim(entry.check).isEmpty()) {
    entry.colours.fore = tagColour(memo.tag(QStringLiteral("FC")), kMemoDefaultForeColour, procedure);
    entry.colours.back = tagColour(memo.tag(QStringLiteral("BC")), kMemoDefaultBackColour, procedure);
    entry.addDate = checkDateLabel(memo.tag(QStringLiteral("AD")));
    entry.editDate = checkDateLabel(memo.tag(QStringLiteral("ED")));
  } else {
    entry.addDate.clear();
    entry.editDate.clear();
  }
  return CheckRaceLoad::Loaded;
}

CheckRaceSave CheckRaceEditor::save(const QString& tablePrefix, const QString& raceKey, const CheckRaceEntry& entry,
                                    bool& changedRow, const QString& procedure) const {
  changedRow = false;
  // Code points of the untrimmed text are counted, so " abcd" (5) is refused even though it would
  // be stored as "abcd".
  if (charCount(entry.check) > kMaxCheckMarkChars) {
    showMessage(kCheckMarkTooLongText, MsgIcon::Error);
    return CheckRaceSave::MarkTooLong;
  }
  if (!knownPrefix(tablePrefix)) {
    logError(procedure, jet::kInvalidProcedureCall, QStringLiteral("テーブルの区分が正しくありません: ") + tablePrefix);
    return CheckRaceSave::Failed;
  }

  // The first save day stays; a label that holds no date (a garbled tag)
  // starts it again today, so only 8-digit days are ever written.
  const QString today = jet::ymdText(clock().now().date());
  MemoContents memo;
  memo.foreColour = entry.colours.fore;
  memo.backColour = entry.colours.back;
  // A label such as "2004/05/02" keeps that day and is written as "20040502". An empty label or
  // one that cannot be read as a date gives today.
  const std::optional<QDate> added = jet::dateFromDisplay(entry.addDate);
  memo.addDate = added ? jet::ymdText(*added) : today;
  memo.editDate = today;
  memo.text = jet::trim(entry.memoText);

  bool ok = false;
  DbHandle db = openWorkingDatabase(m_path, ok);
  if (!ok || !db) return CheckRaceSave::Failed;
  const QString sql = QStringLiteral("UPDATE ") + tablePrefix + QStringLiteral("番組データ SET ") +
                      assignment(QStringLiteral("チェック"), entry.check) + QStringLiteral(", ") +
                      assignment(QStringLiteral("ユーザ短評"), entry.shortComment) + QStringLiteral(", ") +
                      QStringLiteral("ユーザメモ = ") + jet::sqlQuote(BuildMemoValue(memo)) + u' ' +
                      QStringLiteral("WHERE レースキー = ") + jet::sqlQuote(raceKey) + u' ';
  // The engine's error number and text go to the log unchanged.
  if (const jet::Error err = db->execute(sql)) {
    logError(procedure, err.number, err.text);
    return CheckRaceSave::Failed;
  }
  // No row has `raceKey` when this is 0. The result is then Saved with changedRow false, and
  // CheckDataChanged is left as it was.
  changedRow = db->recordsAffected() > 0;
  if (changedRow) checkRaceState().CheckDataChanged = true;
  return CheckRaceSave::Saved;
}

}  // namespace rv

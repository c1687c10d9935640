// What the race check dialog reads, checks and writes, without a widget:
// the list of check marks in use, a race's check mark, short comment and
// memo (its tags read into colours and dates), and the save that writes
// them back into the race's row of T番組データ or D番組データ.
//
// Every text of the user reaches the database as a quoted value (quotes
// doubled by jet::sqlQuote), so a quote, "%", "{" or "}" is stored as typed
// and no text can break or extend the statement.
#pragma once

#include "annotations/MemoTag.h"

#include <QString>
#include <QStringList>

namespace rv {

// Process-wide values of the race check for this run of the program.
struct CheckRaceProcessState {
  // The colours last chosen with the colour buttons; both 0 until the
  // dialog is first loaded, which sets them to white text on red.
  qint64 LastCheckForeColor = 0;
  qint64 LastCheckBackColor = 0;
  // Set by a save that changed a row; the opener rebuilds the card then.
  bool CheckDataChanged = false;
};
CheckRaceProcessState& checkRaceState();

// The colours the check-mark box starts with when the dialog is loaded: the
// last chosen ones, set to white on red the first time.
struct CheckMarkColours {
  qint64 fore = kMemoDefaultForeColour;
  qint64 back = kMemoDefaultBackColour;
};
CheckMarkColours checkRaceFormLoadColours();

// The contents of the dialog.
struct CheckRaceEntry {
  QString check;         // cmbCheck, as typed
  QString shortComment;  // txtUser
  QString memoText;      // txtUserMemo: the user's text without tags
  CheckMarkColours colours;
  QString addDate;   // lblAddDate: first save as yyyy/mm/dd, or ""
  QString editDate;  // lblEditDate: last save as yyyy/mm/dd, or ""
};

enum class CheckRaceLoad { Loaded, NoRace, Failed };
enum class CheckRaceSave { Saved, MarkTooLong, Failed };

// The longest check mark, counted before trimming.
inline constexpr int kMaxCheckMarkChars = 4;
// Told when the check mark is longer.
inline const QString kCheckMarkTooLongText = QStringLiteral("一言コメントは４文字以下にして下さい ");

class CheckRaceEditor {
 public:
  // `workingDbPath`: the working database; the settings record's path
  // when empty.
  explicit CheckRaceEditor(const QString& workingDbPath = QString());

  // Every distinct non-empty check mark of both race tables, sorted. False
  // after a log entry under `procedure` when the query fails.
  bool readCheckMarks(QStringList& marks, const QString& procedure) const;

  // Reads the race `raceKey` of the tables of `tablePrefix` ("T" or "D")
  // into `entry`. With a check mark the colours and dates come from the
  // memo's tags (a colour tag that is no colour value is logged and read
  // as the default); without one the dates are blank and the colours
  // already in `entry` stay. NoRace when the table has no such row;
  // Failed after a log entry under `procedure`.
  CheckRaceLoad readRace(const QString& tablePrefix, const QString& raceKey, CheckRaceEntry& entry,
                         const QString& procedure) const;

  // Saves `entry` into the race's row. A check mark of more than four
  // characters (blanks included) is told with the error icon and nothing
  // is written (MarkTooLong). The mark and the short comment are stored
  // trimmed or NULL when empty; the memo gets the tags (colours when they
  // are not the defaults, the first save day kept from `addDate` or today,
  // today as the last save day) and the trimmed text. `changedRow` tells
  // whether a row was written; CheckDataChanged is set then. Failed after a
  // log entry under `procedure`.
  CheckRaceSave save(const QString& tablePrefix, const QString& raceKey, const CheckRaceEntry& entry,
                     bool& changedRow, const QString& procedure) const;

 private:
  QString m_path;
};

// A yyyymmdd tag value as the date labels show it ("20040502" ->
// "2004/05/02"); "" for an empty value.
QString checkDateLabel(const QString& tagValue);

}  // namespace rv

// The two deviation commands of the Tools menu and the recalculation that
// follows each data acquisition, as plain functions: the main window's
// handlers call them and only forward what they report.
#pragma once

#include <QString>

#include <functional>

namespace rv {

enum class HensaCommandOutcome {
  Finished,    // ran (or was declined by the user)
  EndProgram,  // the deviation database could not be compacted; end the program
};

// "偏差値一括計算(&H)": after a Yes, deletes the current week's statistics
// rows and empties the four current-week score tables, then runs
// CalcHensa("ALL"); reports the end in the status line and a message box.
// Errors are logged under "mnuHensa_Click".
void mnuHensa_Click();

// "偏差値一括計算（過去分）(&K)": after a Yes, runs CalcHensaKako and reports
// the elapsed time as "hh:nn:ss". When the run failed the user is told so
// instead of being told that it finished. Errors are logged under
// "mnuHensaKako_Click".
HensaCommandOutcome mnuHensaKako_Click();

// Seconds as "hh:nn:ss", the hours wrapping after a day (65 → "00:01:05").
QString formatElapsed(qint64 seconds);

// The recalculation after a data acquisition: status texts (unless
// `statusTexts` is Silent, as for the automatic acquisition), CalcHensa with
// `mode` ("ALL" or "TY"), then, when the setting FavoGetAfter is on,
// `recalcFavourites` (which asks the favourites component to recalculate
// today's favourites; may be empty).
enum class StatusTexts { Shown, Silent };
void RecalcAfterAcquisition(const QString& mode, StatusTexts statusTexts,
                            const std::function<void()>& recalcFavourites);

}  // namespace rv

// The commands of the menu "VOZAデータ(&J)": each asks the data manager
// DeRuz for one kind of data on the days the command is defined for, waits
// for it, and refreshes what depends on the new data (date list, deviation
// scores, the day's favourites).
//
// Every command holds the busy mark (BusyGuard) for its run; one that
// arrives while another command runs (the waits let window events through)
// only puts kBusyRefusedText into panel 1. A run of DeRuz that cannot be
// started or ends with a non-zero status is logged and the command goes on
// with its next day; when the command is over, panel 1 says what failed
// (DeruzFailureNote), else what the command did or that it found nothing to
// do, with the time (commandDoneText), until the next status. Inside a
// batch (the toolbar's data button) the note gathers the failures of all
// its commands and the batch's end speaks for them.
//
// A close of the main window while a command runs waits for it
// (AppState::ProgramEnding): the running DeRuz ends its work, what is left
// of the command (further days, the recalculation, the restart of the
// resident process) and of the batch is not begun.
#pragma once

#include "acquisition/BusyFrame.h"
#include "acquisition/DeruzFailureNote.h"
#include "platform/BusyGuard.h"
#include "services/MainWindowHost.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace rv {

struct DataCommandHooks {
  // Hourglass pointer and disabled window (true) and back (false).
  SetBusyFn setBusy;
  // The menu command "現在時刻(&C)".
  std::function<void()> clockCommand;
  // The favourites recalculation; returns 0 on success. Empty: the
  // component of this system, RecalcDayFavourites("").
  std::function<int()> recalcFavourites;
};

class DataCommands {
 public:
  DataCommands(MainWindowHost& host, DataCommandHooks hooks);

  DataCommandHooks& hooks() { return m_hooks; }

  // Fetches the data pack of today plus `dayOffset` days (0 or 1) in the
  // busy frame, then refills the date list and selects its newest day,
  // recomputes the deviation scores ("ALL") and, when FavoGetAfter is on,
  // the favourites. The caller holds the busy mark. Errors are logged under
  // "GetVozaData".
  void GetVozaData(int dayOffset);

  void mnuPack_Click();    // today's pack, after 17:00 also tomorrow's
  void mnuCY_Click();      // training analysis of days that lack it
  void mnuTY_Click();      // last-minute information, then "TY" scores
  void mnuHJ_Click();      // payouts
  void mnuSe_Click();      // results
  void mnuSK_Click();      // extended results
  void mnuOv_Click();      // base odds for trifecta
  void mnuReFebo_Click();  // the favourites, at once

  // A batch of commands run one after the other (the toolbar's data
  // button): the failure note is kept across them and shown at the end.
  void beginBatch();
  void endBatch();

 private:
  // True when `busy` could not take the mark because another command
  // holds it; panel 1 then says so. Otherwise a new failure note begins
  // (unless a batch runs).
  bool refused(const BusyGuard& busy, const QString& procedure);
  // Leaves in panel 1 the failure note of the command (or batch), else
  // `done` (what the command did, or that it had nothing to do, and when);
  // an empty `done` leaves the panel as it is.
  void finish(const QString& done);
  // DeRuz for `kind` on each day, in order; stops when the program is
  // ending (the main window waits to close).
  void downloadEach(const QString& kind, const QStringList& days);
  // mnuHJ, mnuSe, mnuSK: today when it has races, else every race day.
  void todayOrEveryDay(const QString& procedure, const QString& kind, const QString& message,
                       bool twoBlanks);
  // `runners` (when given) receives how many runners were recomputed, or
  // stays as it is when that is not known.
  int recalcFavourites(int* runners = nullptr);

  MainWindowHost& m_host;
  DataCommandHooks m_hooks;
  DeruzFailureNote m_failures;
  int m_batchDepth = 0;
};

}  // namespace rv

// Stopping the resident process by hand and requesting the day's payouts.
#include "acquisition/ResidentCommands.h"

#include "acquisition/RaceRequests.h"
#include "db/QueryRows.h"
#include "jet/Database.h"
#include "platform/BusyGuard.h"
#include "platform/Log.h"
#include "platform/Prompter.h"
#include "suite/ResidentProcess.h"

namespace rv {

bool mnuExitProcess_Click() {
  const QString procedure = QStringLiteral("mnuExitProcess_Click");
  // The guard lives until the function returns, so it covers both the question and the wait inside
  // StopResidentProcess.
  const BusyGuard busy(procedure);
  if (!busy) {
    logBusyRefusal(procedure);
    prompter().status(kBusyRefusedText);
    return false;
  }
  MessageBox box;
  box.text = kExitProcessQuestion;
  box.title = kExitProcessTitle;
  box.icon = MsgIcon::Question;
  box.buttons = MsgButtons::YesNo;
  box.defaultButton = 1;
  if (prompter().ask(box) != MsgAnswer::Yes) return false;
  StopResidentProcess();
  return true;
}

bool mnuGetHJ_Click(const QString& dateText) {
  const QString procedure = QStringLiteral("mnuGetHJ_Click");
  // Removing every "/" turns the date list's "yyyy/mm/dd" into the yyyymmdd form that 年月日 is
  // compared with.
  const QString day = QString(dateText).remove(u'/');
  QStringList keys;
  // A false read has already been retried and logged under the procedure's name, so it only
  // returns here.
  if (!readRaceKeys(QStringLiteral("SELECT レースキー FROM T番組データ WHERE 年月日 = ") + jet::sqlQuote(day) +
                        QStringLiteral(" "),
                    procedure, keys))
    return false;
  // A day without rows in T番組データ writes nothing and returns false without a log entry.
  if (keys.isEmpty()) return false;
  // The key is the first one in the order the query returns its rows.
  return addRequests({NewRequest{kRequestPayouts, keys.first()}}, procedure);
}

}  // namespace rv

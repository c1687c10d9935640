// The two menu commands of the resident process: "PAT制御を停止(&E)" and
// "当日の払戻情報取得(&H)".
#pragma once

#include <QString>

namespace rv {

inline const QString kExitProcessQuestion =
    QStringLiteral("PAT制御（常駐プロセス）を停止します。\nプロセスを再開するには、RVを再起動する必要があります。\nよろしいですか？");
inline const QString kExitProcessTitle = QStringLiteral("PAT制御プロセス停止確認");

// Asks (Yes/No, question icon, No as default) and on Yes stops the
// resident process. The stop waits for the process, so it holds the busy
// guard; while another command holds it nothing is asked and the answer is
// false. Returns true when the process was stopped.
bool mnuExitProcess_Click();

// Requests the payouts of the day `dateText` ("yyyy/mm/dd", the date list's
// day) from the resident process: one MODE 7 row with the key of the
// day's first race of T番組データ. A day of the stored past races requests
// nothing. Errors are logged under "mnuGetHJ_Click". Returns true when a
// row was written.
bool mnuGetHJ_Click(const QString& dateText);

}  // namespace rv

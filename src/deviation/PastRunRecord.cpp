/*
 * Finds, tests, writes and removes the marker file in the install folder; the write and the
 * removal go through the durable-file helpers, and the file's presence alone reports an
 * interrupted run.
 */
#include "deviation/PastRunRecord.h"

#include "platform/AppState.h"
#include "platform/DurableFile.h"

#include <QFileInfo>

namespace rv {

QString pastRunRecordPath() { return appState().InstallDir + QStringLiteral("RVHensaKako.pending"); }

bool pastRunInterrupted() { return QFileInfo(pastRunRecordPath()).isFile(); }

bool writePastRunRecord(QString& error) {
  return writeFileDurably(pastRunRecordPath(),
                          QByteArrayLiteral("過去分偏差値計算の途中です（次回の起動で計算し直します）\n"), error);
}

bool removePastRunRecord() { return removeFileDurably(pastRunRecordPath()); }

}  // namespace rv

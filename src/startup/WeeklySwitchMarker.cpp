/*
 * Reads, writes and removes the marker file in the data folder that records an unfinished weekly
 * switch. The file is a fixed heading line followed by one "backedup=" line per path, in UTF-8.
 */
#include "startup/WeeklySwitchMarker.h"

#include "platform/AppState.h"
#include "platform/DurableFile.h"

#include <QFile>
#include <QFileInfo>

namespace rv {

namespace {

const QByteArray kHeading = QByteArrayLiteral("週替わり処理の途中です（次回の起動で続きを行います）\n");
const QByteArray kBackedUp = QByteArrayLiteral("backedup=");

}  // namespace

QString weeklySwitchMarkerPath() { return appState().DataDir + QStringLiteral("RVWeekSwitch.pending"); }

bool weeklySwitchPending() { return QFileInfo(weeklySwitchMarkerPath()).isFile(); }

WeeklySwitchRecord readWeeklySwitchMarker() {
  WeeklySwitchRecord record;
  QFile f(weeklySwitchMarkerPath());
  // A missing or unreadable file gives an empty list, the same as a switch with nothing backed up
  // yet.
  if (!f.open(QIODevice::ReadOnly)) return record;
  // Only lines with the backedup= prefix are kept, so the heading and any empty last line are
  // skipped.
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(kBackedUp)) record.backedUp << QString::fromUtf8(line.mid(kBackedUp.size()));
  return record;
}

bool writeWeeklySwitchMarker(const WeeklySwitchRecord& record, QString& error) {
  QByteArray text = kHeading;
  for (const QString& path : record.backedUp) text += kBackedUp + path.toUtf8() + '\n';
  return writeFileDurably(weeklySwitchMarkerPath(), text, error);
}

bool removeWeeklySwitchMarker() { return removeFileDurably(weeklySwitchMarkerPath()); }

}  // namespace rv

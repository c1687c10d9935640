// Facts about the drive (mount point) that holds a path, and the three-line
// report the start-up shows before offering the generation backup.
//
// A "drive" here is the mount point that holds the path: the longest mount
// point of /proc/self/mountinfo that contains it. Its label is the file
// system's label (from /dev/disk/by-label) or else the mounted device's
// name; total and free size come from statvfs.
#pragma once

#include <QString>

namespace rv {

struct DriveInfo {
  QString mountPoint;  // e.g. "/" or "/media/backup"
  QString label;       // file-system label, else the device name
  quint64 totalBytes = 0;
  quint64 freeBytes = 0;  // space available to the user
};

// Fills `info` for the drive that holds `path` (which may name a file that
// does not exist yet; its nearest existing folder is used). False with a
// reason in `error` when no existing folder or no file-system information
// can be found.
bool driveInfoFor(const QString& path, DriveInfo& info, QString& error);

// The report text of a drive, three lines each ending with a line break:
//   "ドライブ " mount point " - " label
//   "容量: " total MB " MB"
//   "空き容量: " free MB " MB"
// Megabytes are bytes / 1024 / 1024 without decimals, with digit grouping
// (152,625).
QString formatDriveReport(const DriveInfo& info);

// Bytes as whole megabytes with digit grouping, as in the report.
QString formatMegabytes(quint64 bytes);

// The lines that tell the room on the drive of `file` and, when
// `neededBytes` is not 0, the room a write needs, each after a line break:
//   "空き容量: " free MB " MB"  (left out when the drive cannot be read)
//   "必要な容量: " needed MB " MB"  (rounded up)
QString spaceLines(const QString& file, quint64 neededBytes = 0);

// The text that tells a full disk: "ディスクの空き容量が不足しています。",
// then "（" file "）" (left out when `file` is empty), then spaceLines.
QString diskFullText(const QString& file, quint64 neededBytes = 0);

// driveInfoFor + formatDriveReport. Empty text with `error` set on failure.
QString GetDriveReport(const QString& path, QString& error);

}  // namespace rv

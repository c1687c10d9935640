// Drive facts from /proc/self/mountinfo, /dev/disk/by-label and statvfs.
#include "platform/DriveReport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <sys/statvfs.h>

namespace rv {
namespace {

// mountinfo escapes blanks, tabs, line breaks and backslashes as \ooo;
// /dev/disk/by-label names escape bytes as \xNN.
// Replaces each escape (a backslash, `lead`, then `digits` digits of `base`)
// by the byte it stands for; anything else is kept as it is.
QString unescapeBytes(const QString& text, const QByteArray& lead, int digits, int base) {
  const QByteArray in = text.toUtf8();
  const int length = 1 + int(lead.size()) + digits;
  QByteArray out;
  for (int i = 0; i < in.size(); ++i) {
    bool ok = false;
    const int code = (in[i] == '\\' && i + length <= in.size() && in.mid(i + 1, lead.size()) == lead)
                         ? in.mid(i + 1 + lead.size(), digits).toInt(&ok, base)
                         : 0;
    if (ok) {
      out.append(static_cast<char>(code));
      i += length - 1;
    } else {
      out.append(in[i]);
    }
  }
  return QString::fromUtf8(out);
}

QString unescapeOctal(const QString& field) { return unescapeBytes(field, QByteArray(), 3, 8); }

QString unescapeHex(const QString& name) { return unescapeBytes(name, QByteArrayLiteral("x"), 2, 16); }

QString nearestExistingFolder(const QString& path) {
  QFileInfo fi(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
  QString candidate = fi.isDir() ? fi.absoluteFilePath() : fi.absolutePath();
  while (!candidate.isEmpty()) {
    QFileInfo c(candidate);
    if (c.exists() && c.isDir()) return c.canonicalFilePath();
    const QString parent = c.absolutePath();
    if (parent == candidate) break;
    candidate = parent;
  }
  return QString();
}

bool isUnder(const QString& path, const QString& mountPoint) {
  if (mountPoint == QLatin1String("/")) return true;
  return path == mountPoint || path.startsWith(mountPoint + QLatin1Char('/'));
}

// The label whose /dev/disk/by-label link resolves to `device`, if any.
QString labelOfDevice(const QString& device) {
  if (!device.startsWith(QLatin1Char('/'))) return QString();
  const QString canonicalDevice = QFileInfo(device).canonicalFilePath();
  if (canonicalDevice.isEmpty()) return QString();
  QDir byLabel(QStringLiteral("/dev/disk/by-label"));
  const auto entries = byLabel.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot);
  for (const QFileInfo& e : entries) {
    if (e.canonicalFilePath() == canonicalDevice) return unescapeHex(e.fileName());
  }
  return QString();
}

}  // namespace

bool driveInfoFor(const QString& path, DriveInfo& info, QString& error) {
  const QString folder = nearestExistingFolder(path);
  if (folder.isEmpty()) {
    error = QStringLiteral("no existing folder holds %1").arg(path);
    return false;
  }

  QFile mountinfo(QStringLiteral("/proc/self/mountinfo"));
  if (!mountinfo.open(QIODevice::ReadOnly | QIODevice::Text)) {
    error = QStringLiteral("cannot read /proc/self/mountinfo");
    return false;
  }
  // Fields: id parent major:minor root mountpoint options [optional...] - fstype source superopts
  QString bestMount;
  QString bestSource;
  // /proc files report a size of 0, so read until the end rather than by size.
  const QStringList lines = QString::fromUtf8(mountinfo.readAll()).split(QLatin1Char('\n'));
  for (const QString& line : lines) {
    const QStringList f = line.split(QLatin1Char(' '));
    if (f.size() < 5) continue;
    const QString mountPoint = unescapeOctal(f[4]);
    const int dash = f.indexOf(QStringLiteral("-"), 6);
    const QString source = (dash > 0 && dash + 2 < f.size()) ? unescapeOctal(f[dash + 2]) : QString();
    // Later lines stack on top of earlier ones at the same mount point.
    if (isUnder(folder, mountPoint) && mountPoint.size() >= bestMount.size()) {
      bestMount = mountPoint;
      bestSource = source;
    }
  }
  if (bestMount.isEmpty()) {
    error = QStringLiteral("no mount point holds %1").arg(folder);
    return false;
  }

  struct statvfs st {};
  if (::statvfs(QFile::encodeName(folder).constData(), &st) != 0) {
    error = QStringLiteral("no file-system information for %1").arg(bestMount);
    return false;
  }
  info.mountPoint = bestMount;
  const QString label = labelOfDevice(bestSource);
  info.label = label.isEmpty() ? bestSource : label;
  info.totalBytes = static_cast<quint64>(st.f_blocks) * st.f_frsize;
  info.freeBytes = static_cast<quint64>(st.f_bavail) * st.f_frsize;
  return true;
}

QString formatMegabytes(quint64 bytes) {
  QLocale locale = QLocale::system();
  locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
  return locale.toString(static_cast<qulonglong>(bytes / 1024 / 1024));
}

QString diskFullText(const QString& file, quint64 neededBytes) {
  QString text = QStringLiteral("ディスクの空き容量が不足しています。");
  if (!file.isEmpty()) text += QStringLiteral("（") + file + QStringLiteral("）");
  return text + spaceLines(file, neededBytes);
}

QString spaceLines(const QString& file, quint64 neededBytes) {
  QString text;
  DriveInfo drive;
  QString error;
  if (!file.isEmpty() && driveInfoFor(file, drive, error))
    text += QStringLiteral("\n空き容量: ") + formatMegabytes(drive.freeBytes) + QStringLiteral(" MB");
  // Rounded up: a copy of 64 KB does not need "0 MB".
  if (neededBytes > 0)
    text += QStringLiteral("\n必要な容量: ") + formatMegabytes(neededBytes + 1024 * 1024 - 1) + QStringLiteral(" MB");
  return text;
}

QString formatDriveReport(const DriveInfo& info) {
  const auto megabytes = formatMegabytes;
  return QStringLiteral("ドライブ ") + info.mountPoint + QStringLiteral(" - ") + info.label +
         QStringLiteral("\n") + QStringLiteral("容量: ") + megabytes(info.totalBytes) +
         QStringLiteral(" MB\n") + QStringLiteral("空き容量: ") + megabytes(info.freeBytes) +
         QStringLiteral(" MB\n");
}

QString GetDriveReport(const QString& path, QString& error) {
  DriveInfo info;
  if (!driveInfoFor(path, info, error)) return QString();
  return formatDriveReport(info);
}

}  // namespace rv

// Hand-over file watcher of the viewer (see HandOverWatcher.h).
#include "viewer/HandOverWatcher.h"

#include "viewer/RaceSheet.h"

#include <QDateTime>
#include <QFileInfo>

namespace rv {

HandOverWatcher::HandOverWatcher(const QString& iniPath, QObject* parent)
    : QObject(parent), m_path(QFileInfo(iniPath).absoluteFilePath()) {
  m_settle.setSingleShot(true);
  m_settle.setInterval(100);
  connect(&m_settle, &QTimer::timeout, this, &HandOverWatcher::changed);
  connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this] { m_settle.start(); });
  // The folder tells when the file appears, or is replaced by a rename.
  connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { m_settle.start(); });
  watch();
}

void HandOverWatcher::watch() {
  const QString folder = QFileInfo(m_path).absolutePath();
  if (!m_watcher.directories().contains(folder)) m_watcher.addPath(folder);
  // A replaced file is a new file: the watch of the old one has ended.
  if (QFileInfo::exists(m_path) && !m_watcher.files().contains(m_path)) m_watcher.addPath(m_path);
}

QString HandOverWatcher::stamp() const {
  const QFileInfo info(m_path);
  if (!info.exists()) return QString();
  return QString::number(info.size()) + u'/' +
         QString::number(info.lastModified().toMSecsSinceEpoch()) + u'/' +
         QString::number(info.metadataChangeTime().toMSecsSinceEpoch());
}

void HandOverWatcher::changed() {
  watch();
  if (stamp() != m_stamp) reread();
}

void HandOverWatcher::reread() {
  watch();
  m_stamp = stamp();
  QString message;
  m_key = readHandOverKey(m_path, message);
  m_message = message;
  Q_EMIT handOver(m_key, m_message);
}

}  // namespace rv

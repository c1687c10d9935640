// Follows the viewer hand-over file RVView.ini ([RVView] RACE_KEY): reads
// the key when asked (once at start) and again whenever the file is written, replaced by a
// new file (as an atomic write does), deleted or created later, and tells
// the viewer the key, or why there is none.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

namespace rv {

class HandOverWatcher : public QObject {
  Q_OBJECT
 public:
  explicit HandOverWatcher(const QString& iniPath, QObject* parent = nullptr);

  // Reads the file now and reports the result through handOver().
  void reread();

  QString iniPath() const { return m_path; }
  QString key() const { return m_key; }
  QString message() const { return m_message; }

 Q_SIGNALS:
  // The key now in the file, or an empty key and the reason in `message`.
  // Sent at start, by reread(), and whenever the file was written, replaced,
  // deleted or created, also when the key stayed the same (writing the same
  // key again asks to show the race again). Changes of other files of the
  // folder send nothing.
  void handOver(const QString& key, const QString& message);

 private:
  void watch();
  // Something changed in the file or its folder: read again when the file
  // itself changed.
  void changed();
  // What identifies one version of the file: existence, size, modification time.
  QString stamp() const;

  QString m_path;
  QString m_key, m_message, m_stamp;
  QFileSystemWatcher m_watcher;
  QTimer m_settle;  // a write in several steps is read once, when it settled
};

}  // namespace rv

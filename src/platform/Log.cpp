// The file logger behind rv::Log.
//
// Each entry is one line of tab-separated fields:
//   time stamp, application name, form name, source, error number, number,
//   flag (-1 true / 0 false), text
// in UTF-8. Line breaks inside the fields are written as the two characters
// "\n" so that an entry always stays on one line. The file is opened,
// appended to and closed for every entry, so other programs may read it at
// any time. Before an entry is written the file is rotated when it has grown
// past the maximum size: it is renamed to NAME.old (replacing an older one)
// and a fresh file is started. Any failure is dropped silently.
#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/Clock.h"

namespace rv {

namespace {

const QString kDefaultLogName = QStringLiteral("RV.log");

QString oneLine(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
  text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
  text.replace(QLatin1Char('\r'), QStringLiteral("\\n"));
  text.replace(QLatin1Char('\t'), QLatin1Char(' '));
  return text;
}

}  // namespace

QString cutForLog(const QString& text, int maxChars) {
  if (text.size() <= maxChars) return text;
  qsizetype keep = qMax(0, maxChars);
  if (keep > 0 && text.at(keep - 1).isHighSurrogate()) --keep;
  return text.left(keep) + QStringLiteral("…(%1 characters)").arg(text.size());
}

QString userText(const QString& text) { return cutForLog(text, kLogUserTextChars); }

Log& Log::instance() {
  static Log log;
  return log;
}

void Log::SetFileName(const QString& fileName) {
  const QString name = fileName.trimmed().isEmpty() ? kDefaultLogName : fileName.trimmed();
  m_filePath = QDir::current().absoluteFilePath(name);
}

void Log::SetMaxSize(qint32 maxKiB) { m_maxBytes = static_cast<qint64>(maxKiB) * 1024; }

void Log::SetAppName(const QString& appName) { m_appName = appName; }

void Log::SetFormName(const QString& formName) { m_formName = formName; }

QString Log::filePath() const {
  // Until a file name is set, entries go to the default name in the current
  // directory (the data folder at start-up).
  if (m_filePath.isEmpty()) return QDir::current().absoluteFilePath(kDefaultLogName);
  return m_filePath;
}

void Log::Write(int errorNumber, const QString& description, const QString& source, int number,
                bool flag) {
  const QString path = filePath();

  // Rotation: a non-positive maximum means "no limit".
  if (m_maxBytes > 0) {
    const QFileInfo info(path);
    if (info.exists() && info.size() > m_maxBytes) {
      const QString old = path + QStringLiteral(".old");
      QFile::remove(old);
      QFile::rename(path, old);
    }
  }

  const QString line =
      clock().now().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss.zzz")) + QLatin1Char('\t') +
      oneLine(userText(m_appName)) + QLatin1Char('\t') + oneLine(userText(m_formName)) + QLatin1Char('\t') +
      oneLine(userText(source)) + QLatin1Char('\t') + QString::number(errorNumber) + QLatin1Char('\t') +
      QString::number(number) + QLatin1Char('\t') + (flag ? QStringLiteral("-1") : QStringLiteral("0")) +
      QLatin1Char('\t') + oneLine(cutForLog(description, kLogMaxDescriptionChars)) + QLatin1Char('\n');

  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
  file.write(line.toUtf8());
  file.close();
}

void logError(const QString& source, int errorNumber, const QString& description) {
  Log::instance().Write(errorNumber, description, source, 0, false);
}

void logProgress(const QString& source, const QString& text) {
  Log::instance().Write(0, text, source, 0, true);
}

}  // namespace rv

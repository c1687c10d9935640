// The process-wide log writer.
//
// Exactly five calls: file name, maximum size, application name, current
// form name and write entry. Entries are appended as one line each to the
// log file, UTF-8, tab-separated: time stamp (yyyy/MM/dd HH:mm:ss.zzz),
// application name, form name, source, error number, number, flag (-1/0),
// text (line breaks written as "\n"). A relative file name is taken
// relative to the current directory at the time it is set (the data
// folder at start-up); before any name is set, "RV.log" in the current
// directory is used. Once the file passes the maximum size (KiB; 0 or less
// means no limit) it is renamed to NAME.old and a fresh file is started. A
// write that fails is dropped silently: logging never disturbs its caller.
//
// No entry may push the log's history out by its size alone: callers quote
// a user's text (memo, mark, typed date or search text) through userText(),
// and the writer itself cuts every description to kLogMaxDescriptionChars
// and every name to kLogUserTextChars, marking the cut the same way.
#pragma once

#include <QString>

namespace rv {

class Log {
 public:
  static Log& instance();

  void SetFileName(const QString& fileName);
  void SetMaxSize(qint32 maxKiB);
  void SetAppName(const QString& appName);
  void SetFormName(const QString& formName);
  // `errorNumber`/`description` are the error value, `source` the procedure
  // name, `number` and `flag` as the caller passes them.
  void Write(int errorNumber, const QString& description, const QString& source,
             int number, bool flag);

  QString filePath() const;  // absolute path of the current log file

 private:
  Log() = default;
  QString m_filePath;
  QString m_appName;
  QString m_formName;
  qint64 m_maxBytes = 10000LL * 1024;
};

// Longest part of a user's text that an entry quotes.
inline constexpr int kLogUserTextChars = 200;
// Longest description the writer keeps (engine messages may quote a
// statement; anything longer is cut).
inline constexpr int kLogMaxDescriptionChars = 4000;

// `text` when it has at most `maxChars` characters; otherwise its first
// `maxChars` characters (never half a surrogate pair) followed by
// "…(N characters)", N being the full length.
QString cutForLog(const QString& text, int maxChars);
// A user's text as a log entry quotes it: cutForLog(text, kLogUserTextChars).
QString userText(const QString& text);

// A failure: the error value as raised, the procedure name, 0 and false.
void logError(const QString& source, int errorNumber, const QString& description);
// A progress line or other entry that is no failure: text in the
// description, the source name, 0 and true.
void logProgress(const QString& source, const QString& text);

}  // namespace rv

/*
 * Builds the splash caption and the start-up log line from a ProgramVersion, which defaults to the
 * build's version macros.
 */
#include "platform/Version.h"

namespace rv {

QString splashCaption(const ProgramVersion& v) {
  return QStringLiteral("Ver %1.%2 ( build %3 )")
      .arg(v.major)
      .arg(v.minor)
      .arg(v.revision, 4, 10, QLatin1Char('0'));
}

QString startedLogLine(const ProgramVersion& v) {
  return QStringLiteral("Version %1.%2.%3 起動しました").arg(v.major).arg(v.minor).arg(v.revision);
}

}  // namespace rv

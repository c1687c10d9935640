// Texts of the clock control's result codes.
#include "timesync/SntpErrors.h"

#include <cstring>

namespace rv {

QString sntpErrorText(int code) {
  switch (code) {
    case SntpError::None: return QStringLiteral("no error");
    case SntpError::Busy: return QStringLiteral("a request is already outstanding");
    case SntpError::ReadClock: return QStringLiteral("the PC clock could not be read");
    case SntpError::Send:
      return QStringLiteral("the request could not be sent (unknown host, bad port or network down)");
    case SntpError::Socket: return QStringLiteral("the socket reported an error");
    case SntpError::Closed:
      return QStringLiteral("no answer before the request was closed (time-out)");
    case SntpError::Unsynchronised:
      return QStringLiteral("the server's clock is not synchronised (leap indicator 3)");
    case SntpError::SetClock: return QStringLiteral("the PC clock could not be set");
    default: return QStringLiteral("unknown error");
  }
}

QString clockSetFailureReason(int systemClockCode) {
  if (systemClockCode == SntpError::SetClock)
    return QStringLiteral("時計を設定する権限がありません（CAP_SYS_TIME が必要です）");
  if (systemClockCode == 0) return QString();
  return QString::fromLocal8Bit(std::strerror(systemClockCode));
}

}  // namespace rv

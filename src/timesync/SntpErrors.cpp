// Texts of the clock control's result codes.
#include "timesync/SntpErrors.h"

#include <cstring>

namespace rv {

// One English text for each code from 0 to 14; any other value falls to the default. The
// command-line tool and the log use these texts.
QString sntpErrorText(int code) {
  switch (code) {
    case SntpError::None: return QStringLiteral("no error");
    case SntpError::Busy: return QStringLiteral("a request is already outstanding");
    case SntpError::ReadClock: return QStringLiteral("the PC clock could not be read");
    case SntpError::Send:
      return QStringLiteral("the request could not be sent (bad server name or port, or network down)");
    case SntpError::Socket: return QStringLiteral("the socket reported an error");
    case SntpError::Closed:
      return QStringLiteral("no answer before the request was closed (time-out)");
    case SntpError::Unsynchronised:
      return QStringLiteral("the server's clock is not synchronised (leap indicator 3)");
    case SntpError::SetClock: return QStringLiteral("the PC clock could not be set");
    case SntpError::KissOfDeath:
      return QStringLiteral("the server refused to serve (kiss-o'-death, stratum 0)");
    case SntpError::BadStratum: return QStringLiteral("answer refused: stratum above 15");
    case SntpError::ZeroTransmit: return QStringLiteral("answer refused: transmit time is zero");
    case SntpError::ReceiveAfterTransmit:
      return QStringLiteral("answer refused: receive time is later than transmit time");
    case SntpError::NegativeDelay: return QStringLiteral("answer refused: round-trip delay is negative");
    case SntpError::TransmitOutOfRange:
      return QStringLiteral(
          "answer refused: transmit time is before 1970 or more than 68 years from the PC clock");
    case SntpError::HostNotFound: return QStringLiteral("the server name could not be resolved");
    default: return QStringLiteral("unknown error");
  }
}

// Each code a started request can fail with gets a short Japanese reason. The five refused-answer
// codes (9 to 13) share a single text. Codes without a case here (0, 1, 7 and unknown values) fall
// back to the English text of sntpErrorText.
QString sntpFailureStatusReason(int code) {
  switch (code) {
    case SntpError::ReadClock: return QStringLiteral("PCの時計を読めません");
    case SntpError::Send: return QStringLiteral("要求を送れませんでした");
    case SntpError::Socket: return QStringLiteral("通信エラーが発生しました");
    case SntpError::Closed: return QStringLiteral("時刻サーバーから応答がありません");
    case SntpError::Unsynchronised: return QStringLiteral("時刻サーバーの時計が合っていません");
    case SntpError::KissOfDeath: return QStringLiteral("時刻サーバーに要求を断られました");
    case SntpError::HostNotFound: return QStringLiteral("時刻サーバーが見つかりません");
    case SntpError::BadStratum:
    case SntpError::ZeroTransmit:
    case SntpError::ReceiveAfterTransmit:
    case SntpError::NegativeDelay:
    case SntpError::TransmitOutOfRange:
      return QStringLiteral("時刻サーバーの応答が正しくありません");
    default: return sntpErrorText(code);
  }
}

// Code 7 is tested first because the SystemClock seam reports a missing permission as 7, not as an
// errno value. Code 0 gives the empty string. Any other value is taken as errno and turned into
// the C library's message by strerror, decoded from the local 8-bit encoding.
QString clockSetFailureReason(int systemClockCode) {
  if (systemClockCode == SntpError::SetClock)
    return QStringLiteral("時計を設定する権限がありません（CAP_SYS_TIME が必要です）");
  if (systemClockCode == 0) return QString();
  return QString::fromLocal8Bit(std::strerror(systemClockCode));
}

}  // namespace rv

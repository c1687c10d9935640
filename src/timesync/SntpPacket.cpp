// SNTP request building, answer reading and timestamp conversions.
#include "timesync/SntpPacket.h"

#include <QStringList>

#include <cmath>

namespace rv {

namespace {

// Day numbers count from 1899-12-30 and NTP seconds from 1900-01-01, two days later. So NTP second
// 2208988800 is 25567 days, plus 2, which is 25569 = kUnixEpochDays (1970-01-01).
constexpr double kSecondsPerDay = 86400.0;
constexpr double kFractionPerDay = 4294967296.0 * kSecondsPerDay;  // 371 085 174 374 400
constexpr double kEpochShiftDays = 2.0;  // 1899-12-30 -> 1900-01-01

// Reads four bytes as one big-endian word and does no bounds check. In this file it is called only
// on offsets 24 to 44, after parseSntpAnswer has ensured 48 bytes.
quint32 readWord(const QByteArray& bytes, int at) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + at;
  return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

// Writes the high byte first (network order): 0x12345678 written at 40 gives bytes 12 34 56 78.
void writeWord(QByteArray& bytes, int at, quint32 value) {
  bytes[at] = char((value >> 24) & 0xFF);
  bytes[at + 1] = char((value >> 16) & 0xFF);
  bytes[at + 2] = char((value >> 8) & 0xFF);
  bytes[at + 3] = char(value & 0xFF);
}

NtpTimestamp readTimestamp(const QByteArray& bytes, int at) {
  return NtpTimestamp{readWord(bytes, at), readWord(bytes, at + 4)};
}

}  // namespace

double ntpToDayNumber(const NtpTimestamp& ts) {
  return double(ts.seconds) / kSecondsPerDay + kEpochShiftDays + double(ts.fraction) / kFractionPerDay;
}

NtpTimestamp dayNumberToNtp(double days) {
  const double seconds = (days - kEpochShiftDays) * kSecondsPerDay;
  // Day numbers at or before 1900-01-01, and NaN (for which the comparison is false), give the
  // zero timestamp.
  if (!(seconds > 0)) return {};
  double whole = std::floor(seconds);
  double fraction = std::round((seconds - whole) * 4294967296.0);
  // Rounding can reach 2^32 when the time lies a hair below a whole second; that carry moves into
  // the seconds word.
  if (fraction >= 4294967296.0) {
    whole += 1;
    fraction = 0;
  }
  // Times past the last second that 32 bits can count also give the zero timestamp.
  if (whole > 4294967295.0) return {};
  return NtpTimestamp{quint32(whole), quint32(fraction)};
}

QByteArray buildSntpRequest(const NtpTimestamp& transmit) {
  QByteArray request(kSntpPacketSize, '\0');
  request[0] = char(0x23);
  writeWord(request, 40, transmit.seconds);
  writeWord(request, 44, transmit.fraction);
  return request;
}

// Bytes after the first 48 are ignored. When the datagram is too short, `answer` is left
// untouched. Byte 0 = 0x24 splits into leap indicator 0, version 4 and mode 4, a typical server
// answer.
bool parseSntpAnswer(const QByteArray& datagram, SntpAnswer& answer) {
  if (datagram.size() < kSntpPacketSize) return false;
  const auto first = static_cast<unsigned char>(datagram[0]);
  answer.leapIndicator = first >> 6;
  answer.version = (first >> 3) & 0x07;
  answer.mode = first & 0x07;
  answer.stratum = static_cast<unsigned char>(datagram[1]);
  answer.referenceBytes = datagram.mid(12, 4);
  answer.originate = readTimestamp(datagram, 24);
  answer.receive = readTimestamp(datagram, 32);
  answer.transmit = readTimestamp(datagram, 40);
  return true;
}

namespace {

// Seconds in the high half and the fraction in the low half, so integer order is time order within
// one NTP era.
quint64 timestampValue(const NtpTimestamp& ts) { return (quint64(ts.seconds) << 32) | ts.fraction; }

}  // namespace

AnswerVerdict judgeSntpAnswer(const SntpAnswer& answer, const NtpTimestamp& requestTransmit,
                              double t1, double t4) {
  if (!(answer.originate == requestTransmit)) return AnswerVerdict::NotOurRequest;
  if (answer.mode != 4 || answer.version < 1 || answer.version > 4)
    return AnswerVerdict::NotServerAnswer;
  // Stratum 0 is tested before the leap indicator, so a kiss-o'-death that carries leap indicator
  // 3 is reported as KissOfDeath and does not end the request as Unsynchronised.
  if (answer.stratum == 0) return AnswerVerdict::KissOfDeath;
  if (answer.leapIndicator == 3) return AnswerVerdict::Unsynchronised;
  if (answer.stratum > 15) return AnswerVerdict::BadStratum;
  if (answer.transmit.isZero()) return AnswerVerdict::ZeroTransmitTime;
  const double t3 = ntpToDayNumber(answer.transmit);
  // With T4 near day 45000, T3 is accepted from 25569 up to 45000 + 24837 = 69837.
  if (t3 < kUnixEpochDays || std::fabs(t3 - t4) > kMaxTransmitDistanceDays)
    return AnswerVerdict::TransmitOutOfRange;
  // Compared as 64-bit numbers: exact, unlike the day numbers.
  if (timestampValue(answer.receive) > timestampValue(answer.transmit))
    return AnswerVerdict::ReceiveAfterTransmit;
  const double t2 = ntpToDayNumber(answer.receive);
  if (sntpOffsetAndDelay(t1, t2, t3, t4).delay < -kDelayToleranceDays)
    return AnswerVerdict::NegativeDelay;
  return AnswerVerdict::Usable;
}

// Backslashes are doubled, so every \x in the output comes from an escape. Characters up to 0xFF
// get two lowercase hex digits and higher ones get four: a NUL gives \x00, 0xE9 gives \xe9.
QString escapedSntpText(const QString& text) {
  QString out;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u == u'\\') {
      out += QStringLiteral("\\\\");
    } else if (u >= 0x20 && u < 0x7F) {
      out += c;
    } else {
      out += QStringLiteral("\\x%1").arg(uint(u), u > 0xFF ? 4 : 2, 16, QLatin1Char('0'));
    }
  }
  return out;
}

// Latin-1 maps each byte to one character of the same value, so a byte never yields a four-digit
// escape.
QString escapedSntpText(const QByteArray& bytes) { return escapedSntpText(QString::fromLatin1(bytes)); }

QString sntpReferenceIdentifier(int stratum, const QByteArray& referenceBytes) {
  if (referenceBytes.size() < 4) return QString();
  if (stratum == 1) {
    QString text;
    for (int i = 0; i < 4; ++i) text += QChar(static_cast<unsigned char>(referenceBytes[i]));
    return text;
  }
  if (stratum >= 2 && stratum <= 15) {
    QStringList parts;
    for (int i = 0; i < 4; ++i) parts << QString::number(static_cast<unsigned char>(referenceBytes[i]));
    return parts.join(QLatin1Char('.'));
  }
  return QString();
}

// With times in ms, T1=1000, T2=1500, T3=1501 and T4=1010: the delay is 10 - 1 = 9 and the offset
// is (500 + 491) / 2 = 495.5, so the PC clock is about 495.5 ms behind.
OffsetAndDelay sntpOffsetAndDelay(double t1, double t2, double t3, double t4) {
  return OffsetAndDelay{((t2 - t1) + (t3 - t4)) / 2.0, (t4 - t1) - (t3 - t2)};
}

}  // namespace rv

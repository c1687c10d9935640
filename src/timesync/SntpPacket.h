// The SNTP datagrams of the clock control: the 48-byte client request, the
// reading of a server answer, and the conversions between NTP timestamps and
// day numbers (days since 1899-12-30, time of day as the fraction).
//
// Everything here is plain data work so that the control's socket code only
// moves bytes; an answer is checked here before any of it is used.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace rv {

inline constexpr int kSntpPacketSize = 48;

// An NTP timestamp: unsigned seconds since 1900-01-01 00:00 UTC and an
// unsigned binary fraction of a second (2^32 parts).
struct NtpTimestamp {
  quint32 seconds = 0;
  quint32 fraction = 0;
  bool isZero() const { return seconds == 0 && fraction == 0; }
  bool operator==(const NtpTimestamp&) const = default;
};

// seconds / 86400 + 2 + fraction / (2^32 * 86400): the 2 moves the epoch from
// 1900-01-01 to 1899-12-30. Both words count as unsigned.
double ntpToDayNumber(const NtpTimestamp& ts);
// The timestamp of a day number (inverse of ntpToDayNumber, to the
// resolution of a double).
NtpTimestamp dayNumberToNtp(double days);

// The client request: byte 0 = 0x23 (leap indicator 0, version 4, mode 3),
// the transmit timestamp (bytes 40-47) = `transmit`, all other bytes 0. The
// server copies the transmit timestamp into the originate field of its
// answer, which ties the answer to this request.
QByteArray buildSntpRequest(const NtpTimestamp& transmit);

// The fields of an answer that the control uses.
struct SntpAnswer {
  int leapIndicator = 0;  // top two bits of byte 0
  int version = 0;        // bits 3-5 of byte 0
  int mode = 0;           // bits 0-2 of byte 0
  int stratum = 0;        // byte 1
  QByteArray referenceBytes;  // bytes 12-15
  NtpTimestamp originate;     // bytes 24-31
  NtpTimestamp receive;       // bytes 32-39 (T2)
  NtpTimestamp transmit;      // bytes 40-47 (T3)
};

// Reads the first 48 bytes of `datagram` (big-endian fields). False when it
// holds fewer than 48 bytes.
bool parseSntpAnswer(const QByteArray& datagram, SntpAnswer& answer);

// How an answer to the outstanding request is judged.
enum class AnswerVerdict {
  Usable,            // a server answer to our request that may set the clock
  // Not answers to us at all: ignored.
  NotOurRequest,     // originate timestamp differs from our transmit timestamp
  NotServerAnswer,   // mode is not 4 (server) or the version is not 1 to 4
  // The server refusing to give the time.
  KissOfDeath,       // stratum 0; the reference bytes carry the kiss code
  Unsynchronised,    // leap indicator 3: the server's clock is not synchronised
  // Answers to us that cannot be trusted.
  BadStratum,            // stratum above 15
  ZeroTransmitTime,      // the server gave no transmit time
  TransmitOutOfRange,    // T3 before 1970, or more than 68 years from T4
  ReceiveAfterTransmit,  // T2 later than T3
  NegativeDelay,         // (T4 - T1) - (T3 - T2) below -kDelayToleranceDays
};

// The local clock is read to the millisecond, so a round-trip delay counts
// as negative only below this many days (one millisecond): a fast answer
// whose T1 and T4 fall into the same millisecond is no fault.
inline constexpr double kDelayToleranceDays = 1.0 / 86400000.0;
// The farthest T3 may lie from T4: 68 years of 365.25 days, inside the half
// NTP era (2^31 s) in which a timestamp can be placed without doubt.
inline constexpr double kMaxTransmitDistanceDays = 68 * 365.25;
// 1970-01-01 as a day number.
inline constexpr double kUnixEpochDays = 25569.0;

// Checks in this order: originate timestamp, mode and version, stratum 0
// (a kiss-o'-death usually also carries leap indicator 3), leap indicator,
// stratum above 15, transmit time zero, transmit time range, receive against
// transmit time, delay. `t1` and `t4` are the local send and arrival times
// (day numbers, UTC). Only Usable answers may be used for the clock.
AnswerVerdict judgeSntpAnswer(const SntpAnswer& answer, const NtpTimestamp& requestTransmit,
                              double t1, double t4);

// The four reference bytes as text with every byte outside printable ASCII
// written as \xHH and a backslash as \\ ("GPS\x00"); for the kiss code of
// a stratum-0 answer and for printing a reference identifier.
QString escapedSntpText(const QString& text);
QString escapedSntpText(const QByteArray& bytes);

// The reference identifier text by stratum: stratum 1 = the four bytes as
// four characters (a NUL byte stays a NUL character); stratum 2 to 15 = the
// four bytes as decimal numbers joined by "."; any other stratum = "".
QString sntpReferenceIdentifier(int stratum, const QByteArray& referenceBytes);

// Clock offset and round-trip delay in days from the four times:
// delay = (T4 - T1) - (T3 - T2); offset = ((T2 - T1) + (T3 - T4)) / 2.
struct OffsetAndDelay {
  double offset = 0;
  double delay = 0;
};
OffsetAndDelay sntpOffsetAndDelay(double t1, double t2, double t3, double t4);

}  // namespace rv

// Result codes of the clock control (its LastError property) and their
// texts for people: the command-line tool prints them, the log quotes them.
#pragma once

#include <QString>

namespace rv {

namespace SntpError {
inline constexpr int None = 0;          // last operation succeeded
inline constexpr int Busy = 1;          // SNTPStart while a request is outstanding
inline constexpr int ReadClock = 2;     // reading the PC clock failed
inline constexpr int Send = 3;          // the request could not be sent
inline constexpr int Socket = 4;        // the socket reported an error
inline constexpr int Closed = 5;        // closed before an answer came (time-out, SNTPClose)
inline constexpr int Unsynchronised = 6;  // the server answered with leap indicator 3
inline constexpr int SetClock = 7;      // converting or setting the PC clock failed
// Answers refused as unusable. The request goes on after one of them; the
// code stays as LastError when no usable answer follows before the time-out.
inline constexpr int KissOfDeath = 8;   // stratum 0: the server tells the client to go away
inline constexpr int BadStratum = 9;    // stratum above 15
inline constexpr int ZeroTransmit = 10;  // transmit time zero
inline constexpr int ReceiveAfterTransmit = 11;  // receive time later than transmit time
inline constexpr int NegativeDelay = 12;  // round-trip delay below zero
inline constexpr int TransmitOutOfRange = 13;  // transmit time before 1970 or > 68 years off
// The server name could not be resolved (the lookup failed before the time-out).
inline constexpr int HostNotFound = 14;
}  // namespace SntpError

// "no answer before the request was closed (time-out)" and so on; an unknown
// code gives "unknown error".
QString sntpErrorText(int code);

// The reason a request failed, in Japanese for the status bar, for every
// code a failed request can end with except 7 (clockSetFailureReason says
// why the clock could not be set).
QString sntpFailureStatusReason(int code);

// Why the PC clock could not be set, from the code of the SystemClock seam
// (7 = not permitted, else an errno value), in Japanese for the status bar
// and the log.
QString clockSetFailureReason(int systemClockCode);

}  // namespace rv

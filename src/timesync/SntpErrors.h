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
}  // namespace SntpError

// "no answer before the request was closed (time-out)" and so on; an unknown
// code gives "unknown error".
QString sntpErrorText(int code);

// Why the PC clock could not be set, from the code of the SystemClock seam
// (7 = not permitted, else an errno value), in Japanese for the status bar
// and the log.
QString clockSetFailureReason(int systemClockCode);

}  // namespace rv

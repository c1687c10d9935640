// Watches the standard input of the resident stand-in for the stop command.
// The controlling program writes "END" (three bytes, no line end, possibly
// several times); end of input counts as a stop too, so the stand-in never
// outlives a controller that went away.
#pragma once

#include <QByteArray>

namespace zuveru {

class StdinWatch {
 public:
  // Waits up to `timeoutMs` for input and reads what has arrived. True once
  // "END" has been read or the input has ended; then it returns at once.
  bool waitForStop(int timeoutMs);
  bool stopped() const { return m_stopped; }

 private:
  QByteArray m_tail;  // last bytes read, so "EN" + "D" across reads is seen
  bool m_stopped = false;
};

}  // namespace zuveru

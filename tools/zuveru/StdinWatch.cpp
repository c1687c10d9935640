// Polling standard input with a time-out, so that waiting for the stop
// command is also the pause between two passes over the request table.
#include "StdinWatch.h"

#include <QElapsedTimer>

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace zuveru {

bool StdinWatch::waitForStop(int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!m_stopped) {
    const int left = timeoutMs - static_cast<int>(timer.elapsed());
    if (left <= 0) break;
    pollfd pfd{STDIN_FILENO, POLLIN, 0};
    const int ready = ::poll(&pfd, 1, left);
    if (ready < 0) {
      if (errno == EINTR) continue;
      m_stopped = true;  // no usable input any more
      break;
    }
    if (ready == 0) break;
    char buffer[256];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      m_stopped = true;  // end of input or a broken pipe
      break;
    }
    m_tail.append(buffer, static_cast<int>(n));
    if (m_tail.contains("END")) m_stopped = true;
    m_tail = m_tail.right(2);
  }
  return m_stopped;
}

}  // namespace zuveru

// Time seams: `Clock` gives the local date and time for every "today" and
// "now" of the system; `SystemClock` reads and sets the real UTC clock.
// Tests install fakes; the real system clock is never set by a test.
#pragma once

#include <QDateTime>

namespace rv {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual QDateTime now() const = 0;  // local time
};

class SystemClock {
 public:
  virtual ~SystemClock() = default;
  virtual QDateTime utcNow() const = 0;
  // Sets the clock to `utc`; returns 0 on success, else an error code
  // (7 = not permitted).
  virtual int setUtc(const QDateTime& utc) = 0;
};

Clock& clock();
void setClock(Clock* c);  // not owned; nullptr restores the real clock
SystemClock& systemClock();
void setSystemClock(SystemClock* c);  // not owned; nullptr restores the real one

}  // namespace rv

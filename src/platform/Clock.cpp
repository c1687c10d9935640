// The real clocks behind the Clock and SystemClock seams.
//
// Setting the system clock uses clock_settime(CLOCK_REALTIME), which needs
// CAP_SYS_TIME; without it the call fails with EPERM, reported as 7.
#include "platform/Clock.h"

#include <cerrno>
#include <ctime>

namespace rv {

namespace {

class RealClock final : public Clock {
 public:
  QDateTime now() const override { return QDateTime::currentDateTime(); }
};

class RealSystemClock final : public SystemClock {
 public:
  QDateTime utcNow() const override { return QDateTime::currentDateTimeUtc(); }

  int setUtc(const QDateTime& utc) override {
    if (!utc.isValid()) return EINVAL;
    const qint64 ms = utc.toMSecsSinceEpoch();
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(ms / 1000);
    ts.tv_nsec = static_cast<long>((ms % 1000) * 1000000);
    if (ts.tv_nsec < 0) {
      ts.tv_sec -= 1;
      ts.tv_nsec += 1000000000L;
    }
    if (clock_settime(CLOCK_REALTIME, &ts) == 0) return 0;
    const int err = errno;
    return (err == EPERM || err == EACCES) ? 7 : (err != 0 ? err : 7);
  }
};

RealClock g_realClock;
RealSystemClock g_realSystemClock;
Clock* g_clock = nullptr;
SystemClock* g_systemClock = nullptr;

}  // namespace

Clock& clock() { return g_clock != nullptr ? *g_clock : g_realClock; }
void setClock(Clock* c) { g_clock = c; }
SystemClock& systemClock() { return g_systemClock != nullptr ? *g_systemClock : g_realSystemClock; }
void setSystemClock(SystemClock* c) { g_systemClock = c; }

}  // namespace rv

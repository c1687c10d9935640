// Settable clocks for tests.
//
// FakeClock gives a fixed local time that the test sets and advances.
// FakeSystemClock reads as a settable UTC time and records every set call
// instead of touching the real clock; its result code is settable too.
// ScopedClock / ScopedSystemClock install a fake for their lifetime and
// restore the previous clock.
#pragma once

#include <QDateTime>
#include <QVector>

#include "platform/Clock.h"

namespace testenv {

class FakeClock : public rv::Clock {
 public:
  explicit FakeClock(const QDateTime& now = QDateTime(QDate(2024, 5, 12), QTime(9, 0)))
      : m_now(now) {}
  QDateTime now() const override { return m_now; }
  void set(const QDateTime& now) { m_now = now; }
  void advanceSecs(qint64 secs) { m_now = m_now.addSecs(secs); }

 private:
  QDateTime m_now;
};

class FakeSystemClock : public rv::SystemClock {
 public:
  explicit FakeSystemClock(const QDateTime& utc = QDateTime(QDate(2024, 5, 12), QTime(0, 0),
                                                            Qt::UTC))
      : m_utc(utc) {}
  QDateTime utcNow() const override { return m_utc; }
  // Records the call; when the result is 0 the fake's time becomes `utc`.
  int setUtc(const QDateTime& utc) override;

  void setNow(const QDateTime& utc) { m_utc = utc; }
  void setResult(int code) { m_result = code; }
  const QVector<QDateTime>& setCalls() const { return m_setCalls; }

 private:
  QDateTime m_utc;
  int m_result = 0;
  QVector<QDateTime> m_setCalls;
};

class ScopedClock {
 public:
  explicit ScopedClock(rv::Clock& c) : m_previous(&rv::clock()) { rv::setClock(&c); }
  ~ScopedClock() { rv::setClock(m_previous); }
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  rv::Clock* m_previous;
};

class ScopedSystemClock {
 public:
  explicit ScopedSystemClock(rv::SystemClock& c) : m_previous(&rv::systemClock()) {
    rv::setSystemClock(&c);
  }
  ~ScopedSystemClock() { rv::setSystemClock(m_previous); }
  ScopedSystemClock(const ScopedSystemClock&) = delete;
  ScopedSystemClock& operator=(const ScopedSystemClock&) = delete;

 private:
  rv::SystemClock* m_previous;
};

}  // namespace testenv

// What the clock control's tests share: a recorder of the control's events
// and the times of a standard exchange with the test server.
//
// The fake PC clock stands at kBase when the request is sent and at
// kBase + 40 ms when the answer arrives; the server's clock runs 1000 ms
// ahead and takes 20 ms between receive and transmit, so the offset is
// 1000 ms and the round-trip delay 20 ms.
#pragma once

#include <QDateTime>
#include <QEventLoop>
#include <QStringList>
#include <QTimeZone>
#include <QTimer>
#include <QVector>

#include "SntpTestServer.h"
#include "jet/DateConvert.h"
#include "timesync/SNTPControl.h"

namespace testsntp {

constexpr double kMsPerDay = 86400000.0;

inline const QDateTime kBase(QDate(2024, 5, 12), QTime(0, 0), QTimeZone::utc());

inline double days(const QDateTime& utc) { return jet::dayNumber(utc); }
inline double baseDaysPlusMs(double ms) { return days(kBase) + ms / kMsPerDay; }
inline double toMs(double dayValue) { return dayValue * kMsPerDay; }

// The standard server answer: T2 = base + 1010 ms, T3 = base + 1030 ms.
inline AnswerSpec standardAnswer() {
  AnswerSpec a;
  a.receiveDays = baseDaysPlusMs(1010);
  a.transmitDays = baseDaysPlusMs(1030);
  return a;
}

enum class Outcome { None, Time, Adjust, Failed };

struct Event {
  Outcome kind = Outcome::None;
  double serverTime = 0, offset = 0, delay = 0;
};

class EventRecorder {
 public:
  explicit EventRecorder(rv::SNTPControl& control) {
    QObject::connect(&control, &rv::SNTPControl::OnTime, &m_context,
                     [this](double t, double o, double d) { add({Outcome::Time, t, o, d}); });
    QObject::connect(&control, &rv::SNTPControl::OnTimeAdjust, &m_context,
                     [this](double o, double d) { add({Outcome::Adjust, 0, o, d}); });
    QObject::connect(&control, &rv::SNTPControl::OnTimeFailed, &m_context,
                     [this] { add({Outcome::Failed}); });
    QObject::connect(&control, &rv::SNTPControl::statusText, &m_context,
                     [this](const QString& s) { m_statuses << s; });
  }

  // Runs the event loop until the first event (at most `ms`), then a little
  // longer so that a second event would be seen too.
  void waitForEvent(int ms = 3000) {
    if (m_events.isEmpty()) {
      QTimer guard;
      guard.setSingleShot(true);
      QObject::connect(&guard, &QTimer::timeout, &m_loop, &QEventLoop::quit);
      guard.start(ms);
      m_loop.exec();
    }
    settle(50);
  }
  static void settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
  }

  const QVector<Event>& events() const { return m_events; }
  const QStringList& statuses() const { return m_statuses; }

 private:
  void add(const Event& e) {
    m_events.push_back(e);
    m_loop.quit();
  }
  QObject m_context;
  QEventLoop m_loop;
  QVector<Event> m_events;
  QStringList m_statuses;
};

}  // namespace testsntp

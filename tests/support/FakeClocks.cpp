/*
 * Records every set call; only a zero result moves the fake time.
 */
#include "FakeClocks.h"

namespace testenv {

int FakeSystemClock::setUtc(const QDateTime& utc) {
  m_setCalls.push_back(utc);
  if (m_result == 0) m_utc = utc;
  return m_result;
}

}  // namespace testenv

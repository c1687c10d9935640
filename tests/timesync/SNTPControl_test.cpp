// The clock control against a real SNTP test server on 127.0.0.1, with a
// fake PC clock that records every set instead of touching the real one.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "ControlHarness.h"
#include "FakeClocks.h"
#include "LogReader.h"

namespace {

using namespace testsntp;
using rv::SNTPControl;

// Fixture: the fake clock at kBase is installed while the test runs, the control is aimed at the
// local server with a 300 ms time-out, and the fixture's recorder is hooked to the control from
// the start. Tests that need a fresh recorder per case build their own, since the fixture's
// recorder keeps every event.
struct ControlTest : ::testing::Test {
  ControlTest() : scoped(fakeClock) {
    control.setSNTPServerName(QStringLiteral("127.0.0.1"));
    control.setSNTPServerPort(server.port());
    control.setTimeoutMs(300);
    // The answer reaches the PC 40 ms after the request left.
    server.setBeforeAnswer([this] { fakeClock.setNow(fakeClock.utcNow().addMSecs(40)); });
  }

  testenv::FakeSystemClock fakeClock{kBase};
  testenv::ScopedSystemClock scoped;
  SntpTestServer server;
  SNTPControl control;
  EventRecorder recorder{control};
};

TEST_F(ControlTest, ValidAnswerWithoutSynchronizingGivesServerTimeOffsetAndDelay) {
  // Cleared so the log check below sees only this exchange.
  testenv::clearLog();
  server.setAnswers({standardAnswer()});
  ASSERT_TRUE(control.SNTPStart());
  EXPECT_EQ(control.LastError(), 0);
  recorder.waitForEvent();

  ASSERT_EQ(recorder.events().size(), 1);
  const Event e = recorder.events()[0];
  EXPECT_EQ(e.kind, Outcome::Time);
  // Server time is the transmit time T3 = base + 1030 ms; offset ((1010-0)+(1030-40))/2 = 1000 ms;
  // delay (40-0)-(1030-1010) = 20 ms.
  EXPECT_NEAR(toMs(e.serverTime - baseDaysPlusMs(1030)), 0, 0.001);
  EXPECT_NEAR(toMs(e.offset), 1000, 0.001);
  EXPECT_NEAR(toMs(e.delay), 20, 0.001);
  EXPECT_EQ(control.LastError(), 0);
  EXPECT_EQ(control.SNTPServerReferenceID(), QStringLiteral("192.0.2.10"));
  EXPECT_TRUE(fakeClock.setCalls().isEmpty());
  // No longer waiting once the answer is in, so a new start would be accepted.
  EXPECT_FALSE(control.isWaiting());
  EXPECT_TRUE(testenv::logContains(QString(), QStringLiteral("offset 1000.0 ms, delay 20.0 ms")))
      << testenv::logLines().join(QLatin1Char('\n')).toStdString();

  // The request: 48 bytes, 0x23, nothing but the transmit timestamp besides.
  ASSERT_EQ(server.requests().size(), 1);
  const QByteArray request = server.requests()[0];
  ASSERT_EQ(request.size(), 48);
  EXPECT_EQ(static_cast<unsigned char>(request[0]), 0x23);
  // Bytes 40 to 47 are not compared: they carry the send time, which the answer's originate must
  // echo.
  EXPECT_EQ(request.mid(1, 39), QByteArray(39, '\0'));
}

TEST_F(ControlTest, SynchronizingSetsOwnTimePlusOffsetToTheMillisecond) {
  control.setSynchronizing(true);
  server.setAnswers({standardAnswer()});
  ASSERT_TRUE(control.SNTPStart());
  recorder.waitForEvent();

  ASSERT_EQ(fakeClock.setCalls().size(), 1);
  // The clock's own reading at the answer (base + 40 ms) plus the 1000 ms offset: base + 1040 ms.
  EXPECT_EQ(fakeClock.setCalls()[0].toUTC(), kBase.addMSecs(40 + 1000));
  ASSERT_EQ(recorder.events().size(), 1);
  EXPECT_EQ(recorder.events()[0].kind, Outcome::Adjust);
  EXPECT_NEAR(toMs(recorder.events()[0].offset), 1000, 0.001);
  EXPECT_NEAR(toMs(recorder.events()[0].delay), 20, 0.001);
  EXPECT_EQ(control.LastError(), 0);
}

TEST_F(ControlTest, ClockThatCannotBeSetSaysWhyAndFailsWithCode7) {
  testenv::clearLog();
  // Makes every set return 7, so the failure code comes straight from the clock's result.
  fakeClock.setResult(7);
  control.setSynchronizing(true);
  server.setAnswers({standardAnswer()});
  ASSERT_TRUE(control.SNTPStart());
  recorder.waitForEvent();

  ASSERT_EQ(recorder.events().size(), 1);
  EXPECT_EQ(recorder.events()[0].kind, Outcome::Failed);
  EXPECT_EQ(control.LastError(), 7);
  EXPECT_EQ(fakeClock.utcNow(), kBase.addMSecs(40));  // unchanged
  ASSERT_EQ(recorder.statuses().size(), 1);
  // The single status text names the missing capability, and the log entry is filed under
  // LocalUTC.
  EXPECT_TRUE(recorder.statuses()[0].contains(QStringLiteral("CAP_SYS_TIME")));
  EXPECT_TRUE(testenv::logContains(QStringLiteral("LocalUTC"), QStringLiteral("CAP_SYS_TIME")));
}

TEST_F(ControlTest, LeapIndicator3FailsWithCode6AndLeavesTheClock) {
  control.setSynchronizing(true);
  AnswerSpec answer = standardAnswer();
  answer.leap = 3;
  server.setAnswers({answer});
  ASSERT_TRUE(control.SNTPStart());
  recorder.waitForEvent();

  ASSERT_EQ(recorder.events().size(), 1);
  EXPECT_EQ(recorder.events()[0].kind, Outcome::Failed);
  EXPECT_EQ(control.LastError(), 6);
  EXPECT_TRUE(fakeClock.setCalls().isEmpty());
}

// Datagrams that are not a proper answer to our request are ignored: the
// request runs into its time-out and the clock is never set.
TEST_F(ControlTest, DatagramsThatAreNoAnswerToUsAreIgnoredUntilTheTimeOut) {
  // Copies the standard answer with one change, so each case differs from a valid answer in as few
  // fields as possible.
  const auto variant = [](auto change) {
    AnswerSpec a = standardAnswer();
    change(a);
    return a;
  };
  const struct {
    const char* name;
    AnswerSpec answer;
  } cases[] = {
      {"47 bytes", variant([](AnswerSpec& a) { a.length = 47; })},
      {"from another port", variant([](AnswerSpec& a) { a.fromOtherPort = true; })},
      {"from another address", variant([](AnswerSpec& a) { a.fromOtherAddress = true; })},
      {"other originate", variant([](AnswerSpec& a) { a.originate = rv::NtpTimestamp{1, 2}; })},
      {"zero originate", variant([](AnswerSpec& a) { a.originate = rv::NtpTimestamp{}; })},
      {"client mode", variant([](AnswerSpec& a) { a.mode = 3; })},
      {"broadcast mode", variant([](AnswerSpec& a) { a.mode = 5; })},
      {"version 0", variant([](AnswerSpec& a) { a.version = 0; })},
      {"version 5", variant([](AnswerSpec& a) { a.version = 5; })},
      {"leap 3 with other originate",
       variant([](AnswerSpec& a) { a.leap = 3; a.originate = rv::NtpTimestamp{5, 6}; })},
  };
  control.setSynchronizing(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A recorder per case, so events() holds only this case's event.
    EventRecorder recorder(control);
    server.setAnswers({c.answer});
    ASSERT_TRUE(control.SNTPStart());
    recorder.waitForEvent();
    ASSERT_EQ(recorder.events().size(), 1);
    EXPECT_EQ(recorder.events()[0].kind, Outcome::Failed);
    // Code 5 in every case, including leap 3 with a wrong originate: the originate mismatch makes
    // that datagram ignored, where leap 3 alone would give code 6.
    EXPECT_EQ(control.LastError(), 5);
    // The clock is never set, though Synchronizing is on.
    EXPECT_TRUE(fakeClock.setCalls().isEmpty());
  }
}

TEST_F(ControlTest, IgnoredDatagramLeavesTheRequestOpenForTheProperAnswer) {
  AnswerSpec shortOne = standardAnswer();
  // A 20-byte datagram is ignored, so the second, proper answer is still taken by the same
  // request.
  shortOne.length = 20;
  server.setAnswers({shortOne, standardAnswer()});
  ASSERT_TRUE(control.SNTPStart());
  recorder.waitForEvent();
  ASSERT_EQ(recorder.events().size(), 1);
  EXPECT_EQ(recorder.events()[0].kind, Outcome::Time);
  EXPECT_EQ(control.LastError(), 0);
}

// Answers to our request that cannot be trusted are refused, each with its
// own code; the request still waits for a usable answer. Alone, the refused
// answer ends the request at the time-out with its code and the clock stays;
// followed by a usable answer, that one sets the clock.
TEST_F(ControlTest, RefusedAnswerKeepsItsCodeUntilTheTimeOutOrAUsableAnswer) {
  // A server answer whose clock stood at `base` when the request came.
  const auto at = [](const QDateTime& base, double receiveMs, double transmitMs) {
    // Times in ms from `base`, so receiveMs > transmitMs, or a base far from the PC clock,
    // produces the refused cases.
    AnswerSpec a;
    a.receiveDays = days(base) + receiveMs / kMsPerDay;
    a.transmitDays = days(base) + transmitMs / kMsPerDay;
    return a;
  };
  const auto variant = [&](auto change) {
    AnswerSpec a = at(kBase, 1010, 1030);
    change(a);
    return a;
  };
  // A PC clock that stands in 1950; a usable server then lies in 1970-2018.
  const QDateTime pc1950(QDate(1950, 1, 1), QTime(0, 0), QTimeZone::utc());
  // code and the expected ending of LastErrorText; an empty detail matches any text.
  const struct {
    const char* name;
    QDateTime pc;      // the PC clock when the request leaves
    QDateTime server;  // the server clock of the usable answer
    AnswerSpec refused;
    int code;
    const char* detail;
  } cases[] = {
      {"kiss-o'-death", kBase, kBase,
       variant([](AnswerSpec& a) { a.leap = 3; a.stratum = 0; a.reference = "RATE"; }), 8, "RATE"},
      {"kiss code with a NUL", kBase, kBase,
       variant([](AnswerSpec& a) { a.stratum = 0; a.reference = QByteArray("DE\0Y", 4); }), 8,
       "DE\\x00Y"},
      {"stratum 16", kBase, kBase, variant([](AnswerSpec& a) { a.stratum = 16; }), 9, ""},
      {"zero transmit time", kBase, kBase,
       variant([](AnswerSpec& a) { a.rawTransmit = rv::NtpTimestamp{}; }), 10, ""},
      {"receive after transmit", kBase, kBase, at(kBase, 1030, 1010), 11, ""},
      {"negative delay", kBase, kBase, at(kBase, 1000, 1100), 12, ""},
      {"transmit before 1970", kBase, kBase,
       at(QDateTime(QDate(1969, 12, 31), QTime(23, 59, 0), QTimeZone::utc()), 1010, 1030), 13, ""},
      {"transmit 69 years from the PC clock", pc1950, pc1950.addYears(67),
       at(pc1950.addYears(69), 1010, 1030), 13, ""},
  };
  // For "negative delay" the server holds the request 100 ms while the PC sees 40 ms: delay
  // (40-0)-(1100-1000) = -60 ms.
  control.setSynchronizing(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int setsBefore = fakeClock.setCalls().size();
    {
      // The PC clock is reset for each block, because the fixture's before-answer hook moves it 40
      // ms on with each answer.
      fakeClock.setNow(c.pc);
      testenv::clearLog();
      EventRecorder recorder(control);
      server.setAnswers({c.refused});
      ASSERT_TRUE(control.SNTPStart());
      recorder.waitForEvent();
      ASSERT_EQ(recorder.events().size(), 1);
      EXPECT_EQ(recorder.events()[0].kind, Outcome::Failed);
      EXPECT_EQ(control.LastError(), c.code);
      // The kiss code appears as sent, with a NUL byte shown as \x00.
      EXPECT_TRUE(control.LastErrorText().endsWith(QString::fromLatin1(c.detail)))
          << control.LastErrorText().toStdString();
      EXPECT_EQ(recorder.statuses().size(), 1);
      EXPECT_EQ(fakeClock.setCalls().size(), setsBefore);
      if (*c.detail != '\0')
        EXPECT_TRUE(testenv::logContains(QStringLiteral("SNTPControl"), QString::fromLatin1(c.detail)));
    }
    {
      fakeClock.setNow(c.pc);
      EventRecorder recorder(control);
      // The refused answer comes first; the usable one after it still settles the waiting request.
      server.setAnswers({c.refused, at(c.server, 1010, 1030)});
      ASSERT_TRUE(control.SNTPStart());
      recorder.waitForEvent();
      // One Adjust event only: the refused answer raised no event of its own.
      ASSERT_EQ(recorder.events().size(), 1);
      EXPECT_EQ(recorder.events()[0].kind, Outcome::Adjust);
      EXPECT_EQ(control.LastError(), 0);
      // Own time (PC + 40 ms) plus the offset (server - PC + 1000 ms).
      ASSERT_EQ(fakeClock.setCalls().size(), setsBefore + 1);
      EXPECT_EQ(fakeClock.setCalls().last().toUTC(), c.server.addMSecs(1040));
    }
  }
}

TEST_F(ControlTest, AnswerLongerThan48BytesUsesTheFirst48) {
  AnswerSpec answer = standardAnswer();
  answer.length = 68;  // an answer carrying key identifier and digest
  server.setAnswers({answer});
  ASSERT_TRUE(control.SNTPStart());
  recorder.waitForEvent();
  ASSERT_EQ(recorder.events().size(), 1);
  // A 68-byte answer gives the same Time event as a 48-byte one.
  EXPECT_EQ(recorder.events()[0].kind, Outcome::Time);
}

TEST_F(ControlTest, SecondStartWhileWaitingIsBusyAndChangesAreIgnored) {
  server.setAnswers({standardAnswer()});
  ASSERT_TRUE(control.SNTPStart());

  // A second start while waiting is refused with code 1; property changes made while waiting are
  // dropped, not deferred, as the reads right after show.
  EXPECT_FALSE(control.SNTPStart());
  EXPECT_EQ(control.LastError(), 1);
  control.setSNTPServerPort(999);
  control.setSNTPServerName(QStringLiteral("192.0.2.1"));
  control.setSynchronizing(true);
  EXPECT_EQ(control.SNTPServerPort(), server.port());
  EXPECT_EQ(control.SNTPServerName(), QStringLiteral("127.0.0.1"));
  EXPECT_FALSE(control.Synchronizing());

  recorder.waitForEvent();
  ASSERT_EQ(recorder.events().size(), 1);
  EXPECT_EQ(recorder.events()[0].kind, Outcome::Time);
  EXPECT_EQ(control.LastError(), 0);
  // One request only: the refused start sent nothing.
  EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(ControlTest, ReferenceIdentifierFormsByStratum) {
  const struct {
    int stratum;
    QByteArray bytes;
    QString expected;
  } cases[] = {
      {1, QByteArray("GPS\0", 4), QStringLiteral("GPS") + QChar(0)},
      {2, QByteArray("\xC0\x00\x02\x0A", 4), QStringLiteral("192.0.2.10")},
      {15, QByteArray("\x0A\xFF\x00\x01", 4), QStringLiteral("10.255.0.1")},
  };
  // Stratum 1 keeps the four bytes as text, trailing NUL included; strata 2 and 15 show them as a
  // dotted address.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stratum);
    EventRecorder recorder(control);
    AnswerSpec answer = standardAnswer();
    answer.stratum = c.stratum;
    answer.reference = c.bytes;
    server.setAnswers({answer});
    ASSERT_TRUE(control.SNTPStart());
    recorder.waitForEvent();
    ASSERT_EQ(recorder.events().size(), 1);
    EXPECT_EQ(recorder.events()[0].kind, Outcome::Time);
    EXPECT_EQ(control.SNTPServerReferenceID(), c.expected);
    EXPECT_EQ(control.SNTPServerStratum(), c.stratum);
  }
}

TEST_F(ControlTest, TimestampWithTopBitSetReadsAsUnsigned) {
  AnswerSpec answer = standardAnswer();
  answer.rawTransmit = rv::NtpTimestamp{3758096384u, 0};
  // Receive 20 ms before transmit keeps the answer valid.
  answer.receiveDays = rv::ntpToDayNumber(*answer.rawTransmit) - 20 / kMsPerDay;
  server.setAnswers({answer});
  ASSERT_TRUE(control.SNTPStart());
  recorder.waitForEvent();
  ASSERT_EQ(recorder.events().size(), 1);
  // 43498.4859 is the same instant as a day number, checked to 1e-4.
  const double expected = days(QDateTime(QDate(2019, 2, 2), QTime(11, 39, 44), QTimeZone::utc()));
  EXPECT_NEAR(recorder.events()[0].serverTime, expected, 1e-9);
  EXPECT_NEAR(recorder.events()[0].serverTime, 43498.4859, 1e-4);
}

TEST_F(ControlTest, StartThatCannotSendFailsAtOnceWithCode3) {
  const struct {
    const char* host;
    qint32 port;
  } cases[] = {
      {"", 123},
      {"bad host name", 123},
      {"-leading.hyphen", 123},
      {"double..dot", 123},
      {"127.0.0.1", 0},
      {"127.0.0.1", 70000},
      // The socket for an IPv6 address takes IPv6 only: the send itself
      // fails (to a loopback address, had it gone out).
      {"::ffff:127.0.0.1", 123},
  };
  // Empty, malformed and hyphen-led names, ports 0 and 70000, and an IPv4-mapped IPv6 address each
  // fail inside SNTPStart within 1 s, with no event and exactly one log entry.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    SCOPED_TRACE(c.port);
    testenv::clearLog();
    EventRecorder recorder(control);
    control.setSNTPServerName(QString::fromUtf8(c.host));
    control.setSNTPServerPort(c.port);
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_FALSE(control.SNTPStart());
    // Under 1000 ms: such a failure must not wait for a lookup or the time-out.
    EXPECT_LT(elapsed.elapsed(), 1000);
    EXPECT_EQ(control.LastError(), 3);
    // Not left waiting, so a following start is not refused as busy.
    EXPECT_FALSE(control.isWaiting());
    // A failed start raises no event later either.
    EventRecorder::settle(50);
    EXPECT_TRUE(recorder.events().isEmpty());
    EXPECT_EQ(testenv::logEntries().size(), 1) << testenv::logLines().join(QLatin1Char('\n')).toStdString();
  }
  EXPECT_TRUE(server.requests().isEmpty());
}

// A server name is looked up in the background; the request goes out once
// the address is known. A request closed during the lookup sends nothing
// when the lookup comes back later.
TEST_F(ControlTest, ServerNameIsLookedUpBeforeTheRequestGoesOut) {
  // A name rather than an address, so the start must wait for the lookup.
  control.setSNTPServerName(QStringLiteral("localhost"));
  server.setAnswers({standardAnswer()});

  ASSERT_TRUE(control.SNTPStart());
  EXPECT_TRUE(control.isWaiting());
  // Closed while the lookup is pending: one failed event with code 5, and the lookup's later
  // result must not send.
  control.SNTPClose();
  EventRecorder::settle(100);
  ASSERT_EQ(recorder.events().size(), 1);
  EXPECT_EQ(control.LastError(), 5);
  EXPECT_TRUE(server.requests().isEmpty());

  // A new recorder, since the fixture's recorder already holds the event from the close.
  EventRecorder second(control);
  ASSERT_TRUE(control.SNTPStart());
  second.waitForEvent();
  ASSERT_EQ(second.events().size(), 1);
  EXPECT_EQ(second.events()[0].kind, Outcome::Time);
  EXPECT_NEAR(toMs(second.events()[0].offset), 1000, 0.001);
  EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(ControlTest, CloseWhileWaitingFailsOnceWithCode5) {
  ASSERT_TRUE(control.SNTPStart());
  control.SNTPClose();
  // The second close does nothing more: still one event.
  control.SNTPClose();
  EventRecorder::settle(50);
  ASSERT_EQ(recorder.events().size(), 1);
  EXPECT_EQ(recorder.events()[0].kind, Outcome::Failed);
  EXPECT_EQ(control.LastError(), 5);
  EXPECT_FALSE(control.isWaiting());
}

TEST_F(ControlTest, EndingTheControlWhileWaitingClosesTheRequest) {
  int failed = 0;
  {
    // A control of its own, destroyed at the end of the block while its request waits.
    SNTPControl ending;
    ending.setSNTPServerName(QStringLiteral("127.0.0.1"));
    ending.setSNTPServerPort(server.port());
    QObject::connect(&ending, &SNTPControl::OnTimeFailed, [&] { ++failed; });
    ASSERT_TRUE(ending.SNTPStart());
  }
  // Destruction closes the request, which raises OnTimeFailed exactly once.
  EXPECT_EQ(failed, 1);
}

TEST_F(ControlTest, LocalUtcReadsAndWritesThroughTheSystemClock) {
  fakeClock.setNow(kBase.addMSecs(1234));
  // LocalUTC reads the fake clock as a day number: base + 1234 ms.
  EXPECT_NEAR(toMs(control.LocalUTC() - days(kBase)), 1234, 0.001);
  EXPECT_EQ(control.LastError(), 0);

  control.setLocalUTC(baseDaysPlusMs(5678));
  ASSERT_EQ(fakeClock.setCalls().size(), 1);
  // setLocalUTC turns the day number back into a time, base + 5678 ms, exact to the millisecond.
  EXPECT_EQ(fakeClock.setCalls()[0].toUTC(), kBase.addMSecs(5678));
  EXPECT_EQ(control.LastError(), 0);

  fakeClock.setResult(7);
  // A refused set leaves the clock at its last value and reports the clock's result as code 7.
  control.setLocalUTC(baseDaysPlusMs(9000));
  EXPECT_EQ(control.LastError(), 7);
  EXPECT_EQ(fakeClock.utcNow(), kBase.addMSecs(5678));
}

}  // namespace

// rv-sntp as a real process against the test server on 127.0.0.1 (never
// with --set: the tests do not set the real clock).
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include "SntpTestServer.h"
#include "TestEnvironment.h"

namespace {

using namespace testsntp;

struct RunResult {
  int exitCode = -1;
  QStringList out;
  QString err;
};

// Runs a program while the event loop keeps the test server answering;
// one still running after 10 s is killed (exit code -1).
RunResult runProgram(const QString& program, const QStringList& args) {
  QProcess process;
  QEventLoop loop;
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  // The loop ends at whichever comes first, the finish or the 10 s timer; the state check below
  // tells them apart.
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);
  process.start(program, args);
  loop.exec();
  RunResult r;
  if (process.state() != QProcess::NotRunning) {
    process.kill();
    process.waitForFinished();
    return r;
  }
  r.exitCode = process.exitCode();
  // Standard output is split into lines with empty ones dropped; standard error is kept whole for
  // prefix checks.
  r.out = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  r.err = QString::fromUtf8(process.readAllStandardError());
  return r;
}

RunResult runTool(const QStringList& args) {
  return runProgram(testenv::builtProgram(QStringLiteral("rv-sntp")), args);
}

TEST(RvSntp, AnswerPrintsOneLineEachAndExits0) {
  SntpTestServer server;
  AnswerSpec answer;
  answer.stratum = 1;
  // A stratum-1 reference containing a NUL byte, which the tool prints escaped as \x00.
  answer.reference = QByteArray("GPS\0", 4);
  answer.rawTransmit = rv::NtpTimestamp{3758096384u, 0};
  // Receive time 0.1 ms before the raw transmit time, so receive never comes after transmit.
  answer.receiveDays = rv::ntpToDayNumber(*answer.rawTransmit) - 0.1 / 86400000.0;
  server.setAnswers({answer});

  const RunResult r = runTool({QStringLiteral("127.0.0.1:%1").arg(server.port())});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  ASSERT_EQ(r.out.size(), 5);
  // The top-bit-set transmit timestamp must read as unsigned to give this 2019 date.
  EXPECT_EQ(r.out[0], QStringLiteral("server time: 2019-02-02 11:39:44.000 UTC"));
  // Offset and delay depend on the real clock, so only their format, three decimals, is checked.
  EXPECT_TRUE(r.out[1].contains(QRegularExpression(QStringLiteral("^offset: -?\\d+\\.\\d{3} ms$"))))
      << r.out[1].toStdString();
  EXPECT_TRUE(r.out[2].contains(QRegularExpression(QStringLiteral("^delay: -?\\d+\\.\\d{3} ms$"))))
      << r.out[2].toStdString();
  EXPECT_EQ(r.out[3], QStringLiteral("stratum: 1"));
  EXPECT_EQ(r.out[4], QStringLiteral("reference: GPS\\x00"));
  ASSERT_EQ(server.requests().size(), 1);
}

TEST(RvSntp, NoProperAnswerExits1WithTheErrorOnStandardError) {
  AnswerSpec leap3;
  leap3.leap = 3;
  // Only the leap indicator is wrong here; kiss copies it and adds stratum 0 with a RATE code, yet
  // is expected to give code 8 rather than the leap 3 code.
  leap3.transmitDays = 45000;
  AnswerSpec kiss = leap3;
  kiss.stratum = 0;
  kiss.reference = "RATE";
  const struct {
    const char* name;
    QVector<AnswerSpec> answers;
    const char* error;
  } cases[] = {
      {"silent server", {}, "error 5: "},
      {"leap indicator 3", {leap3}, "error 6: "},
      {"kiss-o'-death", {kiss}, "error 8: the server refused to serve (kiss-o'-death, stratum 0): RATE\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SntpTestServer server;
    server.setAnswers(c.answers);
    // The 300 ms time-out keeps the silent case, which ends with code 5, short.
    const RunResult r = runTool({QStringLiteral("127.0.0.1:%1").arg(server.port()),
                                 QStringLiteral("--timeout"), QStringLiteral("300")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.startsWith(QString::fromLatin1(c.error))) << r.err.toStdString();
  }
}

TEST(RvSntp, BadCommandLineExits2) {
  // Missing target, port 0, a non-numeric or empty port, a bracketed address with an empty port,
  // two targets and a zero time-out are each a usage error.
  for (const QStringList& args : {QStringList{}, QStringList{QStringLiteral("127.0.0.1:0")},
                                  QStringList{QStringLiteral("127.0.0.1:x")},
                                  QStringList{QStringLiteral("127.0.0.1:")},
                                  QStringList{QStringLiteral("[::1]:")},
                                  QStringList{QStringLiteral("a"), QStringLiteral("b")},
                                  QStringList{QStringLiteral("a"), QStringLiteral("--timeout"),
                                              QStringLiteral("0")}}) {
    SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
    const RunResult r = runTool(args);
    EXPECT_EQ(r.exitCode, 2);
  }
}

// The name lookup in a network of its own (nothing but loopback) whose DNS
// server is 127.0.0.1: one that takes queries and never answers, or none at
// all. The never-answering resolver would hold a blocking lookup for its
// own retries (10 s by default); the request's time-out must end it.
TEST(RvSntp, NameLookupEndsWithinTheTimeOutOrAsHostNotFound) {
  const QString dir = testenv::freshDir(QStringLiteral("resolver"));
  const QString resolvConf = dir + QStringLiteral("/resolv.conf");
  {
    QFile f(resolvConf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("nameserver 127.0.0.1\n");
  }
  const struct {
    const char* name;
    bool sink;
    const char* error;
  } cases[] = {
      {"resolver never answers", true, "error 5: "},
      {"resolver refuses", false, "error 14: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList args{QStringLiteral("--resolv-conf"), resolvConf};
    if (c.sink) args << QStringLiteral("--resolver-sink");
    // Everything after "--" is the command the helper runs: the tool, a name that only the jailed
    // resolver could answer, and a 500 ms time-out.
    args << QStringLiteral("--") << testenv::builtProgram(QStringLiteral("rv-sntp"))
         << QStringLiteral("time.example.test") << QStringLiteral("--timeout") << QStringLiteral("500");
    const RunResult r = runProgram(testenv::helperProgram(QStringLiteral("netns_jail")), args);
    // The helper exits 77 when the namespaces cannot be made; the test is then skipped, not
    // failed.
    if (r.exitCode == 77) GTEST_SKIP() << "no user and network namespaces here: " << r.err.toStdString();
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    // The silent resolver must end as a time-out with code 5, and the refusing one with code 14.
    EXPECT_TRUE(r.err.startsWith(QString::fromLatin1(c.error))) << r.err.toStdString();
  }
}

}  // namespace

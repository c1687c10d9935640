// rv-sntp as a real process against the test server on 127.0.0.1 (never
// with --set: the tests do not set the real clock).
#include <gtest/gtest.h>

#include <QEventLoop>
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

// Runs the tool while the event loop keeps the test server answering.
RunResult runTool(const QStringList& args) {
  QProcess process;
  QEventLoop loop;
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);
  process.start(testenv::builtProgram(QStringLiteral("rv-sntp")), args);
  loop.exec();
  RunResult r;
  if (process.state() != QProcess::NotRunning) {
    process.kill();
    process.waitForFinished();
    return r;
  }
  r.exitCode = process.exitCode();
  r.out = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  r.err = QString::fromUtf8(process.readAllStandardError());
  return r;
}

TEST(RvSntp, AnswerPrintsOneLineEachAndExits0) {
  SntpTestServer server;
  AnswerSpec answer;
  answer.stratum = 1;
  answer.reference = QByteArray("GPS\0", 4);
  answer.receiveDays = 43498.0;
  answer.rawTransmit = rv::NtpTimestamp{3758096384u, 0};
  server.setAnswers({answer});

  const RunResult r = runTool({QStringLiteral("127.0.0.1:%1").arg(server.port())});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  ASSERT_EQ(r.out.size(), 5);
  EXPECT_EQ(r.out[0], QStringLiteral("server time: 2019-02-02 11:39:44.000 UTC"));
  EXPECT_TRUE(r.out[1].contains(QRegularExpression(QStringLiteral("^offset: -?\\d+\\.\\d{3} ms$"))))
      << r.out[1].toStdString();
  EXPECT_TRUE(r.out[2].contains(QRegularExpression(QStringLiteral("^delay: -?\\d+\\.\\d{3} ms$"))))
      << r.out[2].toStdString();
  EXPECT_EQ(r.out[3], QStringLiteral("stratum: 1"));
  EXPECT_EQ(r.out[4], QStringLiteral("reference: GPS"));
  ASSERT_EQ(server.requests().size(), 1);
}

TEST(RvSntp, NoProperAnswerExits1WithTheErrorOnStandardError) {
  AnswerSpec leap3;
  leap3.leap = 3;
  leap3.transmitDays = 45000;
  const struct {
    const char* name;
    QVector<AnswerSpec> answers;
    const char* error;
  } cases[] = {
      {"silent server", {}, "error 5: "},
      {"leap indicator 3", {leap3}, "error 6: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SntpTestServer server;
    server.setAnswers(c.answers);
    const RunResult r = runTool({QStringLiteral("127.0.0.1:%1").arg(server.port()),
                                 QStringLiteral("--timeout"), QStringLiteral("300")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.startsWith(QString::fromLatin1(c.error))) << r.err.toStdString();
  }
}

TEST(RvSntp, BadCommandLineExits2) {
  for (const QStringList& args : {QStringList{}, QStringList{QStringLiteral("127.0.0.1:0")},
                                  QStringList{QStringLiteral("127.0.0.1:x")},
                                  QStringList{QStringLiteral("a"), QStringLiteral("b")},
                                  QStringList{QStringLiteral("a"), QStringLiteral("--timeout"),
                                              QStringLiteral("0")}}) {
    SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
    const RunResult r = runTool(args);
    EXPECT_EQ(r.exitCode, 2);
  }
}

}  // namespace

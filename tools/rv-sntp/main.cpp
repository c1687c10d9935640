// rv-sntp: asks an SNTP server once through the system's clock control and
// prints what it answered; with --set it also sets the PC clock.
//
//   rv-sntp HOST[:PORT] [--set] [--timeout MS]
//
// On an answer it prints, one per line: the server time (UTC), the offset
// and the round-trip delay in milliseconds, the stratum and the reference
// identifier (bytes outside printable ASCII written as \xHH), and exits 0.
// A time-out, a refused answer, a name that does not resolve or a clock that
// could not be set exits 1 with "error CODE: text" on standard error; a bad
// command line exits 2.
#include <QCoreApplication>
#include <QDateTime>
#include <QHostAddress>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimeZone>

#include <cmath>
#include <cstdio>

#include "platform/Log.h"
#include "timesync/SNTPControl.h"
#include "timesync/SntpPacket.h"
#include "timesync/SntpErrors.h"

namespace {

const char kUsage[] =
    "Usage: rv-sntp HOST[:PORT] [--set] [--timeout MS]\n"
    "       rv-sntp --help\n"
    "\n"
    "Asks the SNTP server HOST (port 123 unless PORT is given; an IPv6 address\n"
    "with a port is written [ADDRESS]:PORT) once and prints the server time\n"
    "(UTC), the clock offset and the round-trip delay in milliseconds, the\n"
    "stratum and the reference identifier, one per line; a byte of the\n"
    "reference identifier outside printable ASCII is written as \\xHH.\n"
    "\n"
    "  --set          also set the PC clock to its own time plus the offset\n"
    "                 (needs the CAP_SYS_TIME capability)\n"
    "  --timeout MS   wait at most MS milliseconds for the name lookup and the\n"
    "                 answer together (5000)\n"
    "\n"
    "Exit status: 0 on an answer; 1 on a time-out, a refused answer, a name that\n"
    "does not resolve or a clock that could not be set (\"error CODE: text\" on\n"
    "standard error); 2 on a bad command line.\n";

void printLine(std::FILE* to, const QString& line) {
  const QByteArray bytes = line.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), to);
  std::fputc('\n', to);
}

// "host", "host:port", "[v6]:port" or a bare IPv6 address. A colon must be
// followed by a port: "host:" is no server.
bool parseServer(const QString& text, QString& host, qint32& port) {
  port = rv::SNTPControl::kDefaultPort;
  bool hasPort = false;
  QString portText;
  if (text.startsWith(QLatin1Char('['))) {
    const int close = text.indexOf(QLatin1Char(']'));
    if (close < 0) return false;
    host = text.mid(1, close - 1);
    const QString rest = text.mid(close + 1);
    if (!rest.isEmpty()) {
      if (!rest.startsWith(QLatin1Char(':'))) return false;
      hasPort = true;
      portText = rest.mid(1);
    }
  } else if (text.count(QLatin1Char(':')) == 1) {
    hasPort = true;
    host = text.section(QLatin1Char(':'), 0, 0);
    portText = text.section(QLatin1Char(':'), 1);
  } else {
    host = text;
  }
  if (hasPort) {
    bool ok = false;
    port = portText.toInt(&ok);
    if (!ok || port < 1 || port > 65535) return false;
  }
  return !host.isEmpty();
}

QString msText(double days) { return QString::number(days * 86400000.0, 'f', 3); }

QString utcText(double days) {
  const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), QTimeZone::utc());
  return epoch.addMSecs(std::llround(days * 86400000.0))
             .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) +
         QStringLiteral(" UTC");
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Failures reach standard error; the control's log entries go to a scratch
  // file that is removed when the program ends.
  QTemporaryDir scratch;
  rv::Log::instance().SetFileName(scratch.filePath(QStringLiteral("rv-sntp.log")));
  rv::Log::instance().SetAppName(QStringLiteral("rv-sntp"));

  QStringList args = QCoreApplication::arguments().mid(1);
  if (args.size() == 1 && (args[0] == QStringLiteral("--help") || args[0] == QStringLiteral("-h"))) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  bool set = false;
  bool badLine = false;
  int timeoutMs = rv::SNTPControl::kDefaultTimeoutMs;
  QString serverText;
  for (int i = 0; i < args.size() && !badLine; ++i) {
    if (args[i] == QStringLiteral("--set")) {
      set = true;
    } else if (args[i] == QStringLiteral("--timeout") && i + 1 < args.size()) {
      bool ok = false;
      timeoutMs = args[++i].toInt(&ok);
      badLine = !ok || timeoutMs < 1;
    } else if (serverText.isEmpty() && !args[i].startsWith(QStringLiteral("--"))) {
      serverText = args[i];
    } else {
      badLine = true;
    }
  }
  QString host;
  qint32 port = 0;
  if (badLine || serverText.isEmpty() || !parseServer(serverText, host, port)) {
    std::fputs(kUsage, stderr);
    return 2;
  }

  rv::SNTPControl control;
  control.setSNTPServerName(host);
  control.setSNTPServerPort(port);
  control.setSynchronizing(set);
  control.setTimeoutMs(timeoutMs);

  int status = 1;
  auto printAnswer = [&](double offset, double delay) {
    printLine(stdout, QStringLiteral("server time: ") + utcText(control.SNTPServerTime()));
    printLine(stdout, QStringLiteral("offset: %1 ms").arg(msText(offset)));
    printLine(stdout, QStringLiteral("delay: %1 ms").arg(msText(delay)));
    printLine(stdout, QStringLiteral("stratum: %1").arg(control.SNTPServerStratum()));
    printLine(stdout, QStringLiteral("reference: ") + rv::escapedSntpText(control.SNTPServerReferenceID()));
  };
  QObject::connect(&control, &rv::SNTPControl::OnTime, [&](double, double offset, double delay) {
    printAnswer(offset, delay);
    status = 0;
    app.quit();
  });
  QObject::connect(&control, &rv::SNTPControl::OnTimeAdjust, [&](double offset, double delay) {
    printAnswer(offset, delay);
    printLine(stdout, QStringLiteral("clock set"));
    status = 0;
    app.quit();
  });
  QObject::connect(&control, &rv::SNTPControl::OnTimeFailed, [&] {
    status = 1;
    app.quit();
  });

  if (control.SNTPStart()) app.exec();
  if (status != 0) {
    printLine(stderr, QStringLiteral("error %1: %2").arg(control.LastError()).arg(control.LastErrorText()));
  }
  return status;
}

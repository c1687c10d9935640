// The SNTP clock control: request, answer checks, offset and delay, setting
// the PC clock, and the three outcome events.
#include "timesync/SNTPControl.h"

#include <QHostInfo>
#include <QTimeZone>
#include <QNetworkDatagram>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUdpSocket>

#include <cmath>

#include "jet/DateConvert.h"
#include "platform/Clock.h"
#include "platform/Log.h"

namespace rv {

namespace {

constexpr double kMsPerDay = 86400000.0;

// Tenths of a millisecond: day numbers near today resolve about a microsecond.
QString msText(double days) { return QString::number(days * kMsPerDay, 'f', 1); }

QDateTime dayNumberToUtc(double days) {
  static const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), QTimeZone::utc());
  if (!std::isfinite(days)) return QDateTime();
  return epoch.addMSecs(std::llround(days * kMsPerDay));
}

// A host name a resolver may be asked about: labels of letters, digits and
// hyphens (not at either end), at most 63 characters each and 253 in all.
// Anything else fails at once without a lookup.
bool plausibleHostName(const QString& name) {
  static const QRegularExpression label(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?$"));
  if (name.isEmpty() || name.size() > 253) return false;
  QString trimmed = name;
  if (trimmed.endsWith(QLatin1Char('.'))) trimmed.chop(1);
  const QStringList labels = trimmed.split(QLatin1Char('.'));
  for (const QString& l : labels)
    if (!label.match(l).hasMatch()) return false;
  return true;
}

// The address to send to: a literal address as it stands, else the first
// IPv4 address of the name (the first address of any kind when there is no
// IPv4 one). A null address when the name does not resolve.
QHostAddress resolveServer(const QString& name) {
  QHostAddress literal;
  if (literal.setAddress(name)) return literal;
  if (!plausibleHostName(name)) return QHostAddress();
  const QHostInfo info = QHostInfo::fromName(name);
  if (info.error() != QHostInfo::NoError) return QHostAddress();
  QHostAddress first;
  for (const QHostAddress& a : info.addresses()) {
    if (a.protocol() == QAbstractSocket::IPv4Protocol) return a;
    if (first.isNull()) first = a;
  }
  return first;
}

const char* verdictText(AnswerVerdict v) {
  switch (v) {
    case AnswerVerdict::NotOurRequest: return "originate timestamp is not that of our request";
    case AnswerVerdict::NotServerAnswer: return "mode or version is not that of a server answer";
    case AnswerVerdict::ZeroTransmitTime: return "transmit time is zero";
    default: return "";
  }
}

}  // namespace

SNTPControl::SNTPControl(QObject* parent) : QObject(parent) {
  m_delayTimer.setSingleShot(true);
  connect(&m_delayTimer, &QTimer::timeout, this, &SNTPControl::SNTPClose);
}

SNTPControl::~SNTPControl() { SNTPClose(); }

bool SNTPControl::isWaiting() const {
  return m_socket != nullptr && m_socket->state() != QAbstractSocket::UnconnectedState;
}

void SNTPControl::setSNTPServerName(const QString& name) {
  if (!isWaiting()) m_serverName = name;
}

void SNTPControl::setSNTPServerPort(qint32 port) {
  if (!isWaiting()) m_serverPort = port;
}

void SNTPControl::setSynchronizing(bool on) {
  if (!isWaiting()) m_synchronizing = on;
}

double SNTPControl::LocalUTC() {
  m_lastError = SntpError::ReadClock;
  const QDateTime now = systemClock().utcNow();
  if (!now.isValid()) {
    logError(QStringLiteral("LocalUTC"), SntpError::ReadClock, sntpErrorText(SntpError::ReadClock));
    return 0;
  }
  m_lastError = SntpError::None;
  return jet::dayNumber(now.toUTC());
}

void SNTPControl::setLocalUTC(double utc) {
  m_lastError = SntpError::SetClock;
  const QDateTime target = dayNumberToUtc(utc);
  if (!target.isValid()) {
    logError(QStringLiteral("LocalUTC"), SntpError::SetClock,
             QStringLiteral("時刻の値を変換できません"));
    return;
  }
  if (setClock(target)) m_lastError = SntpError::None;
}

bool SNTPControl::setClock(const QDateTime& utc) {
  const int code = systemClock().setUtc(utc);
  if (code == 0) {
    logProgress(QStringLiteral("LocalUTC"),
                QStringLiteral("時計を %1 (UTC) に設定しました")
                    .arg(utc.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss.zzz"))));
    return true;
  }
  const QString reason = clockSetFailureReason(code);
  logError(QStringLiteral("LocalUTC"), code, QStringLiteral("時計を設定できませんでした: ") + reason);
  Q_EMIT statusText(QStringLiteral("時刻合わせに失敗しました（") + reason + QStringLiteral("）"));
  return false;
}

bool SNTPControl::SNTPStart() {
  m_lastError = SntpError::Busy;
  if (isWaiting()) return false;

  // Every failure from here to the send ends in code 3 with the socket closed.
  m_referenceId.clear();
  bool ok = m_serverPort >= 1 && m_serverPort <= 65535;
  QString why = ok ? QString() : QStringLiteral("bad port %1").arg(m_serverPort);
  if (ok) {
    m_serverAddress = resolveServer(m_serverName);
    ok = !m_serverAddress.isNull();
    if (!ok) why = QStringLiteral("host \"%1\" does not resolve").arg(m_serverName);
  }
  if (ok) {
    if (m_socket == nullptr) {
      m_socket = new QUdpSocket(this);
      connect(m_socket, &QUdpSocket::readyRead, this, &SNTPControl::onReadyRead);
      connect(m_socket, &QUdpSocket::errorOccurred, this, &SNTPControl::onSocketError);
    }
    const bool v6 = m_serverAddress.protocol() == QAbstractSocket::IPv6Protocol;
    ok = m_socket->bind(v6 ? QHostAddress::AnyIPv6 : QHostAddress::AnyIPv4, 0);
    if (!ok) why = m_socket->errorString();
  }
  if (ok) {
    m_t1 = LocalUTC();
    ok = m_lastError == SntpError::None;
    if (!ok) why = sntpErrorText(SntpError::ReadClock);
  }
  if (ok) {
    // The transmit timestamp is T1 with random low-order bits: the answer
    // must carry it back as its originate timestamp.
    m_requestTransmit = dayNumberToNtp(m_t1);
    m_requestTransmit.fraction =
        (m_requestTransmit.fraction & 0xFFFF0000u) | (QRandomGenerator::global()->generate() & 0xFFFFu);
    m_requestPort = quint16(m_serverPort);
    const QByteArray request = buildSntpRequest(m_requestTransmit);
    ok = m_socket->writeDatagram(request, m_serverAddress, m_requestPort) == request.size();
    if (!ok) why = m_socket->errorString();
  }
  if (!ok) {
    if (m_socket != nullptr) m_socket->close();
    m_lastError = SntpError::Send;
    logError(QStringLiteral("SNTPStart"), SntpError::Send, why);
    return false;
  }
  m_delayTimer.start(m_timeoutMs);
  m_lastError = SntpError::None;
  return true;
}

void SNTPControl::SNTPClose() {
  if (!isWaiting()) return;
  if (m_lastError == SntpError::None) m_lastError = SntpError::Closed;
  closeSocket();
  Q_EMIT OnTimeFailed();
}

void SNTPControl::closeSocket() {
  if (m_socket != nullptr) m_socket->close();
  m_delayTimer.stop();
}

void SNTPControl::onSocketError() {
  if (!isWaiting()) return;
  logError(QStringLiteral("SNTPControl"), SntpError::Socket, m_socket->errorString());
  m_lastError = SntpError::Socket;
  SNTPClose();
}

void SNTPControl::onReadyRead() {
  while (isWaiting() && m_socket->hasPendingDatagrams()) {
    const QNetworkDatagram datagram = m_socket->receiveDatagram();
    handleDatagram(datagram.data(), datagram.senderAddress(), quint16(datagram.senderPort()));
  }
}

void SNTPControl::handleDatagram(const QByteArray& data, const QHostAddress& sender,
                                 quint16 senderPort) {
  const QString source = QStringLiteral("SNTPControl");
  if (!sender.isEqual(m_serverAddress, QHostAddress::TolerantConversion) ||
      senderPort != m_requestPort) {
    logProgress(source, QStringLiteral("datagram from %1:%2 ignored (not the server)")
                            .arg(sender.toString()).arg(senderPort));
    return;
  }
  SntpAnswer answer;
  if (!parseSntpAnswer(data, answer)) {
    logProgress(source, QStringLiteral("datagram of %1 bytes ignored (too short)").arg(data.size()));
    return;
  }
  const AnswerVerdict verdict = judgeSntpAnswer(answer, m_requestTransmit);
  if (verdict == AnswerVerdict::NotOurRequest || verdict == AnswerVerdict::NotServerAnswer ||
      verdict == AnswerVerdict::ZeroTransmitTime) {
    logProgress(source, QStringLiteral("answer ignored: %1").arg(QLatin1String(verdictText(verdict))));
    return;
  }
  const double t4 = LocalUTC();
  const bool clockRead = m_lastError == SntpError::None;
  closeSocket();
  if (!clockRead) {
    Q_EMIT OnTimeFailed();
    return;
  }
  if (verdict == AnswerVerdict::Unsynchronised) {
    m_lastError = SntpError::Unsynchronised;
    logError(source, SntpError::Unsynchronised, sntpErrorText(SntpError::Unsynchronised));
    Q_EMIT OnTimeFailed();
    return;
  }
  finishWithAnswer(answer, t4);
}

void SNTPControl::finishWithAnswer(const SntpAnswer& answer, double t4) {
  const double t2 = ntpToDayNumber(answer.receive);
  const double t3 = ntpToDayNumber(answer.transmit);
  m_stratum = answer.stratum;
  m_serverTime = t3;
  m_referenceId = sntpReferenceIdentifier(answer.stratum, answer.referenceBytes);
  const OffsetAndDelay od = sntpOffsetAndDelay(m_t1, t2, t3, t4);
  logProgress(QStringLiteral("SNTPControl"),
              QStringLiteral("%1: offset %2 ms, delay %3 ms, stratum %4")
                  .arg(m_serverName, msText(od.offset), msText(od.delay))
                  .arg(answer.stratum));

  if (!m_synchronizing) {
    m_lastError = SntpError::None;
    Q_EMIT OnTime(t3, od.offset, od.delay);
    return;
  }
  // The clock becomes its own time plus the measured offset, to the
  // millisecond: the server's transmit time alone would ignore the way back.
  m_lastError = SntpError::SetClock;
  const QDateTime now = systemClock().utcNow();
  if (now.isValid() && setClock(now.toUTC().addMSecs(std::llround(od.offset * kMsPerDay)))) {
    m_lastError = SntpError::None;
    Q_EMIT OnTimeAdjust(od.offset, od.delay);
  } else {
    Q_EMIT OnTimeFailed();
  }
}

}  // namespace rv

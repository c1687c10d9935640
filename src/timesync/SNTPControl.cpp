// The SNTP clock control: request, answer checks, offset and delay, setting
// the PC clock, and the three outcome events.
#include "timesync/SNTPControl.h"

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

// The address to send to among the addresses of a name: the first IPv4
// address, else the first of any kind; null when there is none.
QHostAddress pickAddress(const QList<QHostAddress>& addresses) {
  QHostAddress first;
  for (const QHostAddress& a : addresses) {
    if (a.protocol() == QAbstractSocket::IPv4Protocol) return a;
    if (first.isNull()) first = a;
  }
  return first;
}

// The result code of an answer refused or ending the request.
int refusalCode(AnswerVerdict v) {
  switch (v) {
    case AnswerVerdict::KissOfDeath: return SntpError::KissOfDeath;
    case AnswerVerdict::Unsynchronised: return SntpError::Unsynchronised;
    case AnswerVerdict::BadStratum: return SntpError::BadStratum;
    case AnswerVerdict::ZeroTransmitTime: return SntpError::ZeroTransmit;
    case AnswerVerdict::TransmitOutOfRange: return SntpError::TransmitOutOfRange;
    case AnswerVerdict::ReceiveAfterTransmit: return SntpError::ReceiveAfterTransmit;
    case AnswerVerdict::NegativeDelay: return SntpError::NegativeDelay;
    default: return SntpError::None;
  }
}

}  // namespace

SNTPControl::SNTPControl(QObject* parent) : QObject(parent) {
  m_delayTimer.setSingleShot(true);
  connect(&m_delayTimer, &QTimer::timeout, this, &SNTPControl::SNTPClose);
}

SNTPControl::~SNTPControl() { SNTPClose(); }

void SNTPControl::setSNTPServerName(const QString& name) {
  if (!isWaiting()) m_serverName = name;
}

void SNTPControl::setSNTPServerPort(qint32 port) {
  if (!isWaiting()) m_serverPort = port;
}

void SNTPControl::setSynchronizing(bool on) {
  if (!isWaiting()) m_synchronizing = on;
}

void SNTPControl::setError(int code, const QString& detail) {
  m_lastError = code;
  m_lastErrorDetail = detail;
}

QString SNTPControl::LastErrorText() const {
  const QString text = sntpErrorText(m_lastError);
  return m_lastErrorDetail.isEmpty() ? text : text + QStringLiteral(": ") + m_lastErrorDetail;
}

double SNTPControl::LocalUTC() {
  setError(SntpError::ReadClock);
  const QDateTime now = systemClock().utcNow();
  if (!now.isValid()) {
    logError(QStringLiteral("LocalUTC"), SntpError::ReadClock, sntpErrorText(SntpError::ReadClock));
    return 0;
  }
  setError(SntpError::None);
  return jet::dayNumber(now.toUTC());
}

void SNTPControl::setLocalUTC(double utc) {
  setError(SntpError::SetClock);
  const QDateTime target = dayNumberToUtc(utc);
  if (!target.isValid()) {
    logError(QStringLiteral("LocalUTC"), SntpError::SetClock,
             QStringLiteral("時刻の値を変換できません"));
    return;
  }
  const int code = setClock(target);
  if (code == 0) setError(SntpError::None);
  else setError(SntpError::SetClock, clockSetFailureReason(code));
}

int SNTPControl::setClock(const QDateTime& utc) {
  const int code = systemClock().setUtc(utc);
  if (code == 0) {
    logProgress(QStringLiteral("LocalUTC"),
                QStringLiteral("時計を %1 (UTC) に設定しました")
                    .arg(utc.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss.zzz"))));
    return 0;
  }
  logError(QStringLiteral("LocalUTC"), code,
           QStringLiteral("時計を設定できませんでした: ") + clockSetFailureReason(code));
  return code;
}

bool SNTPControl::SNTPStart() {
  setError(SntpError::Busy);
  if (isWaiting()) return false;

  // Every failure up to the send ends here in code 3, with no event.
  m_referenceId.clear();
  QString why;
  bool ok = m_serverPort >= 1 && m_serverPort <= 65535;
  if (!ok) why = QStringLiteral("bad port %1").arg(m_serverPort);
  const bool literal = ok && m_serverAddress.setAddress(m_serverName);
  if (ok && !literal && !plausibleHostName(m_serverName)) {
    ok = false;
    why = QStringLiteral("\"%1\" is no host name").arg(m_serverName);
  }
  if (ok && literal) ok = sendRequest(why);
  if (!ok) {
    setError(SntpError::Send, why);
    logError(QStringLiteral("SNTPStart"), SntpError::Send, why);
    return false;
  }
  if (literal) {
    m_state = State::Waiting;
  } else {
    // The resolver may take long or never answer: it runs in the background
    // and the time-out below covers it.
    m_serverAddress.clear();
    m_state = State::Resolving;
    m_lookup = std::make_unique<HostLookup>(
        this, m_serverName,
        [this](const QList<QHostAddress>& addresses, const QString& error) { onLookedUp(addresses, error); });
  }
  m_delayTimer.start(m_timeoutMs);
  setError(SntpError::None);
  return true;
}

void SNTPControl::onLookedUp(const QList<QHostAddress>& addresses, const QString& error) {
  m_lookup.reset();
  m_serverAddress = pickAddress(addresses);
  if (m_serverAddress.isNull()) {
    failRequest(SntpError::HostNotFound, error.isEmpty() ? QStringLiteral("no address") : error);
    return;
  }
  QString why;
  if (!sendRequest(why)) {
    failRequest(SntpError::Send, why);
    return;
  }
  m_state = State::Waiting;
}

// Binds the socket, reads T1 and sends the request to m_serverAddress.
// False with the reason when any step failed; the socket is then closed.
bool SNTPControl::sendRequest(QString& why) {
  if (m_socket == nullptr) {
    m_socket = new QUdpSocket(this);
    connect(m_socket, &QUdpSocket::readyRead, this, &SNTPControl::onReadyRead);
    connect(m_socket, &QUdpSocket::errorOccurred, this, &SNTPControl::onSocketError);
  }
  const bool v6 = m_serverAddress.protocol() == QAbstractSocket::IPv6Protocol;
  bool ok = m_socket->bind(v6 ? QHostAddress::AnyIPv6 : QHostAddress::AnyIPv4, 0);
  if (!ok) why = m_socket->errorString();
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
  if (!ok) m_socket->close();
  return ok;
}

void SNTPControl::SNTPClose() {
  if (!isWaiting()) return;
  failRequest(m_lastError == SntpError::None ? SntpError::Closed : m_lastError, m_lastErrorDetail);
}

void SNTPControl::failRequest(int code, const QString& detail) {
  closeRequest();
  setError(code, detail);
  // A clock that could not be set was logged with its reason when it failed.
  if (code != SntpError::SetClock) logError(QStringLiteral("SNTPControl"), code, LastErrorText());
  const QString reason = code == SntpError::SetClock ? detail : sntpFailureStatusReason(code);
  Q_EMIT statusText(QStringLiteral("時刻合わせに失敗しました（") + reason + QStringLiteral("）"));
  Q_EMIT OnTimeFailed();
}

void SNTPControl::closeRequest() {
  m_lookup.reset();  // a result still to come is dropped
  m_state = State::Closed;
  if (m_socket != nullptr) m_socket->close();
  m_delayTimer.stop();
}

// Only while waiting for the answer: an error of the bind or the send itself
// (reported by the socket at once) is the sender's failure, told once by
// SNTPStart's result or the lookup's failure event.
void SNTPControl::onSocketError() {
  if (m_state != State::Waiting) return;
  failRequest(SntpError::Socket, m_socket->errorString());
}

void SNTPControl::onReadyRead() {
  while (m_state == State::Waiting && m_socket->hasPendingDatagrams()) {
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
  // T4, read without touching LastError: a refusal's code there must stay.
  const QDateTime arrival = systemClock().utcNow();
  if (!arrival.isValid()) {
    failRequest(SntpError::ReadClock);
    return;
  }
  const double t4 = jet::dayNumber(arrival.toUTC());
  const AnswerVerdict verdict = judgeSntpAnswer(answer, m_requestTransmit, m_t1, t4);
  switch (verdict) {
    case AnswerVerdict::Usable:
      closeRequest();
      finishWithAnswer(answer, t4);
      return;
    case AnswerVerdict::NotOurRequest:
      logProgress(source, QStringLiteral("answer ignored: originate timestamp is not that of our request"));
      return;
    case AnswerVerdict::NotServerAnswer:
      logProgress(source, QStringLiteral("answer ignored: mode or version is not that of a server answer"));
      return;
    case AnswerVerdict::Unsynchronised:
      failRequest(SntpError::Unsynchronised);
      return;
    default:
      break;
  }
  // Refused: the server may still send a usable answer before the time-out
  // (or another server behind the same address may); until then LastError
  // says why this one was not taken.
  const QString detail =
      verdict == AnswerVerdict::KissOfDeath ? escapedSntpText(answer.referenceBytes) : QString();
  setError(refusalCode(verdict), detail);
  logProgress(source, QStringLiteral("answer refused (code %1): %2").arg(m_lastError).arg(LastErrorText()));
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
    setError(SntpError::None);
    Q_EMIT OnTime(t3, od.offset, od.delay);
    return;
  }
  // The clock becomes its own time plus the measured offset, to the
  // millisecond: the server's transmit time alone would ignore the way back.
  const QDateTime now = systemClock().utcNow();
  if (!now.isValid()) {
    logError(QStringLiteral("LocalUTC"), SntpError::SetClock, sntpErrorText(SntpError::ReadClock));
    failRequest(SntpError::SetClock, sntpErrorText(SntpError::ReadClock));
    return;
  }
  const int code = setClock(now.toUTC().addMSecs(std::llround(od.offset * kMsPerDay)));
  if (code == 0) {
    setError(SntpError::None);
    Q_EMIT OnTimeAdjust(od.offset, od.delay);
    return;
  }
  failRequest(SntpError::SetClock, clockSetFailureReason(code));
}

}  // namespace rv

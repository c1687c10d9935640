#include "SntpTestServer.h"

#include <QNetworkDatagram>

namespace testsntp {

namespace {

// Writes value big-endian at byte offset at; the caller keeps at+4 within the array.
void putWord(QByteArray& bytes, int at, quint32 value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = char((value >> (24 - 8 * i)) & 0xFF);
}

void putTimestamp(QByteArray& bytes, int at, const rv::NtpTimestamp& ts) {
  putWord(bytes, at, ts.seconds);
  putWord(bytes, at + 4, ts.fraction);
}

}  // namespace

SntpTestServer::SntpTestServer() {
  // Port 0 lets the system pick a free port, which port() then reports.
  m_socket.bind(QHostAddress(QHostAddress::LocalHost), 0);
  m_otherSocket.bind(QHostAddress(QHostAddress::LocalHost), 0);
  // Needs m_socket bound first, since it reuses that socket's port.
  m_otherAddressSocket.bind(QHostAddress(QStringLiteral("127.0.0.2")), m_socket.localPort());
  connect(&m_socket, &QUdpSocket::readyRead, this, &SntpTestServer::onReadyRead);
}

QByteArray SntpTestServer::buildAnswer(const QByteArray& request, const AnswerSpec& spec) {
  QByteArray answer(rv::kSntpPacketSize, '\0');
  // Leap takes the top two bits, version the next three and mode the low three; leap 0, version 4,
  // mode 4 gives 0x24. Values are not masked, so an out-of-range value spills into the
  // neighbouring field.
  answer[0] = char((spec.leap << 6) | (spec.version << 3) | spec.mode);
  answer[1] = char(spec.stratum);
  // The reference is cut to four bytes or padded with zero bytes.
  answer.replace(12, 4, spec.reference.left(4).leftJustified(4, '\0'));
  if (spec.originate) {
    putTimestamp(answer, 24, *spec.originate);
  } else {
    answer.replace(24, 8, request.mid(40, 8));
  }
  putTimestamp(answer, 32, rv::dayNumberToNtp(spec.receiveDays));
  putTimestamp(answer, 40, spec.rawTransmit ? *spec.rawTransmit : rv::dayNumberToNtp(spec.transmitDays));
  // The length is applied last, so tests can send short or over-long packets with the fields
  // already written.
  if (spec.length < answer.size()) answer.truncate(spec.length);
  else answer.append(QByteArray(spec.length - answer.size(), '\0'));
  return answer;
}

void SntpTestServer::onReadyRead() {
  while (m_socket.hasPendingDatagrams()) {
    const QNetworkDatagram request = m_socket.receiveDatagram();
    // Recorded before the hook runs, so the hook already sees this request in requests().
    m_requests.push_back(request.data());
    if (m_beforeAnswer) m_beforeAnswer();
    for (const AnswerSpec& spec : m_answers) {
      QUdpSocket& from = spec.fromOtherPort      ? m_otherSocket
                         : spec.fromOtherAddress ? m_otherAddressSocket
                                                 : m_socket;
      from.writeDatagram(buildAnswer(request.data(), spec), request.senderAddress(),
                         quint16(request.senderPort()));
    }
  }
}

}  // namespace testsntp

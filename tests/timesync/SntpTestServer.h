// A small SNTP server on 127.0.0.1 for the clock control's tests.
//
// It answers every request with the datagrams the test describes (none for
// a silent server), built from the request it received: by default the
// answer copies the request's transmit timestamp into its originate field,
// as a real server does. A hook runs before the answers are sent (for
// example to move the fake PC clock by the travel time).
#pragma once

#include <QByteArray>
#include <QObject>
#include <QUdpSocket>
#include <QVector>

#include <functional>
#include <optional>

#include "timesync/SntpPacket.h"

namespace testsntp {

struct AnswerSpec {
  int leap = 0;
  int version = 4;
  int mode = 4;
  int stratum = 2;
  QByteArray reference = QByteArray("\xC0\x00\x02\x0A", 4);
  double receiveDays = 0;   // T2 as a day number
  double transmitDays = 0;  // T3 as a day number
  std::optional<rv::NtpTimestamp> rawTransmit;   // T3 as raw words instead
  std::optional<rv::NtpTimestamp> originate;     // instead of the request's transmit
  int length = rv::kSntpPacketSize;
  bool fromOtherPort = false;  // sent from a second socket
  bool fromOtherAddress = false;  // sent from 127.0.0.2, same port
};

class SntpTestServer : public QObject {
 public:
  SntpTestServer();

  quint16 port() const { return m_socket.localPort(); }
  // The datagrams sent in answer to each request, in order; empty = silent.
  void setAnswers(const QVector<AnswerSpec>& answers) { m_answers = answers; }
  void setBeforeAnswer(std::function<void()> hook) { m_beforeAnswer = std::move(hook); }
  const QVector<QByteArray>& requests() const { return m_requests; }

  // The answer datagram for `request` as `spec` describes it.
  static QByteArray buildAnswer(const QByteArray& request, const AnswerSpec& spec);

 private:
  void onReadyRead();

  QUdpSocket m_socket;
  QUdpSocket m_otherSocket;
  QUdpSocket m_otherAddressSocket;
  QVector<AnswerSpec> m_answers;
  std::function<void()> m_beforeAnswer;
  QVector<QByteArray> m_requests;
};

}  // namespace testsntp

// The clock control placed on the main window: asks one SNTP server for the
// time over UDP, computes the clock offset and the round-trip delay from the
// answer and, when told to, sets the PC clock.
//
// It works on the thread that owns it (the user-interface thread): SNTPStart
// sends one request and returns at once; the answer, a socket error or the
// time-out arrive later through the event loop, after which exactly one of
// OnTime, OnTimeAdjust or OnTimeFailed is emitted. Two states: closed (no
// request outstanding) and waiting. Server name, port and Synchronizing can
// be changed only while closed; a change while waiting is ignored.
//
// Date-time values are day numbers (days since 1899-12-30, UTC). The PC
// clock is read and set through the SystemClock seam.
//
// Datagrams that are not the answer to the outstanding request (from another
// address or port, shorter than 48 bytes, with another originate timestamp,
// not in server mode, with a zero transmit time) are logged and ignored; the
// request then goes on until a proper answer or the time-out.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTimer>

#include "timesync/SntpErrors.h"
#include "timesync/SntpPacket.h"

class QUdpSocket;

namespace rv {

class SNTPControl : public QObject {
  Q_OBJECT

 public:
  static constexpr int kDefaultPort = 123;
  static constexpr int kDefaultTimeoutMs = 5000;

  explicit SNTPControl(QObject* parent = nullptr);
  // An outstanding request is closed (code 5, OnTimeFailed).
  ~SNTPControl() override;

  QString SNTPServerName() const { return m_serverName; }
  void setSNTPServerName(const QString& name);  // ignored while waiting
  qint32 SNTPServerPort() const { return m_serverPort; }
  void setSNTPServerPort(qint32 port);  // ignored while waiting
  bool Synchronizing() const { return m_synchronizing; }
  void setSynchronizing(bool on);  // ignored while waiting

  // The PC clock's current UTC time as a day number. Sets LastError to 2 on
  // entry and to 0 on success; returns 0 on failure.
  double LocalUTC();
  // Sets the PC clock to `utc` (a day number, to the millisecond). LastError
  // is 0 when the clock was set, else 7 (and the reason is logged and sent
  // through statusText).
  void setLocalUTC(double utc);

  // Reference identifier of the last valid answer ("" before one).
  QString SNTPServerReferenceID() const { return m_referenceId; }
  // Result code of the last operation (SntpError).
  qint32 LastError() const { return m_lastError; }

  // Stratum and transmit time (T3, day number) of the last valid answer;
  // 0 before one.
  int SNTPServerStratum() const { return m_stratum; }
  double SNTPServerTime() const { return m_serverTime; }

  // The time-out of a request in ms (5000 unless changed).
  int timeoutMs() const { return m_timeoutMs; }
  void setTimeoutMs(int ms) { m_timeoutMs = ms; }

  // True while a request is outstanding.
  bool isWaiting() const;

  // Sends one request to SNTPServerName:SNTPServerPort. True when it was
  // sent (the outcome follows as an event); false with LastError 1 while a
  // request is outstanding, or 3 when the host does not resolve, the port is
  // not 1 to 65535 or sending failed. A host that does not resolve fails here
  // at once, not after the time-out.
  bool SNTPStart();
  // Abandons an outstanding request: LastError becomes 5 unless a failure
  // code is already set, then OnTimeFailed. Nothing happens when closed.
  void SNTPClose();

 Q_SIGNALS:
  // A valid answer while Synchronizing is false: T3, offset and delay.
  void OnTime(double serverTime, double offset, double delay);
  // A valid answer while Synchronizing is true, after the clock was set.
  void OnTimeAdjust(double offset, double delay);
  // The request failed; LastError tells why.
  void OnTimeFailed();
  // A text for the first status-bar panel (why the clock could not be set).
  void statusText(const QString& text);

 private:
  void onReadyRead();
  void onSocketError();
  void handleDatagram(const QByteArray& data, const QHostAddress& sender, quint16 senderPort);
  void finishWithAnswer(const SntpAnswer& answer, double t4);
  bool setClock(const QDateTime& utc);
  void closeSocket();

  QUdpSocket* m_socket = nullptr;
  QTimer m_delayTimer;
  QString m_serverName;
  qint32 m_serverPort = kDefaultPort;
  bool m_synchronizing = false;
  QString m_referenceId;
  qint32 m_lastError = SntpError::None;
  int m_stratum = 0;
  double m_serverTime = 0;
  int m_timeoutMs = kDefaultTimeoutMs;

  // The outstanding request.
  QHostAddress m_serverAddress;
  quint16 m_requestPort = 0;
  double m_t1 = 0;
  NtpTimestamp m_requestTransmit;
};

}  // namespace rv

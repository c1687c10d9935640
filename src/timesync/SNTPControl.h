// The clock control placed on the main window: asks one SNTP server for the
// time over UDP, computes the clock offset and the round-trip delay from the
// answer and, when told to, sets the PC clock.
//
// It works on the thread that owns it (the user-interface thread) and never
// blocks it: SNTPStart sends one request to an address at once, or starts a
// background lookup of a server name, and returns; the lookup result, the
// answer, a socket error or the time-out arrive later through the event
// loop, after which exactly one of OnTime, OnTimeAdjust or OnTimeFailed is
// emitted. The time-out runs from SNTPStart and covers the lookup too. Two
// states: closed (no request outstanding) and waiting (looking up the name
// or waiting for the answer). Server name, port and Synchronizing can be
// changed only while closed; a change while waiting is ignored.
//
// Date-time values are day numbers (days since 1899-12-30, UTC). The PC
// clock is read and set through the SystemClock seam.
//
// Datagrams that are not the answer to the outstanding request (from another
// address or port, shorter than 48 bytes, with another originate timestamp,
// not in server mode) are logged and ignored. Answers to the request that
// cannot be trusted (kiss-o'-death, stratum above 15, zero or implausible
// transmit time, receive after transmit time, negative delay) are refused:
// LastError tells why at once, the request goes on, and when no usable
// answer follows before the time-out the failure keeps that code. Leap
// indicator 3 ends the request at once with code 6.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

#include "timesync/HostLookup.h"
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

  // LastError's text with what is known beyond the code: the kiss code of a
  // kiss-o'-death ("... (kiss-o'-death, stratum 0): RATE"), the resolver's
  // or socket's message, why the clock could not be set.
  QString LastErrorText() const;

  // True while a request is outstanding (name lookup or answer).
  bool isWaiting() const { return m_state != State::Closed; }

  // Starts one request to SNTPServerName:SNTPServerPort and returns at once.
  // True when it is under way: sent to an address, or the server name is
  // being looked up (the request is sent when the address is known); the
  // outcome follows as exactly one event. False, with no event, with
  // LastError 1 while a request is outstanding, or 3 when the name is empty
  // or no host name, the port is not 1 to 65535 or the send failed. A name
  // that turns out not to resolve fails later with code 14.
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
  // A text for the first status-bar panel: why a started request failed.
  void statusText(const QString& text);

 private:
  enum class State { Closed, Resolving, Waiting };

  void setError(int code, const QString& detail = QString());
  void onLookedUp(const QList<QHostAddress>& addresses, const QString& error);
  bool sendRequest(QString& why);
  void onReadyRead();
  void onSocketError();
  void handleDatagram(const QByteArray& data, const QHostAddress& sender, quint16 senderPort);
  void finishWithAnswer(const SntpAnswer& answer, double t4);
  // Ends the outstanding request with `code`: closes, logs, tells the status
  // bar and emits OnTimeFailed.
  void failRequest(int code, const QString& detail = QString());
  int setClock(const QDateTime& utc);
  void closeRequest();

  QUdpSocket* m_socket = nullptr;
  QTimer m_delayTimer;
  State m_state = State::Closed;
  std::unique_ptr<HostLookup> m_lookup;  // while the name is looked up
  QString m_serverName;
  qint32 m_serverPort = kDefaultPort;
  bool m_synchronizing = false;
  QString m_referenceId;
  qint32 m_lastError = SntpError::None;
  QString m_lastErrorDetail;  // what LastErrorText adds to the code's text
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

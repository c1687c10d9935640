// Host name lookup on a detached thread, result through the event loop.
#include "timesync/HostLookup.h"

#include <QMetaObject>

#include <mutex>
#include <system_error>
#include <thread>

#include <netdb.h>
#include <sys/socket.h>

namespace rv {

// What the lookup thread and the owner share. The thread may outlive the
// owner; `receiver` is cleared when the owner cancels, and the thread only
// posts while it is set.
struct HostLookup::Shared {
  std::mutex mutex;
  QObject* receiver = nullptr;
  Done done;
};

namespace {

// Hands the result to the receiver's event loop (from any thread).
void post(const std::shared_ptr<HostLookup::Shared>& shared, const QList<QHostAddress>& addresses,
          const QString& error) {
  std::lock_guard<std::mutex> lock(shared->mutex);
  if (shared->receiver == nullptr) return;
  // A posted call whose receiver has ended is dropped by the event loop.
  QMetaObject::invokeMethod(
      shared->receiver,
      [shared, addresses, error] {
        HostLookup::Done done;
        {
          std::lock_guard<std::mutex> lock(shared->mutex);
          if (shared->receiver == nullptr) return;
          shared->receiver = nullptr;
          done = std::move(shared->done);
        }
        done(addresses, error);
      },
      Qt::QueuedConnection);
}

}  // namespace

namespace {

// The blocking lookup: every address of `name`, duplicates left out.
QList<QHostAddress> resolve(const QByteArray& name, QString& error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* result = nullptr;
  const int code = getaddrinfo(name.constData(), nullptr, &hints, &result);
  QList<QHostAddress> addresses;
  if (code != 0) {
    error = QString::fromLocal8Bit(gai_strerror(code));
    return addresses;
  }
  for (const addrinfo* p = result; p != nullptr; p = p->ai_next) {
    const QHostAddress address(p->ai_addr);
    if (!address.isNull() && !addresses.contains(address)) addresses.push_back(address);
  }
  freeaddrinfo(result);
  return addresses;
}

}  // namespace

HostLookup::HostLookup(QObject* receiver, const QString& name, Done done)
    : m_shared(std::make_shared<Shared>()) {
  m_shared->receiver = receiver;
  m_shared->done = std::move(done);
  const QByteArray ascii = name.toLatin1();
  try {
    std::thread([shared = m_shared, ascii] {
      QString error;
      const QList<QHostAddress> addresses = resolve(ascii, error);
      post(shared, addresses, error);
    }).detach();
  } catch (const std::system_error& e) {
    post(m_shared, {}, QString::fromLocal8Bit(e.what()));
  }
}

HostLookup::~HostLookup() {
  std::lock_guard<std::mutex> lock(m_shared->mutex);
  m_shared->receiver = nullptr;
  m_shared->done = nullptr;
}

}  // namespace rv

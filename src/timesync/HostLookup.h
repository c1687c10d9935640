// Looking up a server name without making anyone wait for the resolver.
//
// The system resolver (getaddrinfo) blocks until it has an answer, which
// with a DNS server that never answers takes as long as the resolver's own
// time-outs and retries allow. Each lookup therefore runs on a detached
// thread of its own and hands its result to the receiver's event loop. No
// one ever joins that thread: not the receiver, which may give up at once,
// and not the program's exit, which would otherwise wait for the resolver.
#pragma once

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace rv {

class HostLookup {
 public:
  // The addresses of the name in the resolver's order, or none and the
  // resolver's message.
  using Done = std::function<void(const QList<QHostAddress>& addresses, const QString& error)>;

  // Starts looking up `name`. `done` runs later on `receiver`'s thread,
  // through its event loop, unless the lookup is cancelled or the receiver
  // has ended by then.
  HostLookup(QObject* receiver, const QString& name, Done done);
  // Cancels: `done` is not called after this.
  ~HostLookup();

  HostLookup(const HostLookup&) = delete;
  HostLookup& operator=(const HostLookup&) = delete;

  // What the lookup thread and the owner share; the thread may outlive the
  // owner, which clears the receiver when it cancels.
  struct Shared;

 private:
  std::shared_ptr<Shared> m_shared;
};

}  // namespace rv

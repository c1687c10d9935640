// The busy frame of the data commands.
#include "acquisition/BusyFrame.h"

#include "platform/Clock.h"

namespace rv {

QString commandDoneText(const QString& what) {
  return what + QStringLiteral("（") + clock().now().toString(QStringLiteral("HH:mm")) + QStringLiteral("）");
}

BusyFrame::BusyFrame(MainWindowHost& host, SetBusyFn setBusy, const QString& message)
    : m_host(host), m_setBusy(std::move(setBusy)), m_ownsPanel(!message.isNull()) {
  if (m_ownsPanel) m_host.setStatusText(message);
  if (m_setBusy) m_setBusy(true);
}

BusyFrame::~BusyFrame() {
  // Brought to the front before the busy state is undone.
  m_host.bringToFront();
  if (m_setBusy) m_setBusy(false);
  if (m_ownsPanel) m_host.setStatusText(QString());
}

}  // namespace rv

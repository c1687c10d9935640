// The busy frame of the data commands.
#include "acquisition/BusyFrame.h"

namespace rv {

BusyFrame::BusyFrame(MainWindowHost& host, SetBusyFn setBusy, const QString& message)
    : m_host(host), m_setBusy(std::move(setBusy)), m_ownsPanel(!message.isNull()) {
  if (m_ownsPanel) m_host.setStatusText(message);
  if (m_setBusy) m_setBusy(true);
}

BusyFrame::~BusyFrame() {
  m_host.bringToFront();
  if (m_setBusy) m_setBusy(false);
  if (m_ownsPanel) m_host.setStatusText(QString());
}

}  // namespace rv

// Current-time display (see ClockDisplay.h).
#include "services/ui/ClockDisplay.h"

#include "platform/Clock.h"

namespace rv {

ClockDisplay::ClockDisplay(QWidget* parent) : QLabel(parent) {
  setObjectName(QStringLiteral("lblClock"));
  setToolTip(QStringLiteral("現在時刻"));
  setAlignment(Qt::AlignCenter);
  // As small as its text, in the status bar's own font like the other panels.
  setContentsMargins(4, 0, 4, 0);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  m_timer.setInterval(1000);
  connect(&m_timer, &QTimer::timeout, this, &ClockDisplay::refresh);
}

void ClockDisplay::showAndRefresh() {
  refresh();
  if (parentWidget()) show();
  m_timer.start();
}

void ClockDisplay::hideDisplay() {
  m_timer.stop();
  hide();
}

void ClockDisplay::refresh() { setText(clock().now().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"))); }

}  // namespace rv

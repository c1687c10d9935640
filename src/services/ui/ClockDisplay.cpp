// Current-time display (see ClockDisplay.h).
#include "services/ui/ClockDisplay.h"

#include "platform/Clock.h"

namespace rv {

ClockDisplay::ClockDisplay(QWidget* parent) : QLabel(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("lblClock"));
  setWindowTitle(QStringLiteral("現在時刻"));
  setAlignment(Qt::AlignCenter);
  setMargin(8);
  QFont f = font();
  f.setPointSize(f.pointSize() + 4);
  f.setBold(true);
  setFont(f);
  m_timer.setInterval(1000);
  connect(&m_timer, &QTimer::timeout, this, &ClockDisplay::refresh);
}

void ClockDisplay::showAndRefresh() {
  refresh();
  show();
  raise();
  m_timer.start();
}

void ClockDisplay::hideDisplay() {
  m_timer.stop();
  hide();
}

void ClockDisplay::refresh() { setText(clock().now().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"))); }

}  // namespace rv

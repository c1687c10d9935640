#include "startup/ui/frmRVStartUp.h"

#include "platform/AppState.h"
#include "platform/Version.h"

#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWindow>

namespace rv {

namespace {

// The splash picture: drawn, so the install needs no image file.
QPixmap splashPicture(const QSize& size) {
  QPixmap pm(size);
  QPainter p(&pm);
  QLinearGradient g(0, 0, size.width(), size.height());
  g.setColorAt(0.0, QColor(20, 40, 30));
  g.setColorAt(1.0, QColor(60, 110, 70));
  p.fillRect(pm.rect(), g);
  p.setPen(QPen(QColor(200, 170, 90), 3));
  p.drawRoundedRect(pm.rect().adjusted(6, 6, -6, -6), 8, 8);
  QFont f = p.font();
  f.setPointSize(26);
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(240, 225, 180));
  p.drawText(QRect(0, 30, size.width(), 60), Qt::AlignHCenter, kAppTitle);
  f.setPointSize(12);
  f.setBold(false);
  p.setFont(f);
  p.drawText(QRect(0, 85, size.width(), 30), Qt::AlignHCenter, QStringLiteral("Iron Harvester"));
  return pm;
}

}  // namespace

frmRVStartUp::frmRVStartUp(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("frmRVStartUp"));
  setWindowTitle(kAppTitle);
  const QSize size(440, 240);
  setFixedSize(size);

  auto* picture = new QLabel(this);
  picture->setPixmap(splashPicture(size));
  picture->setGeometry(0, 0, size.width(), size.height());

  // The title and its shadow: the same text twice, the shadow a dark copy
  // two pixels down and to the right, drawn first so the title lies on it.
  const QString caption = splashCaption();
  const QRect titleRect(20, 124, size.width() - 40, 28);
  for (int i = 0; i < 2; ++i) {
    m_titles[i] = new QLabel(caption, this);
    m_titles[i]->setObjectName(QStringLiteral("lblTitle_%1").arg(i));
    m_titles[i]->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  }
  m_titles[1]->setStyleSheet(QStringLiteral("color: #202020; font-size: 14pt; font-weight: bold;"));
  m_titles[1]->setGeometry(titleRect.translated(2, 2));
  m_titles[0]->setStyleSheet(QStringLiteral("color: #f0e1b4; font-size: 14pt; font-weight: bold;"));
  m_titles[0]->setGeometry(titleRect);
  m_titles[0]->raise();

  m_status = new QLabel(this);
  m_status->setObjectName(QStringLiteral("Label2"));
  m_status->setGeometry(20, 160, size.width() - 40, 48);
  m_status->setAlignment(Qt::AlignCenter);
  m_status->setWordWrap(true);
  m_status->setStyleSheet(QStringLiteral("color: white;"));
}

void frmRVStartUp::setStatus(const QString& text) {
  m_status->setText(text);
  m_status->repaint();
}

void frmRVStartUp::mousePressEvent(QMouseEvent* event) {
  // Let the window system move the window as if its caption were pressed;
  // where that is not offered, follow the mouse ourselves.
  if (windowHandle() && windowHandle()->startSystemMove()) return;
  m_dragging = true;
  m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void frmRVStartUp::mouseMoveEvent(QMouseEvent* event) {
  if (m_dragging && (event->buttons() != Qt::NoButton))
    move(event->globalPosition().toPoint() - m_dragOffset);
}

}  // namespace rv

#include "platform/ui/ElidedLabel.h"

#include <QPainter>
#include <QStyle>

namespace rv {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {}

QString ElidedLabel::shownText() const {
  return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void ElidedLabel::paintEvent(QPaintEvent*) {
  const QString shown = shownText();
  // The tooltip follows what is painted: the whole text only while it is cut.
  const QString tip = shown == text() ? QString() : text();
  if (toolTip() != tip) setToolTip(tip);
  QPainter painter(this);
  style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(), shown,
                        foregroundRole());
}

}  // namespace rv

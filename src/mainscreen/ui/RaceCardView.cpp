// Painting and mouse forwarding of the race card grid.
#include "mainscreen/ui/RaceCardView.h"

#include "mainscreen/CardGrid.h"
#include "mainscreen/ui/RaceCardTableModel.h"
#include "platform/ui/WindowsColour.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace rv {

RaceCardView::RaceCardView(QWidget* parent) : QTableView(parent) {
  setObjectName(QStringLiteral("sprData"));
  horizontalHeader()->hide();
  verticalHeader()->hide();
  // The card's narrow count columns are narrower than a header's default
  // minimum; the widths come from the window's layout alone.
  horizontalHeader()->setMinimumSectionSize(0);
  verticalHeader()->setMinimumSectionSize(0);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // A compact font so that a race text fits its column at the window's
  // default size; cells keep two pixels of padding.
  QFont f = font();
  f.setPixelSize(10);
  setFont(f);
  setShowGrid(false);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::NoSelection);
  // A click gives the card the keyboard (and so takes it from the date
  // list, whose arrow keys would otherwise change the day).
  setFocusPolicy(Qt::StrongFocus);
  // Tab leaves the card for the next control instead of walking its cells.
  setTabKeyNavigation(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWordWrap(false);
  setTextElideMode(Qt::ElideNone);
  setContextMenuPolicy(Qt::NoContextMenu);
  setItemDelegate(new RaceCardDelegate(this));
}

void RaceCardView::mousePressEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  if (!index.isValid()) return;
  const int col = index.column() + 1, row = index.row() + 1;
  if (event->button() == Qt::LeftButton) Q_EMIT cellClicked(col, row);
  if (event->button() == Qt::RightButton)
    Q_EMIT cellRightClicked(col, row, event->globalPosition().toPoint());
}

void RaceCardView::mouseDoubleClickEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  if (index.isValid() && event->button() == Qt::LeftButton)
    Q_EMIT cellDoubleClicked(index.column() + 1, index.row() + 1);
}

FittedCellText fitCellText(const QString& text, const QFontMetrics& metrics, int width) {
  const int needed = metrics.horizontalAdvance(text);
  if (needed <= width || width <= 0) return {text, 1.0};
  const double scale = qMax(0.8, double(width) / needed);
  const int room = int(width / scale);
  return {needed > room ? metrics.elidedText(text, Qt::ElideRight, room) : text, scale};
}

void RaceCardView::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  switch (event->key()) {
    case Qt::Key_Up: Q_EMIT stepRequested(CardStep::Up); break;
    case Qt::Key_Down: Q_EMIT stepRequested(CardStep::Down); break;
    case Qt::Key_Left: Q_EMIT stepRequested(CardStep::Left); break;
    case Qt::Key_Right: Q_EMIT stepRequested(CardStep::Right); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: Q_EMIT openRequested(); break;
    case Qt::Key_Menu: Q_EMIT menuRequested(); break;
    case Qt::Key_F10:
      if (mods != Qt::ShiftModifier) {
        QWidget::keyPressEvent(event);
        return;
      }
      Q_EMIT menuRequested();
      break;
    default:
      // Not the item view's own keys: they would move its (unused) current
      // index and scroll the card.
      QWidget::keyPressEvent(event);
      return;
  }
  event->accept();
}

void RaceCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
  const QRect r = option.rect;
  painter->save();
  const QVariant back = index.data(Qt::BackgroundRole);
  if (back.isValid()) painter->fillRect(r, back.value<QColor>());
  const QString text = index.data(Qt::DisplayRole).toString();
  if (!text.isEmpty()) {
    const QVariant font = index.data(Qt::FontRole);
    painter->setFont(font.isValid() ? font.value<QFont>() : option.font);
    painter->setPen(index.data(Qt::ForegroundRole).value<QColor>());
    const int align = index.data(Qt::TextAlignmentRole).toInt();
    painter->setClipRect(r);
    const QRect area = r.adjusted(2, 0, -1, 0);
    const FittedCellText fitted = fitCellText(text, painter->fontMetrics(), area.width());
    if (fitted.scale < 1.0) {
      painter->translate(area.left(), 0);
      painter->scale(fitted.scale, 1.0);
      painter->drawText(QRect(0, area.top(), int(area.width() / fitted.scale), area.height()), align,
                        fitted.text);
    } else {
      painter->drawText(area, align, text);
    }
    painter->setClipping(false);
  }

  const CellBorders b = CardGrid::borders(index.column() + 1, index.row() + 1);
  painter->setPen(colourFromWindows(b.otherColour));
  if (b.left) painter->drawLine(r.topLeft(), r.bottomLeft());
  if (b.right) painter->drawLine(r.topRight(), r.bottomRight());
  if (b.bottom) painter->drawLine(r.bottomLeft(), r.bottomRight());
  if (b.top) {
    painter->setPen(colourFromWindows(b.topColour));
    painter->drawLine(r.topLeft(), r.topRight());
  }
  painter->restore();
}

}  // namespace rv

// Painting and mouse forwarding of the race card grid.
#include "mainscreen/ui/RaceCardView.h"

#include "mainscreen/CardGrid.h"
#include "mainscreen/ui/RaceCardTableModel.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>

namespace rv {

RaceCardView::RaceCardView(QWidget* parent) : QTableView(parent) {
  setObjectName(QStringLiteral("sprData"));
  horizontalHeader()->hide();
  verticalHeader()->hide();
  setShowGrid(false);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::NoSelection);
  setFocusPolicy(Qt::NoFocus);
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

void RaceCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  opt.state &= ~(QStyle::State_HasFocus | QStyle::State_Selected);
  const QVariant back = index.data(Qt::BackgroundRole);
  if (back.isValid()) painter->fillRect(opt.rect, back.value<QColor>());
  QStyledItemDelegate::paint(painter, opt, index);

  const CellBorders b = CardGrid::borders(index.column() + 1, index.row() + 1);
  const QRect r = opt.rect;
  painter->save();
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

// Draws a checkable cell as a tick box in the middle of the cell, and ticks
// or clears it with a click anywhere in the cell or with the space bar.
#pragma once

#include <QStyledItemDelegate>

namespace rv {

class CenteredTickDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

}  // namespace rv

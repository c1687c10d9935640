/*
 * Replaces the item view's own check indicator for checkable cells. paint draws the cell without
 * its tick and then draws a tick box centred in the cell rectangle. editorEvent flips the check
 * state through the model's setData on a left-button release inside the cell or on Space or
 * Select.
 */
#include "dialogs/ui/CenteredTickDelegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace rv {

namespace {

QStyle* styleOf(const QStyleOptionViewItem& option) {
  // Falls back to the application style when the option carries no widget.
  return option.widget ? option.widget->style() : QApplication::style();
}

}  // namespace

void CenteredTickDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  QStyle* style = styleOf(opt);
  // Background, selection and focus as for any cell, without the tick.
  QStyleOptionViewItem background = opt;
  background.features &= ~QStyleOptionViewItem::HasCheckIndicator;
  background.text.clear();
  style->drawControl(QStyle::CE_ItemViewItem, &background, painter, opt.widget);

  QStyleOptionViewItem tick = opt;
  const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, opt.widget);
  // Only the indicator's size comes from the style; its position is the centre of the whole cell,
  // so the usual text and decoration layout does not shift it.
  tick.rect = QRect(QPoint(0, 0), box.size());
  tick.rect.moveCenter(opt.rect.center());
  // The state bits are reset so that only the model's check state decides On or Off; a partially
  // checked cell draws as Off.
  tick.state &= ~(QStyle::State_On | QStyle::State_Off);
  tick.state |= opt.checkState == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
  style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &tick, painter, opt.widget);
}

bool CenteredTickDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                       const QStyleOptionViewItem& option, const QModelIndex& index) {
  // A cell that is not checkable or not enabled is left to the default handling.
  if (!(index.flags() & Qt::ItemIsUserCheckable) || !(index.flags() & Qt::ItemIsEnabled)) return false;
  bool toggle = false;
  switch (event->type()) {
    case QEvent::MouseButtonRelease: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      // A release outside the cell, as after a press dragged out of it, does not toggle.
      toggle = mouse->button() == Qt::LeftButton && option.rect.contains(mouse->position().toPoint());
      break;
    }
    case QEvent::MouseButtonDblClick:
      return true;  // the press and release of a double click tick once each
    case QEvent::KeyPress: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      toggle = key == Qt::Key_Space || key == Qt::Key_Select;
      break;
    }
    default:
      break;
  }
  if (!toggle) return false;
  // The new state is the opposite of what the model reports now; setData's result is returned, so
  // a model that refuses leaves the event unhandled.
  const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
  return model->setData(index, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

}  // namespace rv

// The race card grid widget (sprData): paints the card model with its cell
// borders and forwards clicks, double clicks and right clicks with 1-based
// grid columns and rows. A click gives it the keyboard focus; its keys are
// forwarded as requests (where the marker goes is decided elsewhere).
#pragma once

#include "mainscreen/GridInteractions.h"

#include <QStyledItemDelegate>
#include <QTableView>

class QFontMetrics;

namespace rv {

// How a text is drawn in a cell `width` pixels wide: the text itself when it
// fits; else drawn narrower as a whole (scale down to 0.8, one font and size
// for all its characters), and what still does not fit ends in "…". The
// text at `scale` never passes `width`.
struct FittedCellText {
  QString text;
  double scale = 1.0;
};
FittedCellText fitCellText(const QString& text, const QFontMetrics& metrics, int width);

class RaceCardView : public QTableView {
  Q_OBJECT
 public:
  explicit RaceCardView(QWidget* parent = nullptr);

 Q_SIGNALS:
  void cellClicked(int col, int row);
  void cellDoubleClicked(int col, int row);
  void cellRightClicked(int col, int row, const QPoint& globalPos);
  // Arrow keys: a step of the marker.
  void stepRequested(rv::CardStep step);
  // Enter/Return: open the marked race (as a double click does).
  void openRequested();
  // The context-menu key or Shift+F10: the marked race's menu.
  void menuRequested();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

// Paints a cell and then its fixed borders.
class RaceCardDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
};

}  // namespace rv

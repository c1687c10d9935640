// Qt roles of the race card cells.
#include "mainscreen/ui/RaceCardTableModel.h"

#include "platform/ui/WindowsColour.h"

#include <QApplication>
#include <QFont>
#include <QPalette>

namespace rv {

// Keeps references into `day`, so the day must outlive the model. m_shownRows is a snapshot that
// only resetCells renews, so rowCount stays steady between cell changes.
RaceCardTableModel::RaceCardTableModel(const ShownRaceDay& day, QObject* parent)
    : QAbstractTableModel(parent),
      m_day(day),
      m_grid(day.grid()),
      m_marker(day.marker()),
      m_shownRows(day.grid().rowCount()) {
  connect(&day, &ShownRaceDay::cellsReset, this, &RaceCardTableModel::resetCells);
  connect(&day, &ShownRaceDay::cellsChanged, this, &RaceCardTableModel::cellsChanged);
}

int RaceCardTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : m_shownRows;
}

int RaceCardTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : CardGrid::kColumns;
}

QVariant RaceCardTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  // Grid cells are 1-based: index (0,0) reads cell(1,1).
  const int col = index.column() + 1;
  const int row = index.row() + 1;
  const CardCell& c = m_grid.cell(col, row);
  const bool marked = m_grid.marked(col, row);
  switch (role) {
    case Qt::DisplayRole:
      return c.text;
    case Qt::ToolTipRole:
      // A cell with a tooltip asks the day for its text. Otherwise the trimmed cell text is used,
      // and a blank cell gets no tooltip.
      if (!c.toolTip.isEmpty()) return m_day.toolTip(col, row);
      return c.text.trimmed().isEmpty() ? QVariant() : QVariant(c.text.trimmed());
    case Qt::ForegroundRole:
      // A marked cell takes the marker's two colours in place of its own.
      return colourFromWindows(marked ? m_marker.firstColour() : c.fore);
    case Qt::BackgroundRole:
      if (marked) return colourFromWindows(m_marker.secondColour());
      // Follows the current palette instead of a stored Windows colour.
      if (c.buttonFace) return QApplication::palette().color(QPalette::Button);
      return colourFromWindows(c.back);
    case Qt::FontRole:
      // A bold copy of the font given by setFont. Other cells return no font, so the view's own
      // applies.
      if (c.emphasis) {
        QFont f = m_font;
        f.setBold(true);
        return f;
      }
      return {};
    case Qt::TextAlignmentRole:
      return c.align == CellAlign::Centre ? int(Qt::AlignCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
      return {};
  }
}

void RaceCardTableModel::resetCells() {
  beginResetModel();
  m_shownRows = m_grid.rowCount();
  endResetModel();
}

void RaceCardTableModel::cellsChanged(int firstCol, int firstRow, int lastCol, int lastRow) {
  // Only the rows the model shows; 1-based grid cells to 0-based indexes.
  const int top = qMax(1, firstRow), bottom = qMin(m_shownRows, lastRow);
  const int left = qMax(1, firstCol), right = qMin(int(CardGrid::kColumns), lastCol);
  if (top > bottom || left > right) return;
  Q_EMIT dataChanged(index(top - 1, left - 1), index(bottom - 1, right - 1));
}

}  // namespace rv

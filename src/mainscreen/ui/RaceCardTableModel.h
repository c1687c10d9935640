// The race card grid's cells as a Qt table model: text, colours (Windows
// colour values turned into QColor), emphasis as bold text and alignment,
// with marked cells in the selection marker's colours. It follows the shown
// race day's signals: a new card resets the model, a moved mark changes
// the cells it touched.
#pragma once

#include "mainscreen/ShownRaceDay.h"

#include <QAbstractTableModel>
#include <QFont>

namespace rv {

class RaceCardTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit RaceCardTableModel(const ShownRaceDay& day, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  // The font emphasised cells are drawn bold in (the view's font).
  void setFont(const QFont& font) { m_font = font; }

 private:
  void resetCells();
  void cellsChanged(int firstCol, int firstRow, int lastCol, int lastRow);

  const ShownRaceDay& m_day;
  const CardGrid& m_grid;
  const SelectionMarker& m_marker;
  int m_shownRows = 0;
  QFont m_font;
};

}  // namespace rv

// The 12 x 3 grid of the race selection as a table model: rows are races 1
// to 12, columns the meeting sides E, W and L; each cell is a tick whose
// text is "1" when ticked. Any other stored text ("0", "x", "") shows as
// not ticked. The header buttons act on a block of cells: if any cell of
// the block is not ticked all are ticked, otherwise all are cleared (empty
// text); the block changes at once, announced by one dataChanged.
#pragma once

#include "dialogs/RaceSelectionStore.h"

#include <QAbstractTableModel>

namespace rv {

class RaceSelectionModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit RaceSelectionModel(QObject* parent = nullptr);

  void setCells(const RaceSelectionCells& cells);
  const RaceSelectionCells& cells() const { return m_cells; }
  bool isTicked(int race, int side) const;  // race 1-12, side 0-2

  // The header buttons: the corner (all 36 cells), a race's row (its three
  // cells), a side's column (its twelve cells).
  void clickCorner();
  void clickRow(int row);        // 0-based model row
  void clickColumn(int column);  // 0-based model column

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  void toggleBlock(int firstRow, int lastRow, int firstColumn, int lastColumn);

  RaceSelectionCells m_cells;
};

}  // namespace rv

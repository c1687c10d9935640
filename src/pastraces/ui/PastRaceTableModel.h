// The Qt model of the past grade-race grid `sprData`: the days of a
// PastRaceList in four columns (the day, then the meeting sides 1, 2, 3),
// each meeting cell in two lines with its grade colour, and the row that
// the PastRaceMarker marks painted in the mark colour.
#pragma once

#include <QAbstractTableModel>

namespace rv {

class PastRaceList;
class PastRaceMarker;

class PastRaceTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  PastRaceTableModel(const PastRaceList& list, const PastRaceMarker& marker, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The list has been refilled: the model shows its days from now on.
  void reload();
  // The marked row moved from grid row `before` to the marker's row (grid
  // rows are 1-based; 0 is none).
  void markMoved(int before);

 private:
  void repaintRow(int gridRow);

  const PastRaceList& m_list;
  const PastRaceMarker& m_marker;
  int m_rows = 0;
};

}  // namespace rv

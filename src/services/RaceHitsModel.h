// The result list of the race-name search as a table model: one row per hit
// with the day, venue, race number, name and grade. The dialog shows it
// as it is; filling the list is one reset of this model.
#pragma once

#include "services/RaceNameSearch.h"

#include <QAbstractTableModel>

namespace rv {

class RaceHitsModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { Day, Venue, Number, Name, Grade, ColumnCount };

  using QAbstractTableModel::QAbstractTableModel;

  void setHits(QVector<RaceHit> hits);
  const QVector<RaceHit>& hits() const { return m_hits; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // The text of one cell, as the list shows it ("2026/06/14", "東京", "11R", ...).
  static QString cellText(const RaceHit& hit, int column);

 private:
  QVector<RaceHit> m_hits;
};

}  // namespace rv

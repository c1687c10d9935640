// Qt roles of the past grade-race grid.
#include "pastraces/ui/PastRaceTableModel.h"

#include "pastraces/PastRaceList.h"
#include "pastraces/PastRaceMarker.h"
#include "platform/ui/WindowsColour.h"

namespace rv {

// Keeps references only, so the list and the marker must outlive the model.
PastRaceTableModel::PastRaceTableModel(const PastRaceList& list, const PastRaceMarker& marker, QObject* parent)
    : QAbstractTableModel(parent), m_list(list), m_marker(marker) {}

// Reports m_rows, which changes only inside reload's reset, so views see a fixed count while the
// list refills.
int PastRaceTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

int PastRaceTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 4; }

QVariant PastRaceTableModel::data(const QModelIndex& index, int role) const {
  // The list may be shorter than m_rows in the middle of a fill; such rows give no data.
  if (!index.isValid() || index.row() >= m_list.size()) return {};
  const PastRaceDay& day = m_list.days()[index.row()];
  // Column 0 is the day; columns 1 to 3 are meetings[0] to meetings[2].
  const PastRaceCell* cell = index.column() > 0 ? &day.meetings[index.column() - 1] : nullptr;
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
      if (!cell) return day.text;
      return cell->text.isEmpty() ? QVariant() : QVariant(cell->text);
    case Qt::ForegroundRole:
      if (cell && cell->colour) return colourFromWindows(*cell->colour);
      return {};
    case Qt::BackgroundRole:
      // Model rows are 0-based and marker rows 1-based, so model row 4 is painted when the mark is
      // 5.
      if (index.row() + 1 == m_marker.markedRow()) return colourFromWindows(kMarkedRowColour);
      return {};
    case Qt::TextAlignmentRole:
      return cell ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
    default:
      return {};
  }
}

QVariant PastRaceTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section + 1;
  static const char* const kHeaders[] = {"日付", "開催１", "開催２", "開催３"};
  return section >= 0 && section < 4 ? QVariant(QString::fromUtf8(kHeaders[section])) : QVariant();
}

void PastRaceTableModel::reload() {
  beginResetModel();
  m_rows = m_list.size();
  endResetModel();
}

void PastRaceTableModel::markMoved(int before) {
  // An unmoved mark needs no repaint.
  if (before == m_marker.markedRow()) return;
  repaintRow(before);
  repaintRow(m_marker.markedRow());
}

void PastRaceTableModel::repaintRow(int gridRow) {
  // Skips 0 (no mark) and rows past the shown count; only the background of all four columns is
  // refreshed.
  if (gridRow < 1 || gridRow > m_rows) return;
  Q_EMIT dataChanged(index(gridRow - 1, 0), index(gridRow - 1, 3), {Qt::BackgroundRole});
}

}  // namespace rv
